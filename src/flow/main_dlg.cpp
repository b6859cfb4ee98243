/*
 * Starts, routes and ends the main installer window. OnInitDialog reads the run policy and options
 * into run_, creates the work folder, starts GDI+, attaches the transfers and view parts, shows
 * the first page, and either queues the background work or starts it at once. HandleMessage then
 * sends every window, timer and private step message to its handler. OnDestroy unhooks the loop,
 * kills timers, shuts GDI+ down, waits a bounded time for the outcome report and closes the log.
 * Workers only post messages, so every handler here runs on the window's thread.
 */
#include "flow/main_dlg.h"

#include <windows.h>
#include <gdiplus.h>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "config/product_selection.h"
#include "flow/main_dlg_messages.h"
#include "flow/launch_application.h"
#include "flow/retry_settings.h"
#include "flow/run_exit_code.h"
#include "flow/system_report.h"
#include "base/file_utils.h"
#include "base/library_function.h"
#include "base/text_utils.h"
#include "config/uninstall_registry.h"
#include "ui/link_opener.h"
#include "res/resource.h"
#include "telemetry/analytics_tracker.h"
#include "telemetry/usage_statistics.h"
#include "ui/dialog_proc.h"

namespace orva {

namespace {

constexpr wchar_t kWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;

// How long the end of a run waits for the outcome report.
constexpr DWORD kOutcomeReportWaitMs = 5000;

// Lets the hub's WM_COPYDATA through UIPI; the function exists from Windows 7 on.
void AllowCopyDataFromLowerIntegrity(HWND hwnd) {
    using ChangeFilterFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
    // Looked up by name at run time rather than linked, so the program still loads where user32
    // lacks it; then nothing changes and UIPI keeps refusing WM_COPYDATA from lower-integrity
    // senders.
    auto change = LibraryFunction<ChangeFilterFn>(::GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx");
    if (change != nullptr) change(hwnd, WM_COPYDATA, 1 /* MSGFLT_ALLOW */, nullptr);
}

// The digest a StartFileDigest thread posted: the window owns it from here on.
std::unique_ptr<CMd5> TakeDigest(LPARAM lParam) { return std::unique_ptr<CMd5>(reinterpret_cast<CMd5*>(lParam)); }

}  // namespace

// Must run before anything reads policy_: OnInitDialog calls it first, since the hub filter,
// window visibility, settings-button mode and start button all depend on it.
void CMainDlg::ReadRunPolicy() { policy_ = RunPolicyFor(Options()); }

int CMainDlg::ExitCode(int quitValue) const {
    return RunExitCode(run_.End(quitValue));
}

// Starts from the machine's context and the work folder, then overrides it with the run's own
// choices; selection points into run_, so the context is usable only while this window object
// lives.
PlanContext CMainDlg::RunPlanContext(const std::wstring& localConfigFolder) const {
    PlanContext context = SystemPlanContext(localConfigFolder, run_.workFolder);
    context.desktopShortcutsForAll = run_.desktopShortcutsForAll;
    context.selection = &run_.selection;
    return context;
}

// CreateDialogParamW hands `this` to DialogProc as the lParam of WM_INITDIALOG.
HWND CMainDlg::Create() {
    return ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAINDLG), nullptr, DialogProc,
                                reinterpret_cast<LPARAM>(this));
}

// IsDialogMessageW gives the modeless dialog its Tab, Enter and Esc handling, Esc arriving as
// IDCANCEL; before hwnd_ is set nothing is filtered.
BOOL CMainDlg::PreTranslateMessage(MSG* msg) { return hwnd_ != nullptr && ::IsDialogMessageW(hwnd_, msg); }

BOOL CMainDlg::OnIdle() { return FALSE; }

// Reached either from the one-shot kBackgroundWorkTimer or directly from OnInitDialog; the flag
// makes any second call do nothing. fetchesRetrySettings must already be set, which OnInitDialog
// does before either path.
void CMainDlg::StartBackgroundWork() {
    if (run_.backgroundWorkStarted) return;
    run_.backgroundWorkStarted = true;
    StartSystemReport();
    if (run_.fetchesRetrySettings) StartGeneralSettingsFetch();
}

INT_PTR CALLBACK CMainDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return RouteDialogMessage(hwnd, message, wParam, lParam, &CMainDlg::hwnd_, &CMainDlg::HandleMessage);
}

