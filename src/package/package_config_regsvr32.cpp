// The "regsvr32" section: COM servers registered on install, unregistered (and optionally
// deleted) on uninstall.
#include "base/installer_log.h"
#include "config/system_checks.h"
#include "base/file_utils.h"
#include "package/package_config.h"
#include "package/package_config_actions.h"
#include "package/package_config_items.h"

namespace orva {

void handleRegsvr32(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables) {
    const nlohmann::json* items = ConfigSection(document, "regsvr32");
    if (items == nullptr) return;
    LogInfo(L"start to work on handleRegsvr32");

    for (const nlohmann::json& item : *items) {
        const std::wstring path = ItemText(item, "path", variables);
        if (path.empty()) {
            LogInfo(L"find one invalid regsvr32 item, no path");
            continue;
        }
        if (ItemBool(item, "64bitosonly") && !IsWow64()) continue;
        // A server whose file is deleted next is unregistered first: regsvr32 must have loaded
        // and unloaded it before the file goes, or its registration would stay behind.
        const bool removeFile = uninstall && ItemBool(item, "removefile");
        if (!RegisterServer(path, uninstall, removeFile ? kUnregisterBeforeDeleteWaitMs : 0)) {
            LogInfo(L"failed to regsvr32 %s, install: %d", path.c_str(), uninstall ? 0 : 1);
        }
        if (!removeFile) continue;
        DeleteFileForce(path);
        if (FileExists(path) && ItemBool(item, "restartexplorer") && !RestartExplorer()) break;
    }
}

}  // namespace orva
