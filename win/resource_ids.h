// The identifiers of the window program's resources and controls, for
// kestrel.rc and the code: one place for every id.
#pragma once

#define IDI_ICON1 1
#define IDD_ABOUT 100
#define IDC_ABOUT_GROUP 101
#define IDC_ABOUT_NAME 102
#define IDC_ABOUT_NOTICE 103
#define IDC_ABOUT_WEB 104
#define IDC_ABOUT_DESCRIPTION 105

// The main window's controls (main_window.cpp).
#define IDC_MAIN_INFO 201
#define IDC_MAIN_DUMP 202
#define IDC_MAIN_FLASH 203
#define IDC_MAIN_ABOUT 204
#define IDC_MAIN_STOP 205
#define IDC_MAIN_LOG 206
#define IDC_MAIN_PROGRESS 207
