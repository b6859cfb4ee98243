/*
 * Turns install and uninstall descriptions into action lists for the flow driver.
 * BuildActionsFromHub parses the description into items and routes each item by its uninstall id
 * to PlanRuntime, PlanDotNet or PlanProduct. These append the actions the item needs and return
 * false on a missing key, which replaces the whole plan with a lone configuration-error action.
 * BuildUninstallActions makes one uninstall action per parsed item. PlanContext's daemon flag
 * decides whether satisfied steps are still listed and whether a finish action ends the list.
 */
#include "config/hub_actions.h"

#include "base/installer_log.h"
#include "base/outside_text.h"
#include "config/action_description.h"
#include "config/item_builders.h"
#include "config/item_values.h"
#include "config/required_keys.h"
#include "config/runtime_checks.h"
#include "config/runtime_presence.h"

namespace orva {

namespace {

constexpr wchar_t kHubDisplayName[] = L"Orva Hub";

// A failed plan is exactly this one action; nothing planned before the failure survives.
ActionList ConfigurationError() {
    ActionList failed;
    failed.push_back(MakeAction(kActionConfigurationError));
    return failed;
}

// Takes the list by value so its actions can be moved rather than copied.
void Append(ActionList& list, ActionList more) {
    for (Action& action : more) list.push_back(std::move(action));
}

// The runtime is planned when missing; in worker mode also when present, marked satisfied, so
// that the hub hears of every step it asked for.
bool PlanRuntime(const ItemMap& item, bool x86, const PlanContext& context, ActionList& actions) {
    const std::wstring uninstallId = ItemValue(item, L"uninstallid");
    if (!HasRequiredKeys(item, RuntimeRequiredKeys())) {
        LogError(L"parse ini item :%s error", uninstallId.c_str());
        LogMissingEssentials(item, RuntimeRequiredKeys());
        return false;
    }
    if (!HasPlainFileName(item, context)) return false;
    const RuntimePresence presence = CheckRuntimePresence(item, x86);
    if (presence.missing) {
        // The repair parameter found by the presence check travels into the action; false leaves
        // the step unsatisfied, so it will run.
        Append(actions, GetPreRequestActon(item, presence.repairParameter, false, context));
    } else if (context.daemon) {
        Append(actions, GetPreRequestActon(item, std::wstring(), true, context));
    }
    return true;
}

// The hub's .NET items need not carry "minversion"; without it the minimum is 0, so any
// readable "Release" counts as present (the same as a minimum that is not a number).
bool PlanDotNet(const ItemMap& item, const PlanContext& context, ActionList& actions) {
    if (!HasRequiredKeys(item, HubDotNetRequiredKeys())) {
        LogError(L"parse ini item :%s", ItemValue(item, L"uninstallid").c_str());
        LogMissingEssentials(item, HubDotNetRequiredKeys());
        return false;
    }
    if (!HasPlainFileName(item, context)) return false;
    if (!CheckDotNetRelease(ItemValue(item, L"checkreg"), ItemValue(item, L"minversion"))) {
        Append(actions, GetPreRequestActon(item, std::wstring(), false, context));
    } else if (context.daemon) {
        Append(actions, GetPreRequestActon(item, std::wstring(), true, context));
    }
    return true;
}

bool PlanProduct(const ItemMap& item, const PlanContext& context, ActionList& actions) {
    if (!HasRequiredKeys(item, ProductRequiredKeys())) {
        LogMissingEssentials(item, ProductRequiredKeys());
        return false;
    }
    if (!HasPlainFileName(item, context)) return false;
    const std::wstring fileName = ItemValue(item, L"filename");
    // A file that is neither a setup program nor a zip adds nothing, yet the item still counts as
    // planned.
    if (IsSetupProgramFile(fileName)) {
        Append(actions, GetMSIAction(item, context));
    } else if (IsZipFile(fileName)) {
        Append(actions, GetUnzipAction(item, context));
        // A new installer package in worker mode: the hub wants the installed copy to take over.
        const std::wstring uninstallId = ItemValue(item, L"uninstallid");
        // The restart action comes directly after that package's unzip actions.
        if (context.daemon && (uninstallId == L"0" || uninstallId == L"OrvaInstaller")) {
            actions.push_back(MakeAction(kActionRestartInstaller));
        }
    }
    return true;
}

// An uninstall id names the product's key under the system's Uninstall key, which the removal
// deletes with everything below it; a "\" in it would reach another key.
bool IsUsableUninstallId(const std::wstring& id) { return IsRegistryKeyName(id); }

}  // namespace

ActionList BuildActionsFromHub(const std::wstring& description, const PlanContext& context) {
    ActionList actions;
    bool hubPresent = false;
    for (const ItemMap& item : ParseActionDescription(description, DescriptionMode::Install)) {
        const std::wstring uninstallId = ItemValue(item, L"uninstallid");
        bool planned = true;
        if (uninstallId == L"vcredist" || uninstallId == L"vcredist64") {
            const bool x64 = uninstallId == L"vcredist64";
            // On 32-bit Windows a "vcredist64" item is skipped without error and never counts
            // toward the hub being present.
            if (x64 && !context.is64BitWindows) continue;
            // The second argument is !x64, so "vcredist" is checked as the 32-bit runtime.
            planned = PlanRuntime(item, !x64, context, actions);
        } else if (uninstallId == L"dotnet") {
            planned = PlanDotNet(item, context, actions);
        } else {
            planned = PlanProduct(item, context, actions);
        }
        // The first item that fails discards the actions of every earlier item.
        if (!planned) return ConfigurationError();
        if (HasKey(item, L"displayname") && ItemValue(item, L"displayname") == kHubDisplayName) hubPresent = true;
    }
    // Outside worker mode a finish is always appended; in worker mode only when a planned item's
    // displayname is exactly "Orva Hub".
    if (!context.daemon || hubPresent) actions.push_back(MakeAction(kActionFinish));
    return actions;
}

ActionList BuildUninstallActions(const std::wstring& description, const PlanContext& context) {
    ActionList actions;
    for (const ItemMap& item : ParseActionDescription(description, DescriptionMode::Uninstall)) {
        const std::wstring uninstallId = ItemValue(item, L"uninstallid");
        // In silent mode an unusable id is dropped and the remaining items are still planned;
        // otherwise the whole description yields only the configuration error.
        if (!IsUsableUninstallId(uninstallId)) {
            if (context.silent) continue;
            if (uninstallId.empty()) {
                LogError(L"essencial elements uninstallid missing");
            } else {
                LogError(L"invalid uninstallid: %s", uninstallId.c_str());
            }
            return ConfigurationError();
        }
        Action uninstall = MakeAction(kActionUninstall);
        uninstall.id = ItemValue(item, L"id");
        uninstall.install_data.uninstallId = uninstallId;
        // The uninstall id doubles as the display name shown for the step.
        uninstall.install_data.DisplayName = uninstallId;
        uninstall.install_data.ProgressTimerMs = 200;
        actions.push_back(std::move(uninstall));
    }
    // Unlike the install path, worker mode never gets a finish action here.
    if (!context.daemon) actions.push_back(MakeAction(kActionFinish));
    return actions;
}

}  // namespace orva
