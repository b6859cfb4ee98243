// The start of an installation or uninstallation: the main button (also pressed automatically
// by "/accepteula", silent and daemon runs), and the default install folder chosen at start-up.
//
// Before anything is fetched the start settles the checks (running suite programs, free space,
// write permission, Windows version), tidies the orvapack application lists, writes the system
// report and the user's choices, and then hands over to the plan: the configuration, the
// description of the command line, or the hub's commands.
#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <string>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "config/system_checks.h"
#include "base/unique_handle.h"
#include "flow/disk_space.h"
#include "flow/launch_application.h"
#include "flow/hub_protocol.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "flow/orvapack_maintenance.h"
#include "flow/run_exit_code.h"
#include "flow/system_report.h"
#include "flow/user_choices.h"
#include "base/file_utils.h"
#include "package/running_applications.h"
#include "package/suite_app_closing.h"
#include "res/resource.h"
#include "telemetry/usage_statistics.h"
#include "ui/message_dialogs.h"
#include "ui/process_check_dlg.h"
#include "base/ui_strings.h"

namespace orva {

namespace {

constexpr int kLongestTypedFolder = 1024;

// The wait for suite programs to close by themselves, before the rest is terminated.
constexpr DWORD kCloseWaitMs = 10000;

// Starts a stop command without elevation where the desktop allows it, else as it is.
bool StartStopCommand(const std::wstring& commandLine) {
    if (RunUnelevated(commandLine)) return true;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    std::wstring line = commandLine;
    if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        return false;
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    return true;
}

// Suite programs still running would hold their files open: they are listed, and closed by the
// installer or by the user before the start goes on. False when the user cancelled.
bool RunningAppsAllowStart(HWND window) {
    RunningAppScanner scanner;
    scanner.knownNames = KnownSuiteExecutables();
    EnableDebugPrivilege();
    ScanRunningSuiteApps(scanner);
    if (scanner.running.empty()) return true;

    const std::vector<std::wstring> known = scanner.knownNames;
    CProcessCheckDlg dialog(scanner, [known](const std::atomic<bool>& cancel) {
        StopSuiteServices(StartStopCommand);
        return !CloseSuiteApps(known, kCloseWaitMs, cancel).cancelled;
    });
    const INT_PTR result = dialog.DoModal(window);
    LogDebug(L"Running applications dialog: %d, choice %d", static_cast<int>(result), dialog.choice);
    return result == 1;
}

int CheckBoxState(HWND window, int id) { return ::IsDlgButtonChecked(window, id) == BST_CHECKED ? 1 : 0; }

}  // namespace

void CMainDlg::ChooseDefaultInstallFolder() {
    std::wstring folder = ShellFolderPath(CSIDL_PROGRAM_FILES) + L"\\Orva";
    if (!Options().installPath.empty()) folder = Options().installPath;
    // A folder an administrator named for a silent run is that folder or none: the start ends
    // the run when it cannot be written, instead of installing somewhere nobody asked for.
    if (!policy_.keepsNamedFolder && !IsFolderWritable(folder)) {
        LogError(L"Install folder has no write permission: %s", folder.c_str());
        folder = PathJoin(ShellFolderPath(CSIDL_APPDATA), L"OrvaApps");
        LogDebug(L"Change to the new install folder: %s", folder.c_str());
    }
    run_.installFolder = folder;
    ::SetDlgItemTextW(hwnd_, IDC_INSTALL_FOLDER, run_.installFolder.c_str());
}

void CMainDlg::StartInstallation() {
    if (OnReportPageButton()) return;
    // A worker starts once: its hub's commands drive it from then on, whatever asks for a start.
    if (policy_.hubWorker && run_.workerStarted) return;
    // A start asked for while the self-update runs ("/accepteula") waits for the check's end.
    if (run_.progressMode == kProgressSelfUpdateCheck || run_.progressMode == kProgressSelfUpdateDownload) {
        selfUpdate_.startAfterCheck = true;
        return;
    }

    if (policy_.checksRunningApps && !RunningAppsAllowStart(hwnd_)) return;

    const InstallerOptions& options = Options();
    run_.statistics.disabled = !policy_.sendsStatistics;
    run_.statistics.Arm(!policy_.uninstalls, options.targetProduct, options.installerId);

    MaintainOrvapackKeys();

    if (!EnoughFreeSpace() || !InstallFolderWritable() || !WindowsSupported()) return;

    StartBackgroundWork();
    WriteSystemReport();
    const int optIn = RecordUserChoices();
    ShowProgressForStart(optIn);

    run_.stepBusy = false;
    if (policy_.hubWorker) {
        run_.workerStarted = true;
        ReplyToHub(hub::kReplyReady, std::wstring(), 0);  // the hub's commands start the work
        ::SetTimer(hwnd_, kHubWatchTimer, kHubWatchPeriodMs, nullptr);
        return;
    }
    if (policy_.planSource != PlanSource::Configuration) {
        ::PostMessageW(hwnd_, WM_STEP_BUILD_LIST, 0, 0);
    } else {
        FetchInstallerConfiguration(false);
    }
}

bool CMainDlg::EnoughFreeSpace() {
    const int64_t installFree = FreeGiBOnDriveOf(run_.installFolder, 0);
    LogDebug(L"Install path :%s Partition size:%d GB\n", run_.installFolder.c_str(), static_cast<int>(installFree));

    int64_t tempFree = kMinimumFreeGiB;
    wchar_t temp[MAX_PATH + 1] = {};
    if (::GetTempPathW(MAX_PATH + 1, temp) == 0) {
        LogError(L"Get Temp folder failed");
    } else {
        tempFree = FreeGiBOnDriveOf(temp, kMinimumFreeGiB);
    }

    run_.lowSpaceDrive.clear();
    if (!policy_.checksInstallTarget) return true;
    if (installFree >= kMinimumFreeGiB && tempFree >= kMinimumFreeGiB) return true;

    run_.lowSpaceDrive = DriveRootOf(installFree < kMinimumFreeGiB ? run_.installFolder : std::wstring(temp));
    if (!policy_.asksUser) {
        LogError(L"Not enough space on %s, the silent installation ends with %d", run_.lowSpaceDrive.c_str(),
                 kExitNotEnoughSpace);
        run_.quitValueDecides = true;  // the quit code below becomes the exit code
        CloseAndQuit(kExitNotEnoughSpace);
        return false;
    }
    // Open the settings area so that another folder can be chosen.
    ::PostMessageW(hwnd_, WM_COMMAND, IDC_CUSTOMIZE_BUTTON, 0);
    StopWithMessage(IDS_NOT_ENOUGH_SPACE);
    return false;
}

bool CMainDlg::InstallFolderWritable() {
    if (!policy_.checksInstallTarget) return true;
    if (IsFolderWritable(run_.installFolder)) return true;
    if (!policy_.asksUser) {
        // Nobody can choose another folder in a silent run: end it as failed rather than wait
        // hidden for a button press that never comes.
        LogError(L"Install folder is not writable, the silent installation ends: %s", run_.installFolder.c_str());
        ::DestroyWindow(hwnd_);
        ::PostQuitMessage(0);
        return false;
    }
    StopWithMessage(IDS_NO_FOLDER_PERMISSION);
    return false;
}

bool CMainDlg::WindowsSupported() {
    if (!policy_.checksWindowsVersion || IsWindowsVersionOrGreater(6, 1, 1)) return true;
    // The message is modal: the window gets a taskbar button so that it can be found.
    const LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, (exStyle & ~WS_EX_TOOLWINDOW) | WS_EX_APPWINDOW);
    CErrorDlg_OS dialog;
    dialog.DoModal(hwnd_);
    ::DestroyWindow(hwnd_);
    ::PostQuitMessage(0);
    return false;
}

