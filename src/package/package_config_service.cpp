// The "service" section: Windows services created and started on install, stopped and deleted
// on uninstall, through sc and net.
#include "base/installer_log.h"
#include "package/package_config.h"
#include "package/package_config_actions.h"
#include "package/package_config_items.h"

namespace orva {

// Each item with a service name runs its commands in order. Uninstall stops the service before
// deleting it. Install creates it, sets its display name, start type and description, and starts
// it last.
void handleService(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables) {
    const nlohmann::json* items = ConfigSection(document, "service");
    if (items == nullptr) return;
    LogInfo(L"start to work on handleService");

    for (const nlohmann::json& item : *items) {
        const std::wstring name = ItemText(item, "servicename", variables);
        if (name.empty()) {
            LogInfo(L"find one invalid service item, no name");
            continue;
        }
        if (uninstall) {
            // A failing command does not stop the ones after it.
            RunCmd(L"net stop " + name, true);
            RunCmd(L"sc delete " + name, true);
            continue;
        }
        // sc expects a space after "binPath=", "DisplayName=" and "start=". Item texts that are
        // missing become empty arguments.
        RunCmd(L"sc create " + name + L" binPath= \"" + ItemText(item, "binpath", variables) + L"\"", true);
        RunCmd(L"sc config " + name + L" DisplayName= \"" + ItemText(item, "displayname", variables) + L"\"", true);
        RunCmd(L"sc config " + name + L" start= " + ItemText(item, "starttype", variables), true);
        RunCmd(L"sc description " + name + L" \"" + ItemText(item, "description", variables) + L"\"", true);
        RunCmd(L"net Start " + name, true);
    }
}

}  // namespace orva
