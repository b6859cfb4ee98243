// The command phases: "beforeinstall", "afterinstall", "beforeuninstall", "afteruninstall".
#include "base/installer_log.h"
#include "base/file_utils.h"
#include "package/package_config.h"
#include "package/package_config_actions.h"
#include "package/package_config_items.h"
#include "base/text_utils.h"

namespace orva {

namespace {

// A folder path removes the whole tree. Any other path, including one that does not exist, goes to
// DeleteFileForce.
void RemoveFiles(const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths) {
        if (FolderExists(path)) {
            DeleteTree(path);
        } else {
            DeleteFileForce(path);
        }
    }
}

// Missing files are skipped silently. RegisterServer's default wait of 0 means no waiting, and
// only start failures are logged.
void RegisterExistingServers(const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths) {
        if (FileExists(path) && !RegisterServer(path, false)) LogInfo(L"failed to regsvr32 %s", path.c_str());
    }
}

}  // namespace

void handleBeforeOrAfterCmds(const nlohmann::json& document, const std::string& phase, bool,
                             const ConfigVariables& variables) {
    // A missing or non-array phase returns before anything is logged.
    const nlohmann::json* items = ConfigSection(document, phase.c_str());
    if (items == nullptr) return;
    LogInfo(L"start to work on handleBeforeOrAfterCmds, keyName: %s", Utf8ToWide(phase).c_str());

    for (const nlohmann::json& item : *items) {
        // A missing or non-text name gives an empty text that matches no command, so the item does
        // nothing.
        const std::wstring name = LowerAscii(ItemRawText(item, "name"));
        const std::vector<std::wstring> arguments = ItemTextList(item, "data", variables, true);
        // Arguments are expanded, and empty results are dropped, so an item without a usable
        // argument is skipped.
        if (arguments.empty()) continue;

        if (name == L"taskkill") {
            TerminateProcessesByName(arguments);
        } else if (name == L"fileremove") {
            RemoveFiles(arguments);
        } else if (name == L"regsvr32") {
            RegisterExistingServers(arguments);
        } else if (name == L"uninstallmsi") {
            for (const std::wstring& argument : arguments) UninstallMsi(argument);
        } else if (name == L"cmd") {
            // Each command waits for the previous one to finish, up to RunCmd's limit.
            for (const std::wstring& argument : arguments) RunCmd(argument, true);
        } else if (name == L"checkfrsdk") {
            // todata is read only here and expanded in the same way. A length mismatch is left to
            // CopyFrSdkFiles.
            if (CpuNeedsFrSdkFallback()) CopyFrSdkFiles(arguments, ItemTextList(item, "todata", variables, true));
        }
    }
}

}  // namespace orva
