// The "registertype" section: file associations through the command processor's ftype and assoc.
#include "base/installer_log.h"
#include "package/package_config.h"
#include "package/package_config_actions.h"
#include "package/package_config_items.h"

namespace orva {

// For each item with at least one extension, install points every extension's file type at the
// quoted program path, and uninstall clears both the type and the extension association.
void handleRegisterType(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables) {
    const nlohmann::json* items = ConfigSection(document, "registertype");
    if (items == nullptr) return;
    LogInfo(L"start to work on handleRegisterType");

    for (const nlohmann::json& item : *items) {
        // Extensions are taken as written, without variable expansion, and an item that lists none
        // is skipped.
        const std::vector<std::wstring> extensions = ItemTextList(item, "extensions", variables, false);
        if (extensions.empty()) continue;
        const std::wstring prekey = ItemText(item, "prekey", variables);
        const std::wstring postkey = ItemText(item, "postkey", variables);
        const std::wstring program = ItemText(item, "path", variables);
        for (const std::wstring& extension : extensions) {
            // With prekey "Orva", extension ".txt" and postkey "1" the type is "Orva.txt.1"; an
            // empty prekey and postkey still give ".txt.".
            const std::wstring type = prekey + extension + L"." + postkey;
            if (uninstall) {
                // Uninstall clears the type and then the extension by giving each an empty right
                // side.
                RunCmd(L"ftype " + type + L"=", false);
                RunCmd(L"assoc " + extension + L"=", false);
            } else {
                // The "%1" is left for the shell to fill with the opened file's path.
                RunCmd(L"ftype " + type + L"=\"" + program + L"\" \"%1\"", false);
                RunCmd(L"assoc " + extension + L"=\"" + type + L"\"", false);
            }
        }
    }
}

}  // namespace orva
