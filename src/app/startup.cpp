/*
 * Runs the installer process from start to end. RunInstaller parses the command line and ends
 * early when there is no product to uninstall, the shared components are still needed, the hub
 * window is absent or untrusted, or another interactive installation is running. Uninstall and
 * daemon runs move into a temporary copy. The process then sets up COM, the common controls and
 * the module before RunMainWindow drives the main dialog's message loop. The instance mutex lives
 * in a function-level static, so its name stays held until the process ends.
 */
#include "app/startup.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <new>
#include <vector>

#include "app/command_line.h"
#include "app/hub_origin.h"
#include "ui/message_loop.h"
#include "base/unique_handle.h"
#include "flow/main_dlg.h"
#include "flow/run_exit_code.h"
#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/text_utils.h"
#include "config/uninstall_registry.h"
#include "res/resource.h"
#include "base/ui_strings.h"

namespace orva {

namespace {

constexpr wchar_t kCaption[] = L"Orva Installer";
constexpr wchar_t kMutexName[] = L"OrvaInstaller_Mutex";
constexpr wchar_t kRelaunchMarker[] = L"OrvaUnInstaller";
constexpr wchar_t kCopyName[] = L"OrvaInstaller.exe";
constexpr wchar_t kSharedComponents[] = L"Orva Common";

// Held until the process ends.
UniqueHandle& InstanceMutex() {
    static UniqueHandle mutex;
    return mutex;
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH - 1, temp);
    return temp;
}

// True when CreateMutexW reports any error, ERROR_ALREADY_EXISTS among them when another process
// holds the name; the handle is kept either way.
bool SecondInstanceRunning() {
    ::SetLastError(ERROR_SUCCESS);
    InstanceMutex().reset(::CreateMutexW(nullptr, FALSE, kMutexName));
    return ::GetLastError() != ERROR_SUCCESS;
}

void ShowStartupMessage(unsigned int stringId, const wchar_t* appName = nullptr) {
    std::wstring text = LoadResourceText(stringId);
    if (appName != nullptr) ReplaceAll(text, L"[AppName]", appName);
    ::MessageBoxW(nullptr, text.c_str(), kCaption, MB_OK);
}

// A worker serves only the hub that started it; otherwise it logs why and ends before it takes
// any command.
bool TrustHubWindow() {
    // The command line carried the window as a number, and it is widened back to a handle value
    // here.
    HWND hub = reinterpret_cast<HWND>(static_cast<INT_PTR>(HubWindow()));
    HubProcess starter;
    const std::wstring distrust = HubWindowDistrust(hub, starter);
    if (distrust.empty()) {
        HandOnHubProcess(starter);
        return true;
    }
    // The refusal is written to a log in the run's own work folder, opened just for this entry and
    // closed again.
    const std::wstring workFolder = WorkFolderPath(Options().installerId);
    N_CreateFolder(workFolder);
    OpenLog(workFolder);
    LogError(L"The worker refuses every command of the hub window %p and ends: %s", static_cast<void*>(hub),
             distrust.c_str());
    CloseLog();
    return false;
}

}  // namespace

int RelaunchFromTemporaryCopy() {
    const std::wstring self = GetExePath();
    if (self.empty()) return 255;
    // The copy lives in a folder whose name contains the marker, so finding the marker in its own
    // path tells a process that it already is the copy.
    if (self.find(kRelaunchMarker) != std::wstring::npos) return 0;

    const std::wstring temp = TempFolder();
    std::wstring folder = PathJoin(temp, kRelaunchMarker);
    N_CreateFolder(folder);
    std::wstring copy = PathJoin(folder, kCopyName);
    if (!::CopyFileW(self.c_str(), copy.c_str(), FALSE)) {
        // Usually an earlier copy is still running: take a fresh folder of our own.
        folder = PathJoin(temp, std::wstring(kRelaunchMarker) + L"_" + RandomText8());
        N_CreateFolder(folder);
        copy = PathJoin(folder, kCopyName);
        ::CopyFileW(self.c_str(), copy.c_str(), FALSE);
    }

    const wchar_t* commandLine = ::GetCommandLineW();
    // CreateProcessW may write into its command line buffer, so the text from GetCommandLineW is
    // copied together with its terminator.
    std::vector<wchar_t> mutableCommandLine(commandLine, commandLine + lstrlenW(commandLine) + 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!::CreateProcessW(copy.c_str(), mutableCommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &started)) {
        std::printf("CreateProcess failed (%d).\n", static_cast<int>(::GetLastError()));
        return 255;
    }
    ProcessHandles handles;
    handles.Adopt(started);
    // The copy runs on with the same command line and the inherited environment, including any
    // ORVA_HUB_PROCESS value set by TrustHubWindow; this process ends once the caller sees 1.
    return 1;
}

int RunMainWindow() {
    CMessageLoop loop;
    Module().AddMessageLoop(&loop);

    CMainDlg* dialog = new (std::nothrow) CMainDlg();
    if (dialog == nullptr) {
        ::SetLastError(ERROR_OUTOFMEMORY);
        Module().RemoveMessageLoop();
        return 0;
    }
    int result = 0;
    if (HWND window = dialog->Create()) {
        ::SetWindowLongPtrW(window, GWL_STYLE, ::GetWindowLongPtrW(window, GWL_STYLE) | WS_SYSMENU);
        result = dialog->ExitCode(loop.Run());
    } else {
        // Nothing can run without the window (for instance without a display): the run ends as
        // a failed one, and its log says why.
        const DWORD error = ::GetLastError();
        // An empty log path is taken to mean that no log is open yet, so the log is opened in the
        // work folder only in that case.
        if (Log().path().empty()) {
            const std::wstring workFolder = WorkFolderPath(Options().installerId);
            N_CreateFolder(workFolder);
            OpenLog(workFolder);
        }
        LogError(L"The main window could not be created (%d).", static_cast<int>(error));
        CloseLog();
        RunEnd end;
        end.windowCreated = false;
        result = RunExitCode(end);
    }
    Module().RemoveMessageLoop();
    delete dialog;
    return result;
}

int RunInstaller() {
    ParseCommandLine();
    const InstallerOptions& options = Options();

    // An uninstall without a product name ends at once with 0, and the shared components stay
    // while SharedComponentsRemovable says they are still needed.
    if (options.uninstallMode == 1) {
        if (options.targetProduct.empty()) return 0;
        if (options.targetProduct == kSharedComponents && !SharedComponentsRemovable(kSharedComponents)) {
            ShowStartupMessage(IDS_SHARED_COMPONENTS_NEEDED, L"Orva Hub");
            return 0;
        }
    }
    if (options.daemon == 1 && !::IsWindow(reinterpret_cast<HWND>(static_cast<INT_PTR>(HubWindow())))) return 0;
    // Trust is settled before the relaunch so that HandOnHubProcess has already set the variable
    // the copy inherits; the copy then reads it through NamedStarter.
    if (options.daemon == 1 && !TrustHubWindow()) return 0;
    if (options.uninstallMode == 1 || options.daemon == 1) {
        if (RelaunchFromTemporaryCopy() != 0) return 0;
    }
    // Silent runs, uninstall runs and runs with /nomutexcheck skip the single-instance rule.
    if (options.silent == 0 && options.uninstallMode == 0 && options.mutexCheck == 1 && SecondInstanceRunning()) {
        ShowStartupMessage(IDS_ANOTHER_INSTALLATION_RUNNING);
        return 0;
    }

    ::CoInitialize(nullptr);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);

    Module().Init();
    const int result = RunMainWindow();
    Module().Term();
    ::CoUninitialize();

    return result;
}

}  // namespace orva
