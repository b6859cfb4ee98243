// Installing and uninstalling the plan's products, and the end of the run.
//
// Still to come with the install workers: the install and uninstall worker threads, the paced
// progress timer, the exit-code tables and restart handling, the restart-installer step and
// launching the hub or the configured program from the finished page. Until then an install or
// uninstall step ends at once as a failed step.
#include "app/installer_log.h"
#include "app/installer_options.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "telemetry/usage_statistics.h"
#include "ui/message_dialogs.h"
#include "res/resource.h"
#include "ui/ui_strings.h"

namespace orva {

namespace {

constexpr int kWorkerFailed = -1;

}  // namespace

void CMainDlg::OnInstallStep() {
    TakeCurrentAction();
    ::PostMessageW(hwnd_, WM_INSTALL_COMPLETE, static_cast<WPARAM>(kWorkerFailed), 0);
}

void CMainDlg::OnUninstallStep() {
    TakeCurrentAction();
    ::PostMessageW(hwnd_, WM_INSTALL_COMPLETE, static_cast<WPARAM>(kWorkerFailed), 0);
}

void CMainDlg::OnInstallComplete(int status, int) {
    if (status == 0) {
        lastStepSucceeded = 1;
    } else {
        lastStepSucceeded = 0;
        Action errorPage;
        errorPage.type = kActionErrorPage;
        actionList.clear();
        actionList.push_back(errorPage);
    }
    Continue();
}

void CMainDlg::OnRestartInstallerStep() {
    TakeCurrentAction();
    Continue();
}

void CMainDlg::OnInstallProgressTick() {}

void CMainDlg::OnFinishedStep() {
    const InstallerOptions& options = Options();
    Statistics().Send();
    TakeCurrentAction();

    PageTexts texts;
    if (options.uninstallMode == 1) {
        texts.title = LoadResourceText(354);
        texts.text = LoadResourceText(355);
    } else if (HasHubOnlyMarker(options.installerId)) {
        texts.title = LoadResourceText(349);
        ReplaceAll(texts.title, L"[ORVAHUB]", L"Orva Hub");
        texts.text = LoadResourceText(348);
    } else {
        texts.title = LoadResourceText(350);
        if (HasScoreMarker(options.installerId)) {
            texts.text = LoadResourceText(371);
        } else if (setupValues.launchId == -1 || setupValues.launchId == 213) {
            texts.text = LoadResourceText(351);
        } else {
            texts.text = LoadResourceText(383);
            ReplaceAll(texts.text, L"[APPNAME]",
                       setupValues.launchName.empty() ? setupValues.productName : setupValues.launchName);
        }
    }
    texts.button = LoadResourceText(142);
    pages.ShowCompleted(texts);
    closeCountdown = 30;
    if (options.silent == 1) {
        ::PostMessageW(hwnd_, WM_COMMAND, IDC_FINISH_BUTTON, 0);
    } else {
        ::SetTimer(hwnd_, kCloseCountdownTimer, 1000, nullptr);
    }

    LogDebug(L"All finished.\r\n");
    Continue();
}

void CMainDlg::OnFinishButton() {
    const InstallerOptions& options = Options();
    if (restartRequired == 1 && options.silent == 0 && AskRestartNow(hwnd_)) {
        RestartWindows();
        CloseAndQuit(0);
        return;
    }
    CloseAndQuit(0);
}

}  // namespace orva
