/*
 * Wraps the main window's template children in their self-drawn control objects and gives each one
 * its look, through flags set on the object and fonts. The fonts are all 8-point Segoe. Most
 * controls get the font as a LOGFONT through their own SetFont. The settings statics instead share
 * one HFONT, which is sent to them with WM_SETFONT.
 */
#include "ui/main_window_controls.h"

#include <commctrl.h>

#include "res/resource.h"
#include "ui/segoe_font.h"

namespace orva {

void MainWindowControls::Attach(HWND dialog) {
    // One LOGFONT description serves the small buttons, the check boxes and the "Learn more..."
    // link, and each control builds its font from it.
    const LOGFONTW small = SegoeLogFont(8, FW_NORMAL);
    installButton.Attach(::GetDlgItem(dialog, IDC_INSTALL_BUTTON));
    finishButton.Attach(::GetDlgItem(dialog, IDC_FINISH_BUTTON));
    for (auto [button, id] : {std::make_pair(&browseButton, IDC_BROWSE_FOLDER),
                              std::make_pair(&settingsButton, IDC_SETTINGS_BUTTON)}) {
        button->corner = 0;
        button->Attach(::GetDlgItem(dialog, id));
        button->SetFont(small);
    }
    customize.Attach(::GetDlgItem(dialog, IDC_CUSTOMIZE_BUTTON));
    customize.SetFont(small);
    learnMore.labelMode = true;
    learnMore.Attach(::GetDlgItem(dialog, IDC_LEARN_MORE));
    learnMore.SetFont(small);
    // The handle is kept as a member because WM_SETFONT does not take ownership of it. It must
    // outlive the four statics that draw with it.
    settingsFont = CreateSegoeFont(8, FW_NORMAL);
    for (int id : {IDC_INSTALL_FOLDER, IDC_INSTALL_TO, IDC_FREE_SPACE_TEXT, IDC_SETTINGS_HINT}) {
        ::SendDlgItemMessageW(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(settingsFont.get()), FALSE);
    }
    for (auto [box, id] : {std::make_pair(&eulaAccept, IDC_EULA_ACCEPT), std::make_pair(&statisticsOptIn, IDC_STATISTICS_OPT_IN),
                           std::make_pair(&fileAssociation, IDC_FILE_ASSOCIATION),
                           std::make_pair(&desktopShortcuts, IDC_DESKTOP_SHORTCUTS)}) {
        box->textColour = 0x333333;
        box->ownerToggles = true;  // the window turns the state (WM_COMMAND)
        // The images are loaded only for a box whose Attach succeeded.
        if (box->Attach(::GetDlgItem(dialog, id))) box->LoadImages();
        box->SetFont(small);
    }
    eulaAccept.framed = true;  // draws attention to the box that unlocks the main button
    pageTitle.labelMode = true;
    pageTitle.plainLabel = true;
    pageTitle.wrapsLabel = true;  // a long title goes on over two lines
    pageTitle.Attach(::GetDlgItem(dialog, IDC_PAGE_TITLE));
    percentText.labelMode = true;
    percentText.plainLabel = true;
    percentText.textFormat = DT_RIGHT;
    percentText.Attach(::GetDlgItem(dialog, IDC_PERCENT_TEXT));
    countdownText.labelMode = true;
    countdownText.Attach(::GetDlgItem(dialog, IDC_COUNTDOWN_TEXT));
    HWND bar = ::GetDlgItem(dialog, IDC_PROGRESS_BAR);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 100);
    progressBar.Attach(bar);
    mainText.linkStyle = kMainTextLinkStyle;
    mainText.Attach(::GetDlgItem(dialog, IDC_MAIN_TEXT));
    benchmarkLink.linkStyle = kSingleLinkStyle;
    benchmarkLink.Attach(::GetDlgItem(dialog, IDC_BENCHMARK_LINK));
}

}  // namespace orva
