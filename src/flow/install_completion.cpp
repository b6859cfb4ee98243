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
#include "flow/install_progress.h"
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

// Windows 8.1 without the update the runtime redistributable needs; the log says what was found.
bool RuntimeLacksUpdate() {
    // Only the "8.1" name leads to the hotfix query; every other system answers false at once.
    if (CurrentOsName() != L"8.1") return false;
    LogDebug(L"version is 6.3");
    if (IsHotfixInstalled(L"KB2919355")) return false;
    LogDebug(L"KB2919355 not installed");
    return true;
}

std::wstring SystemErrorText(int code) {
    wchar_t* buffer = nullptr;
    // ALLOCATE_BUFFER makes FormatMessageW allocate the text itself, and UniqueLocal frees it on
    // every path; a code the system does not know gives an empty text.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    UniqueLocal owner(buffer);
    return length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
}

}  // namespace

void CMainDlg::RecordInstallOutcome(bool succeeded) {
    Statistics().succeeded = succeeded;
    Statistics().cancelled = false;
}

void CMainDlg::OnInstallComplete(int status, int exitCode) {
    LogDebug(L"Install complete, exitCode: %d\r\n", exitCode);
    // The finished step's thread object is released before Continue can start the next step.
    workerThread_.reset();
    ::KillTimer(hwnd_, kInstallProgressTimer);

    const InstallData& data = run_.currentAction.install_data;
    std::wstring line = L"install " + data.DisplayName;
    if (exitCode == 0) {
        // Status 2 with exit code 0 is still listed among the succeeded products, only with a
        // different line.
        line += status == 2 ? L" complete but running bat error\r\n" : L" success\r\n";
        run_.succeededProducts += line;
    } else {
        line += L" failed, error code:" + std::to_wstring(exitCode) + L"\r\n";
        run_.failedProducts += line;
    }
    LogDebug(L"%s", line.c_str());
    // This records exit code 0 as success; a failure path later records false again through
    // HandleInstallFailure.
    RecordInstallOutcome(exitCode == 0);

    // A worker's window has nobody to show the fill to; the result is applied when the bar is full.
    progress_.fill = ProgressFill();
    progress_.fill.exitCode = exitCode;
    // In worker mode the bar is skipped and the result is applied at once.
    if (policy_.hubWorker) {
        ApplyStepResult();
        return;
    }
    const int percent = static_cast<int>(::SendMessageW(::GetDlgItem(hwnd_, IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0));
    // When FillsOverTime declines, the bar jumps to 100 and the result applies immediately;
    // otherwise the fill animates from the bar's current position.
    if (!FillsOverTime(::IsWindowVisible(hwnd_) != FALSE, run_.currentAction.type == kActionUninstall, percent)) {
        SetProgress(100);
        ApplyStepResult();
        return;
    }
    progress_.fill.active = true;
    progress_.fill.percent = percent;
    progress_.fill.startTick = ::GetTickCount();
    // The first tick runs directly; each later one comes from kProgressFillTimer, set by the tick
    // before it.
    OnProgressFillTick();
}

void CMainDlg::OnProgressFillTick() {
    ::KillTimer(hwnd_, kProgressFillTimer);
    // An inactive fill means the result was already applied, so a late timer message does nothing.
    if (!progress_.fill.active) return;
    if (progress_.fill.percent >= 100) {
        progress_.fill.active = false;
        SetProgress(100);
        ApplyStepResult();
        return;
    }
    const FillStep step = NextFillStep(progress_.fill.percent, ::GetTickCount() - progress_.fill.startTick);
    progress_.fill.percent = step.percent;
    SetProgress(step.percent);
    ::SetTimer(hwnd_, kProgressFillTimer, step.waitMs, nullptr);
}

void CMainDlg::ApplyStepResult() {
    // The exit code is read from the fill state because both the immediate path and the last fill
    // tick end here.
    const int exitCode = progress_.fill.exitCode;
    // Uninstall steps only reply and record success; install steps go through the fuller install
    // decision.
    if (run_.currentAction.type == kActionUninstall) {
        const UninstallExitDecision decision = DecideUninstallExit(exitCode);
        ReplyToHub(decision.reply, run_.currentAction.id, 0);
        run_.lastStepSucceeded = decision.succeeded;
    } else {
        ApplyInstallExit(DecideInstallExit(run_.currentAction.install_data, exitCode, policy_.hubWorker), exitCode);
    }
    // Continue runs after every result, and for a failed install, ApplyAfterFailure has already
    // set what follows.
    Continue();
}

void CMainDlg::ApplyInstallExit(const InstallExitDecision& decision, int exitCode) {
    const InstallData& data = run_.currentAction.install_data;
    // Unchanged leaves lastStepSucceeded as the previous step set it.
    if (decision.result != StepResult::Unchanged) run_.lastStepSucceeded = decision.result == StepResult::Succeeded;
    if (decision.restartRequired) run_.restartRequired = true;
    if (decision.prerequisiteFailed) run_.prerequisiteFailed = true;
    if (decision.logsRestartCode) LogDebug(L"Install Complete - is restart code.\r\n");
    if (decision.logsErrorCode) LogDebug(L"\r\nERROR CODE:%d dataname:%s \r\n", exitCode, LowerAscii(data.Name).c_str());
    if (decision.logsSystemError) {
        LogDebug(L"Handling Install Failed - product %s, error code %d. error description:%s\r\n",
                 data.DisplayName.c_str(), exitCode, SystemErrorText(exitCode).c_str());
    }
    if (decision.repliesSuccess) ReplyToHub(hub::kReplyInstallSucceeded, run_.currentAction.id, 0);
    if (decision.completes) {
        LogDebug(L"Install Complete.\r\n");
        // The downloaded file is removed only when the step completes, so a failed step keeps its
        // file.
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
    const InstallData& data = run_.currentAction.install_data;
    InstallFailure failure;
    failure.code = code;
    // A lowercased name containing "vc_redist" marks the runtime, which the failure decision
    // treats apart.
    failure.runtime = Contains(LowerAscii(data.Name), L"vc_redist");
    failure.attempts = run_.currentAction.download_data.RetryCount;
    failure.retryLimit = DownloadRetrySettings().limit;
    failure.hubWorker = policy_.hubWorker;
    failure.asksUser = policy_.asksUser;
    // The hotfix query runs only when NeedsRuntimeUpdateCheck says the decision depends on it.
    if (NeedsRuntimeUpdateCheck(failure)) failure.runtimeLacksUpdate = RuntimeLacksUpdate();
    // When the decision asks, it is made a second time with the user's answer, and that second
    // result decides the reply and the next step.
    InstallFailureDecision decision = DecideInstallFailure(failure);
    if (decision.next == AfterFailure::Ask) {
        std::wstring message;
        // IDS_INSTALL_FAILED is loaded in the run's language with the product name put in; other
        // questions use TableText.
        if (decision.question.textId == IDS_INSTALL_FAILED) {
            message = LoadResourceText(IDS_INSTALL_FAILED, run_.language);
            ReplaceAll(message, L"[PRODUCTNAME]", data.DisplayName);
        } else {
            message = TableText(decision.question.textId);
        }
        failure.answer = AskRetry(decision.question, message);
        decision = DecideInstallFailure(failure);
    }
    // The failure reply carries decision.code as its "installError" value.
    if (decision.repliesFailure) ReplyToHub(hub::kReplyInstallFailed, run_.currentAction.id, decision.code);
    if (decision.opensRuntimeArticle) OpenLink(hwnd_, kRuntimeUpdateArticle);
    ApplyAfterFailure(decision.next);
    if (decision.logLine != nullptr) LogDebug(decision.logLine);
}

}  // namespace orva
