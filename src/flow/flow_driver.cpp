// The scheduler: builds the plan from its source and walks it one step message at a time.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/settings.h"
#include "config/hub_actions.h"
#include "config/ini_actions.h"
#include "config/plan_context.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "res/resource.h"
#include "base/ui_strings.h"

namespace orva {

namespace {

// Each half of the action is logged only when its UpdateType is set, so an action with neither is
// not logged.
void LogActionData(const Action& action, const wchar_t* downloadFormat, const wchar_t* installFormat) {
    const DownloadData& d = action.download_data;
    if (!d.UpdateType.empty()) {
        LogDebug(downloadFormat, d.UpdateType.c_str(), d.ReleaseNotes.c_str(), d.URL.c_str(), d.DisplayName.c_str(),
                 static_cast<long>(d.ByteSize), d.Name.c_str());
    }
    const InstallData& i = action.install_data;
    if (!i.UpdateType.empty()) {
        LogDebug(installFormat, i.UpdateType.c_str(), i.InstallType, i.Name.c_str(), i.FilePath.c_str(),
                 i.DisplayName.c_str(), i.Upgrade_code.c_str(), i.CommandLineParameter.c_str(),
                 i.InstallFolder.c_str(), i.checkVersionFile.c_str(), i.uninstallId.c_str(), i.version.c_str(),
                 i.preexecfile.c_str());
    }
}

constexpr wchar_t kDownloadDump[] =
    L"----------------download_data-----------------\n UpdateType:%s  ReleaseNotes:%s URL:%s DisplayName:%s "
    L"ByteSize:%ld Name:%s";
constexpr wchar_t kInstallDump[] =
    L"----------------install_data-----------------\n UpdateType:%s  InstallType:%d  Name:%s FilePath:%s "
    L"DisplayName:%s Upgrade_code:%s \n CommandLineParameter:%s InstallFolder:%s checkVersionFile:%s \n "
    L"uninstallId:%s version:%s preexecfile:%s";
constexpr wchar_t kInternalDownloadDump[] =
    L"----------------internal download data-----------------\n UpdateType:%s  ReleaseNotes:%s URL:%s "
    L"DisplayName:%s ByteSize:%ld Name:%s";
constexpr wchar_t kInternalInstallDump[] =
    L"----------------internal install data-----------------\n UpdateType:%s  InstallType:%d  Name:%s "
    L"FilePath:%s DisplayName:%s Upgrade_code:%s \n CommandLineParameter:%s InstallFolder:%s checkVersionFile:%s "
    L"\n uninstallId:%s version:%s preexecfile:%s";

// Maps an action type to the window message whose handler performs it. Unknown types give 0, and
// Continue posts nothing for them.
UINT StepMessageFor(ActionType type) {
    switch (type) {
        case kActionErrorPage: return WM_STEP_ERROR_PAGE;
        case kActionDownloadIni: return WM_STEP_DOWNLOAD_INI;
        case kActionDownloadPrerequisite:
        case kActionDownloadPackage: return WM_STEP_DOWNLOAD;
        case kActionSendReport: return WM_STEP_REPORT;
        case kActionInstallPrerequisite:
        case kActionInstallPackage: return WM_STEP_INSTALL;
        case kActionFinish: return WM_STEP_FINISHED;
        // A configuration error goes through the same handler as a failed configuration download.
        case kActionConfigurationError: return WM_INI_DOWNLOAD_FAILED;
        case kActionUninstall: return WM_STEP_UNINSTALL;
        case kActionRestartInstaller: return WM_STEP_RESTART_INSTALLER;
        default: return 0;
    }
}

int CountInstallSteps(const ActionList& list) {
    int count = 0;
    for (const Action& action : list) count += IsCountedInstallStep(action.type) ? 1 : 0;
    return count;
}

}  // namespace

// The plan comes from the uninstall or hub description, or else from the configuration file.
// Without an iniPath, nothing is built and Continue is not called.
void CMainDlg::BuildList() {
    const std::wstring& product = Options().targetProduct;
    const PlanContext context = RunPlanContext(run_.localConfigFolder);
    if (policy_.planSource == PlanSource::UninstallDescription) {
        run_.actionList = BuildUninstallActions(product, context);
    } else if (policy_.planSource == PlanSource::HubDescription) {
        run_.actionList = BuildActionsFromHub(product, context);
    } else {
        if (run_.iniPath.empty()) return;
        run_.actionList = BuildActionsFromIni(run_.iniPath, context, run_.setupValues, run_.installFolder);
        if (run_.progressMode == kProgressPageWithoutCaptions) ShowSuiteProgressCaptions();
    }

    int index = 0;
    for (const Action& action : run_.actionList) {
        LogDebug(L"current step:%d id:%s type:%d ", index++, action.id.c_str(), action.type);
        LogActionData(action, kDownloadDump, kInstallDump);
    }
    // The total is counted once here, so StepCounterText can number the steps while the list
    // shrinks.
    run_.installStepTotal = CountInstallSteps(run_.actionList);
    Continue();
}

void CMainDlg::ShowSuiteProgressCaptions() {
    std::wstring title = LoadResourceText(IDS_PROGRESS_CAPTION);
    ReplaceAll(title, L"[PRODUCTNAME]", run_.setupValues.productName);
    std::wstring text = LoadResourceText(IDS_PLEASE_WAIT_TEXT);
    ReplaceAll(text, L"[PRODUCTNAME]", run_.setupValues.productName);
    view_.pages.SetProgressCaptions(title, text);
    run_.progressMode = kProgressInstalling;
}

// Continue copies the front action but leaves it in the list. Step handlers take it off with
// TakeCurrentAction.
void CMainDlg::Continue() {
    if (hwnd_ == nullptr || !::IsWindow(hwnd_)) return;
    // An empty plan ends the step loop and hands over to EndWorkerWithoutHub.
    if (run_.actionList.empty()) {
        run_.stepBusy = false;
        EndWorkerWithoutHub();
        return;
    }
    // A worker whose hub is gone finishes the step it is in and takes no further one.
    if (HubGone() && run_.currentAction.type != kActionFinish && run_.actionList.front().type != kActionFinish) {
        LogInfo(L"The hub window is gone: the worker drops the actions left and ends.");
        run_.stepBusy = false;
        CloseAndQuit(0);
        return;
    }
    run_.stepBusy = true;
    run_.currentAction = run_.actionList.front();
    LogDebug(L"Start Install Action");
    LogActionData(run_.currentAction, kInternalDownloadDump, kInternalInstallDump);
    if (const UINT message = StepMessageFor(run_.currentAction.type)) ::PostMessageW(hwnd_, message, 0, 0);
}

void CMainDlg::TakeCurrentAction() {
    // On an empty list, currentAction stays as Continue set it.
    if (run_.actionList.empty()) return;
    run_.currentAction = run_.actionList.front();
    run_.actionList.pop_front();
}

void CMainDlg::SetProgress(int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    HWND bar = ::GetDlgItem(hwnd_, IDC_PROGRESS_BAR);
    // Out-of-range values are clamped first (120 shows 100%), and an unchanged position skips the
    // redraw.
    if (static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0)) == percent) return;
    ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    wchar_t text[16];
    std::swprintf(text, 16, L"%d%%", percent);
    ::SetDlgItemTextW(hwnd_, IDC_PERCENT_TEXT, text);
}

