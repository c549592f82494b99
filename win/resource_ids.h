// The identifiers of the window program's resources, for kestrel.rc and the code.
#pragma once

#define IDI_ICON1 1
#define IDD_ABOUT 100
#define IDC_ABOUT_GROUP 101
#define IDC_ABOUT_NAME 102
#define IDC_ABOUT_NOTICE 103
#define IDC_ABOUT_WEB 104
#define IDC_ABOUT_DESCRIPTION 105
// The Save data button's menu, as WM_COMMAND identifiers.
#define IDM_BACKUP_SAVE 201
#define IDM_RESTORE_SAVE 202
