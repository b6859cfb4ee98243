// Cancel and close of the main window (the close button, Escape and the system menu).
//
// Still to come with the pages, dialogs and statistics: the "closeInstaller" usage event, the
// finished, error and report-result page branches, the restart prompt and the page opened in
// the browser on close.
#include "flow/main_dlg.h"

#include "app/installer_options.h"
#include "ui/ui_strings.h"

namespace orva {

namespace {

constexpr unsigned kCancelQuestion = 144;

}  // namespace

void CMainDlg::OnCancel() {
    const InstallerOptions& options = Options();
    bool confirmed = false;
    if (page == Page::Welcome && options.uninstallMode == 1) {
        confirmed = true;  // the uninstall welcome page closes without a question
    } else if (options.silent == 0) {
        confirmed = ::MessageBoxW(hwnd_, LoadResourceText(kCancelQuestion).c_str(), L"Orva Installer",
                                  MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    }
    // A silent run asks nobody: the question counts as not confirmed.
    if (!confirmed) return;
    CloseAndQuit(0);
}

void CMainDlg::CloseAndQuit(int exitValue) {
    ::DestroyWindow(hwnd_);
    ::PostQuitMessage(exitValue);
}

}  // namespace orva
