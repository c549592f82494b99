// The identifiers of the window program's resources, for kestrel.rc and the code.
#pragma once

#define IDI_ICON1 1
#define IDD_ABOUT 100
#define IDC_ABOUT_GROUP 101
#define IDC_ABOUT_NAME 102
#define IDC_ABOUT_NOTICE 103
#define IDC_ABOUT_WEB 104
#define IDC_ABOUT_DESCRIPTION 105
