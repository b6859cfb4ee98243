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

void CMainDlg::BuildList() {
    const std::wstring& product = Options().targetProduct;
    const PlanContext context = SystemPlanContext(localConfigFolder, workFolder);
    if (policy_.planSource == PlanSource::UninstallDescription) {
        run.actionList = BuildUninstallActions(product, context);
    } else if (policy_.planSource == PlanSource::HubDescription) {
        run.actionList = BuildActionsFromHub(product, context);
    } else {
        if (iniPath.empty()) return;
        run.actionList = BuildActionsFromIni(iniPath, context, setupValues, installFolder);
        if (progressMode == kProgressPageWithoutCaptions) ShowSuiteProgressCaptions();
    }

    int index = 0;
    for (const Action& action : run.actionList) {
        LogDebug(L"current step:%d id:%s type:%d ", index++, action.id.c_str(), action.type);
        LogActionData(action, kDownloadDump, kInstallDump);
    }
    run.installStepTotal = CountInstallSteps(run.actionList);
    Continue();
}

void CMainDlg::ShowSuiteProgressCaptions() {
    std::wstring title = LoadResourceText(IDS_PROGRESS_CAPTION);
    ReplaceAll(title, L"[PRODUCTNAME]", setupValues.productName);
    std::wstring text = LoadResourceText(IDS_PLEASE_WAIT_TEXT);
    ReplaceAll(text, L"[PRODUCTNAME]", setupValues.productName);
    pages.SetProgressCaptions(title, text);
    progressMode = kProgressInstalling;
}

void CMainDlg::Continue() {
    if (hwnd_ == nullptr || !::IsWindow(hwnd_)) return;
    if (run.actionList.empty()) {
        run.stepBusy = false;
        EndWorkerWithoutHub();
        return;
    }
    // A worker whose hub is gone finishes the step it is in and takes no further one.
    if (HubGone() && run.currentAction.type != kActionFinish && run.actionList.front().type != kActionFinish) {
        LogInfo(L"The hub window is gone: the worker drops the actions left and ends.");
        run.stepBusy = false;
        CloseAndQuit(0);
        return;
    }
    run.stepBusy = true;
    run.currentAction = run.actionList.front();
    LogDebug(L"Start Install Action");
    LogActionData(run.currentAction, kInternalDownloadDump, kInternalInstallDump);
    if (const UINT message = StepMessageFor(run.currentAction.type)) ::PostMessageW(hwnd_, message, 0, 0);
}

void CMainDlg::TakeCurrentAction() {
    if (run.actionList.empty()) return;
    run.currentAction = run.actionList.front();
    run.actionList.pop_front();
}

void CMainDlg::SetProgress(int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    HWND bar = ::GetDlgItem(hwnd_, IDC_PROGRESS_BAR);
    if (static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0)) == percent) return;
    ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    wchar_t text[16];
    std::swprintf(text, 16, L"%d%%", percent);
    ::SetDlgItemTextW(hwnd_, IDC_PERCENT_TEXT, text);
}

std::wstring CMainDlg::StepCounterText(StepKind kind, const std::wstring& caption,
                                       const std::wstring& displayName) const {
    const int remaining = CountInstallSteps(run.actionList);
    // A download's own install action is still in the list; an installation's is already taken off.
    const int total = run.installStepTotal;
    const int number = kind == StepKind::Download ? total - remaining + 1 : total - remaining;
    std::wstring name = caption;
    ReplaceAll(name, L"[PRODUCTNAME]", displayName);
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
    std::wstring product = setupValues.productName;
    if (product.empty()) {
        product = run.currentAction.download_data.DisplayName.empty() ? run.currentAction.install_data.DisplayName
                                                                   : run.currentAction.download_data.DisplayName;
    }
    std::wstring text = LoadResourceText(IDS_INSTALL_FAILED);
    ReplaceAll(text, L"[PRODUCTNAME]", product);
    texts.text = text + LoadResourceText(IDS_ONLINE_FAQ_LINK);
    pages.ShowError(texts);
    // The span opens the maker's support pages.
    controls.mainText.SetTarget(Settings().redirectOrigin + L"/en/support/solutions");
    // Nobody is there to read the page: the run ends on it.
    if (!policy_.asksUser) CloseAndQuit(0);
}

void CMainDlg::OnSettingsIniReady() {
    LogDebug(L"Download Succ - ini file for settings.\r\n");
    settingsIniReady = 1;
    if (settingsButtonMode) {
        HWND button = ::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON);
        ::EnableWindow(button, TRUE);
        ::InvalidateRect(button, nullptr, TRUE);
    }
}

void CMainDlg::OnCloseCountdownTick() {
    if (run.closeCountdown <= 0) {
        ::KillTimer(hwnd_, kCloseCountdownTimer);
        CloseAndQuit(0);
        return;
    }
    --run.closeCountdown;
    ShowCloseCountdown();
}

void CMainDlg::ShowCloseCountdown() {
    std::wstring text = LoadResourceText(IDS_CLOSE_COUNTDOWN);
    ReplaceAll(text, L"[30]", std::to_wstring(run.closeCountdown));
    pages.ShowCountdown(text);
}

}  // namespace orva