// The message map: every message the window handles, and where its handler lives.
INT_PTR CMainDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A dialog procedure returns TRUE for handled and FALSE to leave the message to the dialog
    // manager; a value the sender must see goes through DWLP_MSGRESULT, except for
    // WM_CTLCOLORSTATIC, whose return value is the brush itself.
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return FALSE;  // focus is placed by the start-up itself
        case WM_DESTROY: OnDestroy(); return TRUE;
        case WM_COMMAND:
            // Only a selection change acts on the language; the combo's other notifications are
            // still reported as handled.
            if (LOWORD(wParam) == IDC_LANGUAGE_COMBO) {
                if (HIWORD(wParam) == CBN_SELCHANGE) OnLanguageChanged();
                return TRUE;
            }
            return HandleCommand(LOWORD(wParam)) ? TRUE : FALSE;
        case WM_TIMER: HandleTimer(wParam); return TRUE;
        case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        // The background is painted here, in the welcome variant while InstallWelcome shows; the
        // result 1 tells the system it is erased, so the default erase does not paint over it.
        case WM_ERASEBKGND:
            view_.settings.PaintBackground(reinterpret_cast<HDC>(wParam), view_.pages.state().page == PageId::InstallWelcome);
            ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 1);
            return TRUE;
        case WM_PAINT: OnPaint(); return TRUE;
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<INT_PTR>(
                view_.settings.ColourStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
        // The hub gets the handler's value as the return of its SendMessage, which is why it goes
        // through DWLP_MSGRESULT.
        case WM_COPYDATA:
            ::SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT,
                                OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam)));
            return TRUE;

        // Steps posted by the driver and by workers; wParam and lParam carry a status, exit code,
        // percent or pointer, as each case casts them.
        case WM_STEP_BUILD_LIST: BuildList(); return TRUE;
        case WM_STEP_ERROR_PAGE: OnErrorPageStep(); return TRUE;
        case WM_STEP_REPORT: OnReportStep(); return TRUE;
        case WM_REPORT_PACKED: OnReportPacked(lParam); return TRUE;
        case WM_REPORT_SENT: OnReportEnded(true); return TRUE;
        case WM_REPORT_FAILED: OnReportEnded(false); return TRUE;
        case WM_SETTINGS_INI_READY: OnSettingsIniReady(); return TRUE;
        case WM_SET_PROGRESS: SetProgress(static_cast<int>(wParam)); return TRUE;

        case WM_STEP_DOWNLOAD_INI: OnDownloadIniStep(); return TRUE;
        case WM_STEP_DOWNLOAD: OnDownloadStep(); return TRUE;
        case WM_DOWNLOAD_SUCCEEDED: OnDownloadSucceeded(); return TRUE;
        // TakeDigest gives each handler ownership of the posted CMd5, so it is freed whenever the
        // handler lets it go.
        case WM_CACHED_DIGEST: OnCachedDigest(TakeDigest(lParam)); return TRUE;
        case WM_DOWNLOAD_DIGEST: OnDownloadDigest(TakeDigest(lParam)); return TRUE;
        case WM_STANDIN_DIGEST: OnStandInDigest(TakeDigest(lParam)); return TRUE;
        case WM_DOWNLOAD_FAILED: OnDownloadFailed(static_cast<int>(wParam)); return TRUE;
        case WM_INI_DOWNLOAD_FAILED: OnIniDownloadFailed(static_cast<int>(wParam)); return TRUE;

        case WM_STEP_INSTALL: OnInstallStep(); return TRUE;
        case WM_STEP_UNINSTALL: OnUninstallStep(); return TRUE;
        case WM_INSTALL_COMPLETE:
            OnInstallComplete(static_cast<int>(wParam), static_cast<int>(lParam));
            return TRUE;
        case WM_STEP_RESTART_INSTALLER: OnRestartInstallerStep(); return TRUE;
        case WM_STEP_FINISHED: OnFinishedStep(); return TRUE;

        // All self-update messages share one handler, which reads the raw parameters by message.
        case WM_SELFUPDATE_RUN:
        case WM_SELFUPDATE_DOWNLOADED:
        case WM_SELFUPDATE_DOWNLOAD_FAILED:
        case WM_SELFUPDATE_CHECK_FAILED:
        case WM_SELFUPDATE_CHECK_DONE: OnSelfUpdateMessage(message, wParam, lParam); return TRUE;

        case WM_DRAG_WINDOW:
        case WM_LBUTTONDOWN:
            // The window has no caption: dragging anywhere on it moves it.
            ::ReleaseCapture();
            ::SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
            return TRUE;
        // Anything unhandled gets the dialog manager's default processing.
        default: return FALSE;
    }
}

