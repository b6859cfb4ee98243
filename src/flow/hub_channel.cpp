// The hub's command channel (codes in hub_protocol.h, texts in hub_messages.h). In worker mode
// the hub's WM_COPYDATA commands append actions to the plan; every step answers the hub window
// through ReplyToHub. Only the process that owns the hub window named on the command line is
// heard: any other process could otherwise make the elevated worker download and run setups or
// remove products.
#include <windows.h>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/outside_text.h"
#include "config/hub_actions.h"
#include "config/plan_context.h"
#include "flow/channel_limits.h"
#include "flow/hub_messages.h"
#include "flow/main_dlg.h"

namespace orva {

namespace {

// How long one reply may wait for the hub's window procedure. A hub that has stopped taking
// messages is not waited for at all (SMTO_ABORTIFHUNG).
constexpr UINT kHubReplyTimeoutMs = 5000;

// The largest command payload taken: descriptions of the whole suite stay far below it.
constexpr DWORD kLargestHubPayload = 256 * 1024;

HWND HubWindowHandle() { return reinterpret_cast<HWND>(static_cast<INT_PTR>(HubWindow())); }

DWORD WindowProcess(HWND window) {
    DWORD process = 0;
    if (window != nullptr) ::GetWindowThreadProcessId(window, &process);
    return process;
}

void AppendActions(ActionList& list, ActionList more) {
    for (Action& action : more) list.push_back(std::move(action));
}

}  // namespace

BOOL CMainDlg::OnCopyData(HWND sender, const COPYDATASTRUCT* data) {
    if (!policy_.hubWorker || data == nullptr) return FALSE;
    const DWORD hubProcess = WindowProcess(HubWindowHandle());
    const DWORD senderProcess = WindowProcess(sender);
    if (hubProcess == 0 || senderProcess != hubProcess) {
        LogError(L"hub command %lu refused, it does not come from the hub's process (sender process %lu, hub "
                 L"process %lu)",
                 static_cast<unsigned long>(data->dwData), static_cast<unsigned long>(senderProcess),
                 static_cast<unsigned long>(hubProcess));
        return FALSE;
    }
    // No description comes near this size: a larger payload is refused before it is copied.
    if (data->cbData > kLargestHubPayload) {
        RefuseHubCommand(static_cast<unsigned>(data->dwData),
                         L"its payload of " + std::to_wstring(data->cbData) + L" bytes is larger than a command can be");
        return FALSE;
    }
    const std::optional<std::wstring> payload = DecodeHubPayload(data->lpData, data->cbData);
    if (!payload) LogError(L"hub command %lu: the payload is not UTF-8", static_cast<unsigned long>(data->dwData));
    HandleHubCommand(static_cast<unsigned>(data->dwData), payload.value_or(std::wstring()));
    if (!run_.stepBusy) Continue();
    return FALSE;
}

void CMainDlg::HandleHubCommand(unsigned code, const std::wstring& text) {
    switch (code) {
        case hub::kCommandSettings: {
            const HubSettings settings = ParseHubSettings(text);
            const std::wstring refusal = ChannelSettingsRefusal(settings, CurrentChannelLimits());
            if (!refusal.empty()) {
                RefuseHubCommand(code, refusal);
                return;
            }
            if (settings.installFolder) run_.installFolder = *settings.installFolder;
            if (settings.launchFile) run_.setupValues.launchFile = *settings.launchFile;
            break;
        }
        case hub::kCommandFinish: run_.actionList.push_back(MakeAction(kActionFinish)); break;
        case hub::kCommandInstall:
        case hub::kCommandUninstall: {
            // Nothing beside the executable stands in for a package the channel names.
            const PlanContext context = RunPlanContext(std::wstring());
            ActionList actions;
            if (code == hub::kCommandInstall) {
                LogInfo(L"Install One cmd from Launcher: %s", LoggedText(text).c_str());
                actions = BuildActionsFromHub(text, context);
            } else {
                actions = BuildUninstallActions(text, context);
            }
            // A description with a missing key plans only a configuration error, which would end
            // the worker on the error page: for the hub it is a command that gave nothing to do.
            if (NothingToDo(actions)) {
                if (code == hub::kCommandInstall) LogError(L"Action list from Launcher is empty, command error.");
                ReplyToHub(hub::kReplyEmptyCommand, std::wstring(), 0);
                return;
            }
            const std::wstring refusal = ChannelActionsRefusal(actions, run_.installFolder, CurrentChannelLimits());
            if (!refusal.empty()) {
                RefuseHubCommand(code, refusal);
                return;
            }
            for (const Action& action : actions) run_.installStepTotal += IsCountedInstallStep(action.type) ? 1 : 0;
            AppendActions(run_.actionList, std::move(actions));
            break;
        }
        default: break;
    }
}

void CMainDlg::RefuseHubCommand(unsigned code, const std::wstring& reason) {
    LogError(L"hub command %u refused, %s", code, reason.c_str());
    ReplyToHub(hub::kReplyEmptyCommand, std::wstring(), 0);
}

// With its list done and its hub window gone, a worker would wait for commands for ever. The
// finished page ends the run itself (its start button is on the way).
void CMainDlg::EndWorkerWithoutHub() {
    if (run_.currentAction.type == kActionFinish || !HubGone()) return;
    LogInfo(L"The hub window is gone and no action is left: the worker ends.");
    CloseAndQuit(0);
}

bool CMainDlg::HubGone() const { return policy_.hubWorker && !::IsWindow(HubWindowHandle()); }

void CMainDlg::OnHubWatchTick() {
    if (run_.stepBusy || !HubGone()) return;
    ::KillTimer(hwnd_, kHubWatchTimer);
    EndWorkerWithoutHub();
}

void CMainDlg::ReplyToHub(hub::Reply code, const std::wstring& id, int value) {
    if (!policy_.hubWorker) return;
    HWND hub = HubWindowHandle();
    if (!::IsWindow(hub)) return;
    const std::string text = HubReplyText(code, id, value);
    COPYDATASTRUCT data = {};
    data.dwData = static_cast<ULONG_PTR>(code);
    data.cbData = static_cast<DWORD>(text.size());
    data.lpData = text.empty() ? nullptr : const_cast<char*>(text.data());
    DWORD_PTR result = 0;
    if (::SendMessageTimeoutW(hub, WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd_), reinterpret_cast<LPARAM>(&data),
                              SMTO_NORMAL | SMTO_ABORTIFHUNG, kHubReplyTimeoutMs, &result) == 0) {
        LogError(L"hub reply %d not taken within %u ms (%lu)", static_cast<int>(code), kHubReplyTimeoutMs,
                 static_cast<unsigned long>(::GetLastError()));
    }
}

}  // namespace orva
