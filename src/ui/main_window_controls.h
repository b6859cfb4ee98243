// The self-drawn controls of the main window, attached to the children of dialog 129 when the
// window starts: the main and completion buttons, "...", the check boxes, the labels (page
// title, percentage, countdown), the "Learn more..." link, the progress bar, and the main text
// and the completed page's link as hyperlinks. Each is attached only when the template has its
// child.
#pragma once

#include <windows.h>

#include "base/unique_handle.h"
#include "ui/custom_button.h"
#include "ui/custom_image_button.h"
#include "ui/custom_image_check.h"
#include "ui/custom_main_button.h"
#include "ui/custom_progress_bar.h"
#include "ui/hyperlink.h"

namespace orva {

struct MainWindowControls {
    CCustomMainButtonCtrlT installButton;   // 1008
    CCustomMainButtonCtrlT finishButton;    // 1023
    CCustomButtonCtrlT browseButton;        // 1013
    CCustomButtonCtrlT settingsButton;      // 1071
    CCustomImageButtonCtrlT customize;      // 1007
    CCustomImageCheckCtrlT learnMore;       // 1004, a link
    CCustomImageCheckCtrlT eulaAccept;      // 1015
    CCustomImageCheckCtrlT statisticsOptIn; // 1016
    CCustomImageCheckCtrlT fileAssociation; // 1066
    CCustomImageCheckCtrlT desktopShortcuts;// 1086
    CCustomImageCheckCtrlT pageTitle;       // 1067, a plain label
    CCustomImageCheckCtrlT percentText;     // 1019, a plain label, right-aligned
    CCustomImageCheckCtrlT countdownText;   // 1068, a label (drawn red)
    CCustomProgressBarCtrlT progressBar;    // 1017
    CHyperLink mainText;                    // 1022, notify and tags
    // 8 points, weight 400: the statics of the settings area (1012, 1014, 1069, 1072).
    UniqueGdiObject settingsFont;
    CHyperLink benchmarkLink;               // 1085, notify, one line, no tooltip

    void Attach(HWND dialog);
};

}  // namespace orva
