// The install and uninstall steps: each starts one worker thread for the current action and keeps
// the progress bar moving until the worker posts WM_INSTALL_COMPLETE (install_completion.cpp).
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/error_summary.h"
#include "flow/install_progress.h"
#include "flow/hub_protocol.h"
#include "flow/main_dlg.h"
#include "flow/progress_page.h"
#include "flow/main_dlg_messages.h"
#include "package/install_worker.h"
#include "base/text_utils.h"
#include "package/md5.h"
#include "package/uninstall_registration.h"
#include "res/resource.h"
#include "telemetry/analytics_tracker.h"
#include "telemetry/usage_statistics.h"
#include "base/ui_strings.h"

namespace orva {

void CMainDlg::StartWorker(LPTHREAD_START_ROUTINE worker) {
    workerThread_.reset();
    // The worker's copy of what it needs, made here on the window's thread.
    auto start = std::make_unique<WorkerStart>();
    start->window = hwnd_;
    start->doneMessage = WM_INSTALL_COMPLETE;
    start->input.action = run_.currentAction;
    start->input.installFolder = run_.installFolder;
    start->input.progressMode = run_.progressMode;
    start->input.options = Options();
    start->input.options.useExtension = run_.useExtension;
    start->input.options.desktopShortcutsForAll = run_.desktopShortcutsForAll ? 1 : 0;
    LogDebug(L"CreateThread");
    workerThread_.reset(::CreateThread(nullptr, 0, worker, start.get(), 0, nullptr));
    if (!workerThread_) {
        // Without a worker nobody would ever complete the step: report it as a failed one.
        LogError(L"CreateThread failed (%d).", static_cast<int>(::GetLastError()));
        ::PostMessageW(hwnd_, WM_INSTALL_COMPLETE, 0, static_cast<LPARAM>(-1));
        return;
    }
    start.release();  // the thread owns the record now
}

void CMainDlg::OnInstallStep() {
    TakeCurrentAction();
    const InstallData& data = run_.currentAction.install_data;
    // A package that this run did not download (a local file named by "url", one in the local
    // "OrvaInstaller" folder beside the executable) stands in for the download: with an "md5" in
    // the configuration it must match it before it is run or unpacked. It is digested on a worker
    // thread; the window goes on taking its messages meanwhile.
    if (!data.Downloaded && !data.Md5.empty()) {
        if (StartFileDigest(hwnd_, WM_STANDIN_DIGEST, data.FilePath)) return;
        OnStandInDigest(nullptr);
        return;
    }
    BeginInstall();
}

void CMainDlg::OnStandInDigest(std::unique_ptr<CMd5> digest) {
    const InstallData& data = run_.currentAction.install_data;
    const std::wstring text = digest ? digest->Peek() : std::wstring();
    if (SameMd5(text, data.Md5)) {
        BeginInstall();
        return;
    }
    LogError(L"local package %s does not match its MD5 (%s, expected %s)", data.FilePath.c_str(), text.c_str(),
             data.Md5.c_str());
    // Handled like a download that failed its check: retried, then the error page.
    Errors().Add(L"MD5 validate failed");
    run_.currentAction.download_data.DisplayName = data.DisplayName;
    HandlePackageFailure(true, 0);
    Continue();
}

void CMainDlg::BeginInstall() {
    const InstallData& data = run_.currentAction.install_data;
    if (run_.currentAction.type == kActionInstallPrerequisite) {
        Statistics().Event("installPrereq");
    } else {
        if (run_.progressMode == kProgressIdle && LowerAscii(data.uninstallId) != L"orva common") ShowSuiteProgressCaptions();
        // The package is a field of its own: glued onto the action it made a new action per package.
        Statistics().Event("installApp", "&cd7=" + UrlEncode(WideToUtf8(data.Name)));
    }
    ReplyToHub(hub::kReplyInstallBegins, run_.currentAction.id, 0);
    LogDebug(L"Install begin - %s", data.DisplayName.c_str());

    StartWorker(data.InstallType == kInstallTypeZip ? UnzipThreadProc : InstallThreadProc);
    SetProgress(data.Downloaded ? 51 : 0);

    // The page keeps its title; the step line names the product.
    view_.pages.SetStepText(StepCounterText(
        StepKind::Install,
        StepTitle(IDS_PROGRESS_CAPTION, data.DisplayName, run_.currentAction.SystemComponent,
                  run_.currentAction.OrvaComponent),
        data.DisplayName));

    progress_.installTimerPeriod = static_cast<UINT>(data.ProgressTimerMs);
    ::SetTimer(hwnd_, kInstallProgressTimer, progress_.installTimerPeriod, nullptr);
}

void CMainDlg::OnUninstallStep() {
    TakeCurrentAction();
    const InstallData& data = run_.currentAction.install_data;
    ReplyToHub(hub::kReplyUninstallBegins, run_.currentAction.id, 0);
    LogDebug(L"UnInstall begin - %s", data.DisplayName.c_str());

    StartWorker(UninstallThreadProc);
    SetProgress(0);
    view_.pages.SetStepText(StepCounterText(StepKind::Uninstall, LoadResourceText(IDS_UNINSTALL_CAPTION), data.DisplayName));
    progress_.installTimerPeriod = static_cast<UINT>(data.ProgressTimerMs);
    ::SetTimer(hwnd_, kInstallProgressTimer, progress_.installTimerPeriod, nullptr);
}

void CMainDlg::OnInstallProgressTick() {
    HWND bar = ::GetDlgItem(hwnd_, IDC_PROGRESS_BAR);
    const int percent = NextInstallProgress(static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0)));
    SetProgress(percent);
    if (run_.currentAction.type == kActionUninstall) return;
    const UINT period = InstallProgressPeriod(run_.currentAction.install_data.Downloaded, percent, progress_.installTimerPeriod);
    if (period != progress_.installTimerPeriod) {
        progress_.installTimerPeriod = period;
        ::SetTimer(hwnd_, kInstallProgressTimer, progress_.installTimerPeriod, nullptr);
    }
}

}  // namespace orva
