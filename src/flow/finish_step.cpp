// The end of the run: restarting with the installed copy of the installer, the finished page,
// and its start button, which launches the hub or the installed application.
#include <windows.h>

#include <vector>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "flow/launch_application.h"
#include "flow/hub_protocol.h"
#include "flow/main_dlg.h"
#include "base/file_utils.h"
#include "package/uninstall_registration.h"
#include "res/resource.h"
#include "telemetry/usage_statistics.h"
#include "ui/message_dialogs.h"
#include "base/ui_strings.h"
#include "ui/link_opener.h"

namespace orva {

namespace {

// Passed to FindFiles as the search depth for the launch file.
constexpr int kLaunchFileSearchDepth = 6;

// Hands the how-to options of this run on to the launched application.
HubRequest HubRequestFromOptions() {
    const InstallerOptions& options = Options();
    return HubRequest{options.howToAppName, options.howToUsecaseId, options.howToStartApp};
}

}  // namespace

// When this process is not already the installed copy (compared case-insensitively), it starts
// that copy with the same command line and quits. The rest of the plan is dropped so the copy
// takes over. A failed start is only logged, and the plan goes on.
void CMainDlg::OnRestartInstallerStep() {
    TakeCurrentAction();
    const std::wstring own = GetExePath();
    const std::wstring target = PathJoin(GetInstallerProductFolder(), kInstallerCopyName);
    LogDebug(L"Restart OrvaInstaller Start, exitpath: %s, startpath: %s", own.c_str(), target.c_str());
    if (_wcsicmp(own.c_str(), target.c_str()) != 0) {
        // The command line is copied into a writable string because CreateProcessW may write to
        // its command-line buffer.
        std::wstring commandLine = ::GetCommandLineW();
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (::CreateProcessW(target.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &info)) {
            // The handles are wrapped only so they get closed; the new process is not waited for.
            UniqueHandle process(info.hProcess);
            UniqueHandle thread(info.hThread);
            run_.actionList.clear();
            LogDebug(L"Restart OrvaInstaller End");
            CloseAndQuit(0);
        } else {
            LogDebug(L"CreateProcess failed (%d).\n", static_cast<int>(::GetLastError()));
        }
    }
    // After CloseAndQuit, Continue finds the window destroyed and does nothing.
    Continue();
}

// Picks the finished page's texts: uninstall, hub-only and score-marked installers each have their
// own. Other installations choose by launchId between a sign-in text and a plain text naming the
// application.
void CMainDlg::OnFinishedStep() {
    const InstallerOptions& options = Options();
    Statistics().Send();
    TakeCurrentAction();

    PageTexts texts;
    if (policy_.uninstalls) {
        texts.title = TableText(IDS_UNINSTALL_COMPLETE_TITLE);
        texts.text = LoadResourceText(IDS_UNINSTALL_COMPLETE_TEXT);
    } else if (HasHubOnlyMarker(options.installerId)) {
        texts.title = LoadResourceText(IDS_HUB_COMPLETE_TITLE);
        ReplaceAll(texts.title, L"[ORVAHUB]", L"Orva Hub");
        texts.text = LoadResourceText(IDS_HUB_COMPLETE_TEXT);
    } else {
        texts.title = TableText(IDS_INSTALLATION_COMPLETE_TITLE);
        if (HasScoreMarker(options.installerId)) {
            texts.text = LoadResourceText(IDS_INSTALLATION_COMPLETE_TEXT);
        } else if (run_.setupValues.launchId == -1 || run_.setupValues.launchId == 213) {
            texts.text = LoadResourceText(IDS_INSTALLATION_COMPLETE_SIGN_IN);
        } else {
            texts.text = LoadResourceText(IDS_INSTALLATION_COMPLETE_PLAIN);
            ReplaceAll(texts.text, L"[APPNAME]",
                       run_.setupValues.launchName.empty() ? run_.setupValues.productName : run_.setupValues.launchName);
        }
    }
    // "Start" when the button will start an application, else "Close".
    const bool launches = !policy_.uninstalls && (run_.setupValues.launchId > 0 || !run_.setupValues.launchFile.empty());
    texts.button = TableText(launches ? IDS_START : IDS_CLOSE);
    view_.pages.ShowCompleted(texts);
    OfferBenchmarkLink();
    // Only an uninstallation closes by itself; after an installation the window waits for its button.
    if (policy_.uninstalls) {
        run_.closeCountdown = kCloseCountdownSeconds;
        ShowCloseCountdown();
        ::SetTimer(hwnd_, kCloseCountdownTimer, 1000, nullptr);
    }
    // Nobody is there to press the button: the run presses it itself.
    if (!policy_.asksUser) ::PostMessageW(hwnd_, WM_COMMAND, IDC_FINISH_BUTTON, 0);

    LogDebug(L"All finished.\r\n");
    Continue();
}

// A launchId that resolves to an existing file wins. Otherwise the launch file name is searched in
// the installed common folder, or in the chosen install folder when that is missing, and the
// newest match by creation time starts. With no match, nothing is launched.
void CMainDlg::LaunchInstalledApplication() {
    if (run_.setupValues.launchId > 0) {
        const std::wstring path = GetApplicationPathByLaunchId(run_.setupValues.launchId);
        LogDebug(L"Get application path by launchid : %s", path.c_str());
        if (FileExists(path)) {
            LaunchApplication(path, HubRequestFromOptions());
            return;
        }
    }
    if (run_.setupValues.launchFile.empty()) return;

    const std::wstring installed = GetInstallLocation(L"Orva Common");
    LogDebug(L"Installed path: %s, customInstallFolder: %s", installed.c_str(), run_.installFolder.c_str());
    const std::wstring folder = FolderExists(installed) ? installed : run_.installFolder;
    std::vector<std::wstring> found;
    FindFiles(folder, run_.setupValues.launchFile, kLaunchFileSearchDepth, found, false, false);
    if (found.empty()) return;
    const std::wstring path = NewestByCreationTime(found);
    LogDebug(L"Launch application path is : %s", path.c_str());
    LaunchApplication(path, HubRequestFromOptions());
}

void CMainDlg::OnFinishButton() {
    ReplyToHub(hub::kReplyStartPressed, std::wstring(), 0);
    // A restart accepted here replaces both the launch and the end page.
    if (run_.restartRequired && policy_.asksUser && AskRestartNow(hwnd_)) {
        RestartWindows();
        CloseAndQuit(0);
        return;
    }
    LaunchInstalledApplication();

    if (policy_.opensPagesAtEnd) {
        const std::wstring link = PageToOpenOnClose();
        if (!link.empty()) OpenLink(hwnd_, link);
    }
    CloseAndQuit(0);
}

}  // namespace orva
