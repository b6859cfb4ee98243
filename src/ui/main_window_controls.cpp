#include "ui/main_window_controls.h"

#include <commctrl.h>

#include "res/resource.h"

namespace orva {

void MainWindowControls::Attach(HWND dialog) {
    installButton.Attach(::GetDlgItem(dialog, IDC_INSTALL_BUTTON));
    finishButton.Attach(::GetDlgItem(dialog, IDC_FINISH_BUTTON));
    browseButton.corner = 0;
    browseButton.Attach(::GetDlgItem(dialog, IDC_BROWSE_FOLDER));
    for (auto [box, id] : {std::make_pair(&eulaAccept, IDC_EULA_ACCEPT), std::make_pair(&statisticsOptIn, IDC_STATISTICS_OPT_IN),
                           std::make_pair(&fileAssociation, IDC_FILE_ASSOCIATION),
                           std::make_pair(&desktopShortcuts, IDC_DESKTOP_SHORTCUTS)}) {
        box->textColour = 0x333333;
        box->ownerToggles = true;  // the window turns the state (WM_COMMAND)
        if (box->Attach(::GetDlgItem(dialog, id))) box->LoadImages();
    }
    eulaAccept.framed = true;  // draws attention to the box that unlocks the main button
    pageTitle.labelMode = true;
    pageTitle.plainLabel = true;
    pageTitle.Attach(::GetDlgItem(dialog, IDC_PAGE_TITLE));
    HWND bar = ::GetDlgItem(dialog, IDC_PROGRESS_BAR);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 100);
    progressBar.Attach(bar);
    mainText.linkStyle = kMainTextLinkStyle;
    mainText.Attach(::GetDlgItem(dialog, IDC_MAIN_TEXT));
}

}  // namespace orva
