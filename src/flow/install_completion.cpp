// The end of an install or uninstall step: what the worker's result means for the run, the
// product lists, the last stretch of the progress bar, and the retry offered after a failure.
#include <windows.h>
#include <commctrl.h>


#include "base/installer_log.h"
#include "base/installer_options.h"
#include "config/hotfix_query.h"
#include "config/system_checks.h"
#include "flow/hub_protocol.h"
#include "flow/install_failure_decision.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "flow/retry_settings.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "telemetry/usage_statistics.h"
#include "base/ui_strings.h"
#include "res/resource.h"
#include "ui/link_opener.h"

namespace orva {

namespace {

// Microsoft's article on the update the runtime redistributable needs on Windows 8.1.
constexpr wchar_t kRuntimeUpdateArticle[] = L"https://support.microsoft.com/help/2919355";

// The progress fill after a step takes this long at most.
constexpr DWORD kFillMs = 2000;

// Windows 8.1 without the update the runtime redistributable needs; the log says what was found.
bool RuntimeLacksUpdate() {
    if (CurrentOsName() != L"8.1") return false;
    LogDebug(L"version is 6.3");
    if (IsHotfixInstalled(L"KB2919355")) return false;
    LogDebug(L"KB2919355 not installed");
    return true;
}

std::wstring SystemErrorText(int code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    UniqueLocal owner(buffer);
    return length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
}

// Waits up to `ms` while dispatching the window messages that arrive; false when WM_QUIT came.
bool PumpMessagesFor(DWORD ms) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(-1);
                return false;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= ms) return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
}

}  // namespace

void CMainDlg::RecordInstallOutcome(bool succeeded) {
    Statistics().succeeded = succeeded;
    Statistics().cancelled = false;
}

void CMainDlg::OnInstallComplete(int status, int exitCode) {
    LogDebug(L"Install complete, exitCode: %d\r\n", exitCode);
    workerThread.reset();
    ::KillTimer(hwnd_, kInstallProgressTimer);

    const InstallData& data = run.currentAction.install_data;
    std::wstring line = L"install " + data.DisplayName;
    if (exitCode == 0) {
        line += status == 2 ? L" complete but running bat error\r\n" : L" success\r\n";
        run.succeededProducts += line;
    } else {
        line += L" failed, error code:" + std::to_wstring(exitCode) + L"\r\n";
        run.failedProducts += line;
    }
    LogDebug(L"%s", line.c_str());
    RecordInstallOutcome(exitCode == 0);

    // A worker's window has nobody to show the fill to.
    if (!policy_.hubWorker) FillProgressAfterStep();
    // The fill dispatches messages: the window may have been closed meanwhile.
    if (!::IsWindow(hwnd_)) return;

    if (run.currentAction.type == kActionUninstall) {
        const UninstallExitDecision decision = DecideUninstallExit(exitCode);
        ReplyToHub(decision.reply, run.currentAction.id, 0);
        run.lastStepSucceeded = decision.succeeded;
    } else {
        ApplyInstallExit(DecideInstallExit(run.currentAction.install_data, exitCode, policy_.hubWorker), exitCode);
    }
    Continue();
}

void CMainDlg::FillProgressAfterStep() {
    HWND bar = ::GetDlgItem(hwnd_, IDC_PROGRESS_BAR);
    // A hidden window (a silent run) has nobody to show the fill to.
    if (!::IsWindowVisible(hwnd_)) {
        SetProgress(100);
        return;
    }
    int percent = static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0));
    if (run.currentAction.type != kActionUninstall && percent < 95) {
        const DWORD start = ::GetTickCount();
        while (percent < 100) {
            const DWORD elapsed = ::GetTickCount() - start;
            const DWORD left = elapsed < kFillMs ? kFillMs - elapsed : 0;
            const DWORD period = left / static_cast<DWORD>(100 - percent) * 5;
            percent += 5;
            SetProgress(percent);
            if (!PumpMessagesFor(period) || !::IsWindow(hwnd_)) return;
        }
    }
    SetProgress(100);
}

void CMainDlg::ApplyInstallExit(const InstallExitDecision& decision, int exitCode) {
    const InstallData& data = run.currentAction.install_data;
    if (decision.result != StepResult::Unchanged) run.lastStepSucceeded = decision.result == StepResult::Succeeded;
    if (decision.restartRequired) run.restartRequired = true;
    if (decision.prerequisiteFailed) run.prerequisiteFailed = true;
    if (decision.logsRestartCode) LogDebug(L"Install Complete - is restart code.\r\n");
    if (decision.logsErrorCode) LogDebug(L"\r\nERROR CODE:%d dataname:%s \r\n", exitCode, LowerAscii(data.Name).c_str());
    if (decision.logsSystemError) {
        LogDebug(L"Handling Install Failed - product %s, error code %d. error description:%s\r\n",
                 data.DisplayName.c_str(), exitCode, SystemErrorText(exitCode).c_str());
    }
    if (decision.repliesSuccess) ReplyToHub(hub::kReplyInstallSucceeded, run.currentAction.id, 0);
    if (decision.completes) {
        LogDebug(L"Install Complete.\r\n");
        if (data.Downloaded && FileExists(data.FilePath)) {
            ::DeleteFileW(ExtendedLengthPath(data.FilePath).c_str());
            LogDebug(L"Install Complete, delete the temp file: %s.\r\n", data.FilePath.c_str());
        }
    }
    if (decision.fails) HandleInstallFailure(exitCode);
}

void CMainDlg::HandleInstallFailure(int code) {
    RecordInstallOutcome(false);
    SetProgress(0);
    const InstallData& data = run.currentAction.install_data;
    InstallFailure failure;
    failure.code = code;
    failure.runtime = Contains(LowerAscii(data.Name), L"vc_redist");
    failure.attempts = run.currentAction.download_data.RetryCount;
    failure.retryLimit = DownloadRetrySettings().limit;
    failure.hubWorker = policy_.hubWorker;
    failure.asksUser = policy_.asksUser;
    if (NeedsRuntimeUpdateCheck(failure)) failure.runtimeLacksUpdate = RuntimeLacksUpdate();
    InstallFailureDecision decision = DecideInstallFailure(failure);
    if (decision.next == AfterFailure::Ask) {
        std::wstring message;
        if (decision.question.textId == IDS_INSTALL_FAILED) {
            message = LoadResourceText(IDS_INSTALL_FAILED, selectedLanguage);
            ReplaceAll(message, L"[PRODUCTNAME]", data.DisplayName);
        } else {
            message = TableText(decision.question.textId);
        }
        failure.answer = AskRetry(decision.question, message);
        decision = DecideInstallFailure(failure);
    }
    if (decision.repliesFailure) ReplyToHub(hub::kReplyInstallFailed, run.currentAction.id, decision.code);
    if (decision.opensRuntimeArticle) OpenLink(hwnd_, kRuntimeUpdateArticle);
    ApplyAfterFailure(decision.next);
    if (decision.logLine != nullptr) LogDebug(decision.logLine);
}

}  // namespace orva
