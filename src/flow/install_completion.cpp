// The end of an install or uninstall step: what the worker's result means for the run, the
// product lists, the last stretch of the progress bar, and the retry offered after a failure.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "config/hotfix_query.h"
#include "config/system_checks.h"
#include "flow/hub_protocol.h"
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

// The Windows Update result meaning "not applicable": the runtime redistributable needs an
// update that Windows 8.1 lacks.
constexpr int kUpdateNotApplicable = static_cast<int>(0x80240017);
constexpr int kAnotherInstallRunning = 1618;  // ERROR_INSTALL_ALREADY_RUNNING


// Microsoft's article on the update the runtime redistributable needs on Windows 8.1.
constexpr wchar_t kRuntimeUpdateArticle[] = L"https://support.microsoft.com/help/2919355";

// The progress fill after a step takes this long at most.
constexpr DWORD kFillMs = 2000;

// Daemon runs accept any result of the setups whose file name is a number of 80000 or more
// starting with "8": those report their own outcome to the hub.
bool IsSelfReportingSetup(const std::wstring& name) {
    if (name.empty() || name[0] != L'8') return false;
    return std::wcstol(name.substr(0, 5).c_str(), nullptr, 10) >= 80000;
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

    const InstallData& data = currentAction.install_data;
    std::wstring line = L"install " + data.DisplayName;
    if (exitCode == 0) {
        line += status == 2 ? L" complete but running bat error\r\n" : L" success\r\n";
        succeededProducts += line;
    } else {
        line += L" failed, error code:" + std::to_wstring(exitCode) + L"\r\n";
        failedProducts += line;
    }
    LogDebug(L"%s", line.c_str());
    RecordInstallOutcome(exitCode == 0);

    if (Options().daemon == 0) FillProgressAfterStep();
    // The fill dispatches messages: the window may have been closed meanwhile.
    if (!::IsWindow(hwnd_)) return;

    if (currentAction.type == kActionUninstall) {
        ReplyToHub(exitCode == 0 ? hub::kReplyUninstallSucceeded : hub::kReplyUninstallFailed, currentAction.id, 0);
        // Uninstall actions carry install type 0 but no exit-code table: the prerequisite rules
        // below would count a failed removal as a success.
        lastStepSucceeded = exitCode == 0 ? 1 : 0;
        Continue();
        return;
    }

    switch (data.InstallType) {
        case kInstallTypePrerequisite:
        case kInstallTypePrerequisiteVariant: ApplyPrerequisiteExitCode(exitCode); break;
        case kInstallTypeSetupProgram:
        case kInstallTypeZip: ApplySetupExitCode(exitCode); break;
        default: break;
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
    if (currentAction.type != kActionUninstall && percent < 95) {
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

void CMainDlg::ApplyPrerequisiteExitCode(int exitCode) {
    const InstallData& data = currentAction.install_data;
    lastStepSucceeded = 1;
    const auto handling = data.ExitCodes.find(exitCode);
    if (handling != data.ExitCodes.end()) {
        if (handling->second == 0) {
            ReplyToHub(hub::kReplyInstallSucceeded, currentAction.id, 0);
        } else if (handling->second == kExitCodeRestartRequired) {
            LogDebug(L"Install Complete - is restart code.\r\n");
            restartRequired = 1;
            ReplyToHub(hub::kReplyInstallSucceeded, currentAction.id, 0);
        } else if (exitCode != 0) {
            lastStepSucceeded = 0;
            HandleInstallFailure(exitCode);
        }
        return;
    }

    const std::wstring name = LowerAscii(data.Name);
    LogDebug(L"\r\nERROR CODE:%d dataname:%s \r\n", exitCode, name.c_str());
    const bool dotNet = Contains(name, L"ndp");
    if (exitCode != 0 && (dotNet || Contains(name, L"vc_redist"))) {
        lastStepSucceeded = 0;
        prerequisiteFailed = 1;
        if (dotNet) {
            LogDebug(L"Handling Install Failed - product %s, error code %d. error description:%s\r\n",
                     data.DisplayName.c_str(), exitCode, SystemErrorText(exitCode).c_str());
        }
        HandleInstallFailure(exitCode);
        return;
    }
    if (Options().daemon == 1 && exitCode == 0) ReplyToHub(hub::kReplyInstallSucceeded, currentAction.id, 0);
}

void CMainDlg::ApplySetupExitCode(int exitCode) {
    const InstallData& data = currentAction.install_data;
    const bool accepted = exitCode == 0 || (Options().daemon == 1 && data.InstallType == kInstallTypeSetupProgram &&
                                            IsSelfReportingSetup(data.Name));
    if (!accepted) {
        lastStepSucceeded = 0;
        HandleInstallFailure(exitCode);
        return;
    }
    lastStepSucceeded = 1;
    ReplyToHub(hub::kReplyInstallSucceeded, currentAction.id, 0);
    LogDebug(L"Install Complete.\r\n");
    if (data.Downloaded && FileExists(data.FilePath)) {
        ::DeleteFileW(ExtendedLengthPath(data.FilePath).c_str());
        LogDebug(L"Install Complete, delete the temp file: %s.\r\n", data.FilePath.c_str());
    }
}

void CMainDlg::HandleInstallFailure(int code) {
    RecordInstallOutcome(false);
    SetProgress(0);
    const InstallerOptions& options = Options();
    if (options.daemon == 1) {
        ReplyToHub(hub::kReplyInstallFailed, currentAction.id, code);
        return;
    }

    const InstallData& data = currentAction.install_data;
    const bool runtime = Contains(LowerAscii(data.Name), L"vc_redist");
    if (runtime && CurrentOsName() == L"8.1") {
        LogDebug(L"version is 6.3");
        if (!IsHotfixInstalled(L"KB2919355")) {
            LogDebug(L"KB2919355 not installed");
            code = kUpdateNotApplicable;
        }
    }

    std::wstring message;
    if (code == kUpdateNotApplicable) {
        message = TableText(IDS_RUNTIME_NEEDS_UPDATE);
    } else if (code == kAnotherInstallRunning) {
        message = TableText(IDS_ANOTHER_INSTALL_OR_UPDATE_RUNNING);
    } else {
        message = LoadResourceText(IDS_INSTALL_FAILED, selectedLanguage);
        ReplaceAll(message, L"[PRODUCTNAME]", data.DisplayName);
    }

    // The countdown retries by itself until the action has been retried as often as the limit
    // allows; after that the dialog waits for a click.
    const bool armed = currentAction.download_data.RetryCount < DownloadRetrySettings().limit;
    if (RetryPopup(message, L"Orva Installer", armed, runtime) == 1) {
        ++currentAction.download_data.RetryCount;
        actionList.push_front(currentAction);
        LogDebug(L"Handling Install Failed - User try again.\r\n");
        return;
    }
    if (code == kUpdateNotApplicable) {
        OpenLink(hwnd_, kRuntimeUpdateArticle);
    }
    actionList.clear();
    actionList.push_back(MakeAction(kActionErrorPage));
    LogDebug(L"Handling Install Failed - User skip.\r\n");
}

}  // namespace orva