// With 4 counted install steps, downloading the first package leaves all 4 listed (4-4+1 = 1).
// Installing it leaves 3 listed (4-3 = 1), so both steps show (1/4).
std::wstring CMainDlg::StepCounterText(StepKind kind, const std::wstring& caption,
                                       const std::wstring& displayName) const {
    const int remaining = CountInstallSteps(run_.actionList);
    // A download's own install action is still in the list; an installation's is already taken off.
    const int total = run_.installStepTotal;
    const int number = kind == StepKind::Download ? total - remaining + 1 : total - remaining;
    std::wstring name = caption;
    ReplaceAll(name, L"[PRODUCTNAME]", displayName);
    // A single & in a static or button text marks a mnemonic, so it is doubled to display
    // literally.
    ReplaceAll(name, L"&", L"&&");
    wchar_t prefix[64];
    std::swprintf(prefix, 64, L"(%d/%d) ", number, total);
    return prefix + name + (kind == StepKind::Uninstall ? L"" : L"...");
}

void CMainDlg::OnErrorPageStep() {
    PageTexts texts;
    // The page's title repeats its button: "Send report".
    texts.button = TableText(IDS_SEND_REPORT);
    texts.title = texts.button;
    // When the configuration names no product, the failed action's download name is used, then its
    // install name.
    std::wstring product = run_.setupValues.productName;
    if (product.empty()) {
        product = run_.currentAction.download_data.DisplayName.empty() ? run_.currentAction.install_data.DisplayName
                                                                   : run_.currentAction.download_data.DisplayName;
    }
    std::wstring text = LoadResourceText(IDS_INSTALL_FAILED);
    ReplaceAll(text, L"[PRODUCTNAME]", product);
    texts.text = text + LoadResourceText(IDS_ONLINE_FAQ_LINK);
    view_.pages.ShowError(texts);
    // The span opens the maker's support pages.
    view_.controls.mainText.SetTarget(Settings().redirectOrigin + L"/en/support/solutions");
    // Nobody is there to read the page: the run ends on it.
    if (!policy_.asksUser) CloseAndQuit(0);
}

// The settings button is enabled only in settings-button mode; the ready flag is set either way.
void CMainDlg::OnSettingsIniReady() {
    LogDebug(L"Download Succ - ini file for settings.\r\n");
    run_.settingsIniReady = 1;
    if (run_.settingsButtonMode) {
        HWND button = ::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON);
        ::EnableWindow(button, TRUE);
        ::InvalidateRect(button, nullptr, TRUE);
    }
}

// The window closes one tick after the count shows 0, so a countdown from N closes after N+1
// ticks.
void CMainDlg::OnCloseCountdownTick() {
    if (run_.closeCountdown <= 0) {
        ::KillTimer(hwnd_, kCloseCountdownTimer);
        CloseAndQuit(0);
        return;
    }
    --run_.closeCountdown;
    ShowCloseCountdown();
}

void CMainDlg::ShowCloseCountdown() {
    std::wstring text = LoadResourceText(IDS_CLOSE_COUNTDOWN);
    // The "[30]" placeholder is replaced with the current count whatever its value.
    ReplaceAll(text, L"[30]", std::to_wstring(run_.closeCountdown));
    view_.pages.ShowCountdown(text);
}

}  // namespace orva
