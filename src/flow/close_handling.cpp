// Cancel and close of the main window (the close button, Escape and the system menu).
#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/settings.h"
#include "flow/main_dlg.h"
#include "base/text_utils.h"
#include "telemetry/usage_statistics.h"
#include "ui/message_dialogs.h"
#include "base/ui_strings.h"


#include "res/resource.h"
#include "ui/link_opener.h"

namespace orva {

namespace {

// Builds a link through the configured redirect origin, so the host follows the settings and only
// the numbered target is fixed here.
std::wstring RedirectLink(const wchar_t* number) { return Settings().redirectOrigin + L"/link.php?to=" + number; }

// These are substring tests, so any product name that merely contains one of the three phrases
// matches.
bool NamesContentThemesOrCommon(const std::wstring& product) {
    return Contains(product, L"Orva Content") || Contains(product, L"Themes") || Contains(product, L"Orva Common");
}

}  // namespace

// The path depends on the page. A completed run sends statistics and falls through to the restart
// and link handling. An error or report page quits at once with -1 and skips both. Any other page
// needs confirmation. The uninstall welcome page gives it without asking, and a refused question
// leaves the window open.
void CMainDlg::OnCancel() {
    Statistics().Event("closeInstaller");

    if (view_.pages.IsCompleted()) {
        Statistics().Send();
    } else if (view_.pages.IsErrorOrReport()) {
        Statistics().Send();
        CloseAndQuit(-1);
        return;
    } else {
        bool confirmed = false;
        if (view_.pages.IsUninstallWelcome()) {
            confirmed = true;  // the uninstall welcome page closes without a question
        } else if (policy_.asksUser) {
            confirmed = ConfirmationPopup(hwnd_, LoadResourceText(IDS_CANCEL_QUESTION), L"Orva Installer") == 1;
        }
        // A silent run asks nobody: the question counts as not confirmed.
        if (!confirmed) return;
        Statistics().cancelled = true;
        Statistics().Send();
    }

    // The restart is offered only when someone can answer. A silent run never restarts Windows
    // from here.
    if (run_.restartRequired && policy_.asksUser && AskRestartNow(hwnd_)) RestartWindows();

    const std::wstring link = PageToOpenOnClose();
    if (!link.empty() && policy_.opensPagesAtEnd) {
        OpenLink(hwnd_, link);
    }
    CloseAndQuit(0);
}

// The progress page gets a link even though it is unfinished, and other unfinished pages get none.
// An uninstall links only for the three named product families. An installation prefers the
// configuration's own success address over the redirect link.
std::wstring CMainDlg::PageToOpenOnClose() const {
    const PageId page = view_.pages.state().page;
    if (page == PageId::Progress) return RedirectLink(L"153998414");
    if (!view_.pages.IsCompleted()) return std::wstring();
    if (!run_.succeededProducts.empty()) LogDebug(L"Success app list: \n%s", run_.succeededProducts.c_str());
    if (!run_.failedProducts.empty()) LogDebug(L"Failed app list: \n%s", run_.failedProducts.c_str());
    if (policy_.uninstalls) {
        return NamesContentThemesOrCommon(Options().targetProduct) ? RedirectLink(L"153998413") : std::wstring();
    }
    return run_.setupValues.installSuccessUrl.empty() ? RedirectLink(L"153998094") : run_.setupValues.installSuccessUrl;
}

void CMainDlg::CloseAndQuit(int exitValue) {
    ::DestroyWindow(hwnd_);
    ::PostQuitMessage(exitValue);
}

}  // namespace orva
