// The self-drawn controls of the main window, attached to the children of dialog 129 when the
// window starts: the main and completion buttons, "...", the check boxes, the page title, the
// progress bar and the main text as a hyperlink. Each is attached only when the template has
// its child.
#pragma once

#include <windows.h>

#include "ui/custom_button.h"
#include "ui/custom_image_check.h"
#include "ui/custom_main_button.h"
#include "ui/custom_progress_bar.h"
#include "ui/hyperlink.h"

namespace orva {

struct MainWindowControls {
    CCustomMainButtonCtrlT installButton;   // 1008
    CCustomMainButtonCtrlT finishButton;    // 1023
    CCustomButtonCtrlT browseButton;        // 1013
    CCustomImageCheckCtrlT eulaAccept;      // 1015
    CCustomImageCheckCtrlT statisticsOptIn; // 1016
    CCustomImageCheckCtrlT fileAssociation; // 1066
    CCustomImageCheckCtrlT desktopShortcuts;// 1086
    CCustomImageCheckCtrlT pageTitle;       // 1067, a plain label
    CCustomProgressBarCtrlT progressBar;    // 1017
    CHyperLink mainText;                    // 1022, notify and tags

    void Attach(HWND dialog);
};

}  // namespace orva