// The user's choices: the hub's install path, the statistics opt-in and the file associations.
// Returns the opt-in that the statistics report.
int CMainDlg::RecordUserChoices() {
    const bool fromWindow = policy_.takesWindowChoices;

    run_.prerequisiteFailed = false;
    if (fromWindow) WriteHubInstallPath(run_.installFolder);

    SharedChoices choices;
    choices.optIn = fromWindow ? CheckBoxState(hwnd_, IDC_STATISTICS_OPT_IN) : 0;
    LogInfo(L"report GA user option:%d", choices.optIn);
    if (fromWindow) {
        run_.useExtension = CheckBoxState(hwnd_, IDC_FILE_ASSOCIATION);
        run_.desktopShortcutsForAll = CheckBoxState(hwnd_, IDC_DESKTOP_SHORTCUTS) != 0;
    }
    choices.useExtension = run_.useExtension;
    choices.fileAssociationBox = CheckBoxState(hwnd_, IDC_FILE_ASSOCIATION);

    ApplySharedChoices(choices, !fromWindow, policy_.hubWorker);

    if (choices.optInStored) {
        ::CheckDlgButton(hwnd_, IDC_STATISTICS_OPT_IN, choices.optIn != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    run_.useExtension = choices.useExtension;

    ::ShowWindow(::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON), SW_HIDE);
    return choices.optIn;
}

void CMainDlg::ShowProgressForStart(int optIn) {
    // The opt-in and the automatic-update choice (always 0) travel with the start event.
    const std::string choices = "&cd6=" + std::to_string(optIn) + "&cd5=0";
    switch (view_.pages.state().page) {
        case PageId::InstallWelcome: {
            run_.statistics.Event("installNow", choices);
            ShowProgressPage();
            wchar_t typed[kLongestTypedFolder] = {};
            ::GetDlgItemTextW(hwnd_, IDC_INSTALL_FOLDER, typed, kLongestTypedFolder);
            run_.installFolder = typed;
            if (!FolderExists(run_.installFolder)) LogDebug(L"custom install path:%s not exist!", run_.installFolder.c_str());
            break;
        }
        case PageId::UpdateWelcome:
            run_.statistics.Event("updateNow", choices);
            ShowProgressPage();
            break;
        case PageId::UninstallWelcome: ShowProgressPage(); break;
        default: break;
    }
}

void CMainDlg::StopWithMessage(unsigned int textId) {
    ::MessageBoxW(hwnd_, LoadResourceText(textId).c_str(), L"Orva Installer", MB_OK);
}

}  // namespace orva
