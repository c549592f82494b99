// The identifiers of the window program's resources and controls, for
// kestrel.rc and the code: one place for every id (the main window's
// buttons and menus share WM_COMMAND, so their ids differ).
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

// The main window's controls (main_window.cpp).
#define IDC_MAIN_INFO 301
#define IDC_MAIN_DUMP 302
#define IDC_MAIN_SAVE 303
#define IDC_MAIN_FLASH 304
#define IDC_MAIN_ABOUT 305
#define IDC_MAIN_STOP 306
#define IDC_MAIN_LOG 307
#define IDC_MAIN_PROGRESS 308
#define IDC_MAIN_SECTOR_MAP 309
