// The Win32 API with the parts of it the window uses, for every file of
// this room: the common controls, dialogs, shell and COM headers after
// <windows.h>, which they need.
#pragma once

#include "host/win32/api.h"
// After windows.h.
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <richedit.h>
#include <shellapi.h>
#include <shobjidl.h>