// False for an id it does not know, which HandleMessage passes on as not handled.
bool CMainDlg::HandleCommand(int id) {
    switch (id) {
        // Esc and the close button end in the same cancel path.
        case IDCANCEL:
        case IDC_CLOSE_BUTTON: OnCancel(); return true;
        case IDC_INSTALL_BUTTON: StartInstallation(); return true;
        // The start-app control and the finish button share one action.
        case IDC_START_APP:
        case IDC_FINISH_BUTTON: OnFinishButton(); return true;
        case IDC_MINIMIZE_BUTTON: ::ShowWindow(hwnd_, SW_MINIMIZE); return true;
        case IDC_CUSTOMIZE_BUTTON:
            // Also posted by a start that stopped for lack of space, so that the folder can be changed.
            if (run_.progressMode == kProgressIdle) ToggleSettingsArea(true);
            return true;
        case IDC_BROWSE_FOLDER: OnBrowseFolder(); return true;
        case IDC_SETTINGS_BUTTON: OnInstallationSettings(); return true;
        case IDC_EULA_ACCEPT:
        case IDC_STATISTICS_OPT_IN:
        case IDC_FILE_ASSOCIATION:
        case IDC_DESKTOP_SHORTCUTS: OnCheckBoxClicked(id); return true;
        case IDC_LEARN_MORE: OnLearnMore(); return true;
        default: return false;
    }
}

void CMainDlg::HandleTimer(UINT_PTR id) {
    switch (id) {
        case kTransferTimer: OnTransferTick(); break;
        case kInstallProgressTimer: OnInstallProgressTick(); break;
        case kProgressFillTimer: OnProgressFillTick(); break;
        case kCloseCountdownTimer: OnCloseCountdownTick(); break;
        case kRetryCountdownTimer: OnRetryCountdownTick(); break;
        case kHubWatchTimer: OnHubWatchTick(); break;
        // Killed first: a Windows timer repeats until killed, and this one must start the work
        // only once.
        case kBackgroundWorkTimer:
            ::KillTimer(hwnd_, kBackgroundWorkTimer);
            StartBackgroundWork();
            break;
        default: break;
    }
}

// The order matters: the policy is read before anything consults it, the work folder exists before
// the log opens in it, fetchesRetrySettings is set before background work may start, and GDI+
// starts before the window is shown and painted.
void CMainDlg::OnInitDialog() {
    const InstallerOptions& options = Options();
    ReadRunPolicy();
    run_.selection = Selection();
    run_.useExtension = options.useExtension;
    run_.desktopShortcutsForAll = options.desktopShortcutsForAll != 0;

    if (policy_.hubWorker) AllowCopyDataFromLowerIntegrity(hwnd_);

    run_.localConfigFolder = PathJoin(GetExeFolder(), L"OrvaInstaller");
    run_.workFolder = WorkFolderPath(options.installerId);
    N_CreateFolder(run_.workFolder);

    // A configuration path already set is kept; only an empty one is searched for in the local
    // folder.
    if (run_.iniPath.empty()) run_.iniPath = FindLocalConfiguration();
    const bool hasLocalConfiguration = !run_.iniPath.empty();

    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplusInput, nullptr);
    if (CMessageLoop* loop = Module().GetMessageLoop()) {
        loop->AddMessageFilter(this);
        loop->AddIdleHandler(this);
    }

    // The flow state starts clean: no plan, no current action, idle progress, no retries and no
    // restart pending.
    run_.actionList.clear();
    run_.currentAction = Action();
    run_.stepBusy = false;
    run_.installStepTotal = 0;
    run_.retryCount = 0;
    run_.lastStepSucceeded = false;
    run_.restartRequired = false;
    run_.progressMode = kProgressIdle;
    run_.settingsIniReady = 0;
    run_.settingsButtonMode = policy_.offersSettingsButton ? 1 : 0;

    // Retry settings are fetched only when no local .ini file was found.
    run_.fetchesRetrySettings = !hasLocalConfiguration;
    // A window that shows its first page paints it first; a hidden one, or one whose
    // installation starts at once, has nothing to paint before the work that needs these.
    if (policy_.showsWindow && options.acceptEula != 1) {
        ::SetTimer(hwnd_, kBackgroundWorkTimer, USER_TIMER_MINIMUM, nullptr);
    } else {
        StartBackgroundWork();
    }

    OpenLog(run_.workFolder);

    // The parts are attached once the log is open and before any page is chosen; the unelevated
    // starter is registered so that later launches can use the desktop shell's token.
    transfers_.Attach(hwnd_, &run_.statistics);
    view_.controls.Attach(hwnd_);
    view_.fonts.Apply(hwnd_, view_.controls);
    view_.pages.Attach(hwnd_, &view_.controls, this);
    view_.settings.Attach(hwnd_, &view_.controls);
    SetUnelevatedStarter(&RunUnelevated);
    ::SetWindowTextW(hwnd_, kWindowTitle);

    ChooseDefaultInstallFolder();

    view_.eulaView.Create(hwnd_, IDC_EULA_FRAME, IDC_EULA_VIEW);
    SetUpLanguage();
    ::CheckDlgButton(hwnd_, IDC_STATISTICS_OPT_IN, BST_CHECKED);
    ::CheckDlgButton(hwnd_, IDC_FILE_ASSOCIATION, BST_CHECKED);
    ResetPages();

    // Created if missing, in the 32-bit registry view, and closed when the function returns.
    UniqueHKey orvapack;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kOrvapackKey, 0, nullptr, 0,
                      KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, orvapack.put(), nullptr);

    if (!options.refusedInstallerId.empty()) {
        LogError(L"installer id refused, it cannot be a folder name; the default id is used: %s",
                 options.refusedInstallerId.c_str());
    }
    LogDebug(L"Installer ID:%s  ", options.installerId.c_str());
    LogDebug(L"SilentMode:%d strInstallPath:%s UseExtension:%d", options.silent, options.installPath.c_str(),
             options.useExtension);

    // Posted rather than called, so the installation starts only after WM_INITDIALOG has returned
    // and the window is shown.
    if (options.acceptEula == 1) {
        LogDebug(L"The parameter /accepteula=yes, automatic install");
        ::PostMessageW(hwnd_, WM_COMMAND, IDC_INSTALL_BUTTON, 0);
    }

    ShowMainWindow();

    // A self-update check runs only when asked for and with no local configuration; otherwise, in
    // settings-button mode, the settings button stays disabled while the configuration is fetched
    // for the settings.
    if (options.selfUpdate == 1 && !hasLocalConfiguration) {
        StartSelfUpdateCheck(false);
    } else if (run_.settingsButtonMode) {
        ::EnableWindow(::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON), FALSE);
        FetchInstallerConfiguration(true);
    }

    HWND startButton = ::GetDlgItem(hwnd_, IDC_INSTALL_BUTTON);
    // An uninstallation can start at once; an installation waits with the button disabled until
    // the licence box is checked in OnCheckBoxClicked.
    if (policy_.uninstalls) {
        ::EnableWindow(startButton, TRUE);
        ::SetFocus(startButton);
        ::EnableWindow(::GetDlgItem(hwnd_, IDC_LEARN_MORE), FALSE);
    } else {
        ::CheckDlgButton(hwnd_, IDC_EULA_ACCEPT, BST_UNCHECKED);
        ::EnableWindow(startButton, FALSE);
    }
}

