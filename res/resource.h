// Resource and control ids shared by the resource script and the code.
#pragma once

#define IDI_ORVA_INSTALLER 128
#define IDD_MAINDLG 129

// Main window controls.
#define IDC_CLOSE_BUTTON 1002
#define IDC_MINIMIZE_BUTTON 1005
#define IDC_LANGUAGE_COMBO 1006
#define IDC_INSTALL_BUTTON 1008
#define IDC_PROGRESS_BAR 1017
#define IDC_STEP_TEXT 1018
#define IDC_PERCENT_TEXT 1019
#define IDC_SETTINGS_BUTTON 1071

// UI strings that start-up shows.
#define IDS_ANOTHER_INSTALLATION_RUNNING 152
#define IDS_SHARED_COMPONENTS_NEEDED 321

#define ORVA_VERSION_NUMBERS 3, 0, 2, 25
#define ORVA_VERSION_TEXT "3.0.2.25"
#define ORVA_VERSION_TEXT_W L"3.0.2.25"
