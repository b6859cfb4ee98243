// Resource and control ids shared by the resource script and the code.
#pragma once

#include "string_ids.h"

#define IDI_ORVA_INSTALLER 128
#define IDD_MAINDLG 129
#define IDD_REPORT_DLG 132
#define IDD_MESSAGE_DLG 220
#define IDD_RESTART_DLG 223
#define IDD_PROCESS_CHECK 323
#define IDD_INSTALL_SETTINGS 153
#define IDD_PRODUCT_LIST 154
#define IDD_LEARN_MORE 130

// Controls of the small dialogs.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDC_RESTART_TEXT 1032
#define IDC_HELP_LINK 1087
// The statistics information dialog: its privacy statement button.
#define IDC_PRIVACY_BUTTON 1000
// Controls of the running-applications dialog.
#define IDC_PROCESS_MESSAGE 1060
#define IDC_PROCESS_LIST 1061
#define IDC_PROCESS_AUTOMATIC 1062
#define IDC_PROCESS_MANUAL 1063
#define IDC_PROCESS_OK 1064
#define IDC_PROCESS_CANCEL 1065
// Controls of the problem report form.
#define IDC_REPORT_NAME 1051
#define IDC_REPORT_EMAIL 1052
#define IDC_REPORT_MESSAGE 1053
#define IDC_REPORT_SUBJECT 1054
#define IDC_REPORT_ATTACHMENT 1055
#define IDC_REPORT_NAME_LABEL 1056
#define IDC_REPORT_EMAIL_LABEL 1057
#define IDC_REPORT_MESSAGE_LABEL 1058
#define IDC_REPORT_SUBJECT_LABEL 1059
// Controls of the installation settings dialog; its product list (IDD_PRODUCT_LIST) creates one
// check box per product, with ids from IDC_FIRST_PRODUCT_BOX upwards.
#define IDC_FIRST_PRODUCT_BOX 101
#define IDC_FULL_INSTALLATION 1073
#define IDC_CUSTOM_INSTALLATION 1074
#define IDC_PRODUCT_LIST_FRAME 1076
#define IDC_FULL_INSTALLATION_TEXT 1077
#define IDC_CUSTOM_INSTALLATION_TEXT 1078
#define IDC_HUB_REQUIRED_NOTE 1079
// The 7-Zip library, resource type "DLL".
#define IDR_SEVENZIP_DLL 163

// Main window controls.
#define IDC_CLOSE_BUTTON 1002
#define IDC_LEARN_MORE 1004
#define IDC_MINIMIZE_BUTTON 1005
#define IDC_LANGUAGE_COMBO 1006
#define IDC_CUSTOMIZE_BUTTON 1007
#define IDC_INSTALL_BUTTON 1008
#define IDC_EULA_CAPTION 1010
#define IDC_EULA_FRAME 1011
#define IDC_INSTALL_FOLDER 1012
#define IDC_BROWSE_FOLDER 1013
#define IDC_INSTALL_TO 1014
#define IDC_EULA_ACCEPT 1015
#define IDC_STATISTICS_OPT_IN 1016
#define IDC_PROGRESS_BAR 1017
#define IDC_STEP_TEXT 1018
#define IDC_PERCENT_TEXT 1019
#define IDC_START_APP 1021
#define IDC_MAIN_TEXT 1022
#define IDC_FINISH_BUTTON 1023
// The slide area: pictures that never show content, kept for the template's ids.
#define IDC_SLIDE_1 1025
#define IDC_SLIDE_2 1026
#define IDC_SLIDE_3 1028
#define IDC_SLIDE_4 1033
#define IDC_SLIDE_5 1034
#define IDC_SLIDE_6 1037
#define IDC_SLIDE_7 1038
#define IDC_FILE_ASSOCIATION 1066
#define IDC_PAGE_TITLE 1067
#define IDC_COUNTDOWN_TEXT 1068
#define IDC_FREE_SPACE_TEXT 1069
#define IDC_SETTINGS_BUTTON 1071
#define IDC_SETTINGS_HINT 1072
#define IDC_BENCHMARK_LINK 1085
#define IDC_DESKTOP_SHORTCUTS 1086
// The licence agreement box, a rich edit created over IDC_EULA_FRAME at start.
#define IDC_EULA_VIEW 1200


#define ORVA_VERSION_NUMBERS 3, 0, 2, 25
#define ORVA_VERSION_TEXT "3.0.2.25"
#define ORVA_VERSION_TEXT_W L"3.0.2.25"
