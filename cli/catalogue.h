// The translations of the command line's texts: the Chinese catalogue
// harrow_chs.qm when it lies beside the executable, English otherwise.
#pragma once

#include "text/log_line.h"

engine::Translate catalogue_beside_executable();
