// The setup program worker: starts a Windows Installer package or setup program with its
// parameters, once more with the repair parameters when the action has them, and reports the
// exit code.
#include <windows.h>
#include <shellapi.h>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "base/error_summary.h"
#include "base/file_utils.h"
#include "package/install_worker.h"
#include "base/text_utils.h"

namespace orva {

namespace {

constexpr int kWorkerFailed = -1;

// The package whose installation folder is passed as TARGETDIR in the progress mode that asks for it.
constexpr wchar_t kTargetDirUpgradeCode[] = L"{55CC0C0C-3340-46ED-9A4E-CE746FB2A0FB}";

// Runtime redistributables report "another version is installed" with 1638: nothing to do.
constexpr int kAnotherVersionInstalled = 1638;

bool IsRuntimeRedistributable(const std::wstring& name) {
    return Contains(name, L"vc_redist") || Contains(name, L"vcredist");
}

struct SetupRun {
    bool started = false;
    DWORD error = 0;   // when not started
    int exitCode = 0;  // when started
};

// Starts the file with its type's default action, hidden, and waits for it without a time limit.
SetupRun RunSetup(const std::wstring& file, const std::wstring& parameters) {
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // No error dialogs: a worker reports only through its completion message and the log.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = nullptr;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_HIDE;
    const BOOL started = ::ShellExecuteExW(&info);
    const DWORD error = started ? 0 : ::GetLastError();
    LogDebug(L"sei.lpParameters=%s, sei.lpFile=%s", parameters.c_str(), file.c_str());

    SetupRun run;
    if (!started) {
        run.error = error;
        return run;
    }
    run.started = true;
    UniqueHandle process(info.hProcess);
    if (process) {
        ::WaitForSingleObject(process.get(), INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(process.get(), &code)) run.exitCode = static_cast<int>(code);
    }
    LogDebug(L"Exec exitcode=%d", run.exitCode);
    return run;
}

}  // namespace

WorkerResult InstallSetupProgram(const WorkerInput& input) {
    if (input.action.Satisfied) return {0, 0};
    const InstallData& data = input.action.install_data;
    const std::wstring targetFolder = PathJoin(input.installFolder, data.InstallFolder);
    if (!FileExists(data.FilePath)) {
        LogDebug(L"setup file not found %s", data.FilePath.c_str());
        return {0, kWorkerFailed};
    }

    LogDebug(L"Installing %s", data.FilePath.c_str());
    int exitCode = 0;
    const std::wstring* passes[] = {&data.CommandLineParameter, &data.RepairParameter};
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && data.RepairParameter.empty()) break;
        std::wstring parameters = *passes[pass];
        if (data.Upgrade_code == kTargetDirUpgradeCode && input.progressMode == kProgressInstalling) {
            parameters += L" TARGETDIR=\"" + targetFolder + L"\"";
        }
        const SetupRun run = RunSetup(data.FilePath, parameters);
        if (!run.started) {
            LogDebug(L"ShellExecuteEx Failed, ErrorCode=%d", static_cast<int>(run.error));
            Errors().Add(L"ShellExecuteEx failed");
            return {0, static_cast<int>(run.error)};
        }
        exitCode = run.exitCode;
        if (IsRuntimeRedistributable(data.Name) && exitCode == kAnotherVersionInstalled) {
            LogDebug(L"install vcredist returns 1638, set it as successful.");
            exitCode = 0;
        }
    }
    return {0, exitCode};
}

DWORD WINAPI InstallThreadProc(LPVOID start) {
    return RunInstallWorker(start, L"InstallThreadProc", InstallSetupProgram);
}

}  // namespace orva