// Returns the first file ending in .ini, in any case, in the order the find functions list them.
// Directories with such names are skipped, and a missing or empty folder gives an empty string.
std::wstring CMainDlg::FindLocalConfiguration() const {
    WIN32_FIND_DATAW found = {};
    UniqueFind search(::FindFirstFileW(PathJoin(run_.localConfigFolder, L"*").c_str(), &found));
    if (!search) return std::wstring();
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && EndsWithNoCase(found.cFileName, L".ini")) {
            return PathJoin(run_.localConfigFolder, found.cFileName);
        }
    } while (::FindNextFileW(search.get(), &found));
    return std::wstring();
}

// For a shown window, a brief topmost then not-topmost raise brings it above the windows already
// open without keeping it above later ones.
void CMainDlg::ShowMainWindow() {
    if (!policy_.showsWindow) {
        // A hidden worker has no taskbar button either.
        const LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
        ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, (exStyle & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
        ::ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    ::ShowWindow(hwnd_, SW_SHOW);
    // In front of the windows open before it (the browser the download came from).
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(hwnd_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Unhooks from the message loop and kills the timers before anything is shut down; the zeroed
// token makes a later call skip GDI+ shutdown.
void CMainDlg::OnDestroy() {
    if (CMessageLoop* loop = Module().GetMessageLoop()) {
        loop->RemoveMessageFilter(this);
        loop->RemoveIdleHandler(this);
    }
    for (UINT_PTR timer :
         {kTransferTimer, kInstallProgressTimer, kProgressFillTimer, kCloseCountdownTimer, kRetryCountdownTimer,
          kBackgroundWorkTimer}) {
        ::KillTimer(hwnd_, timer);
    }
    if (gdiplusToken_ != 0) {
        Gdiplus::GdiplusShutdown(gdiplusToken_);
        gdiplusToken_ = 0;
    }
    // The window is hidden by now; the outcome report gets a bounded time to reach the service,
    // online or not, and its answer still goes into the log.
    run_.statistics.WaitForReport(kOutcomeReportWaitMs);
    // The tracker stops only after the wait has ended, whether the report arrived or the time ran
    // out.
    run_.statistics.tracker.stopped = true;
    CloseLog();
    // Set last, once everything above is released.
    run_.windowDestroyed = true;
}

}  // namespace orva
