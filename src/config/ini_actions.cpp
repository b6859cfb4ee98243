#include "config/ini_actions.h"

#include <algorithm>
#include <set>

#include "base/installer_log.h"
#include "config/ini_file.h"
#include "config/item_builders.h"
#include "config/item_values.h"
#include "config/required_keys.h"
#include "config/runtime_checks.h"
#include "config/runtime_presence.h"
#include "base/file_utils.h"
#include "base/text_utils.h"

namespace orva {

namespace {

ActionList ConfigurationError() {
    ActionList failed;
    failed.push_back(MakeAction(kActionConfigurationError));
    return failed;
}

void Append(ActionList& list, ActionList more) {
    for (Action& action : more) list.push_back(std::move(action));
}

// A section is read whole; one too long to read whole is refused, never planned from a part
// (its last lines may be the "md5" and "size" that verify the package).
bool ReadItem(const IniFile& ini, const std::wstring& section, ItemMap& item) {
    bool complete = true;
    item = ini.ReadSection(section, &complete);
    if (!complete) {
        LogError(L"ini section %s exceeds %d characters, configuration refused", section.c_str(),
                 static_cast<int>(IniFile::kReadLimit));
    }
    return complete;
}

// The value is joined onto the folder as it was before the first parse of this run, not onto
// the result of that parse: the custom-installation listing parses the file before the
// installation parses it again, and a relative value must not be appended twice. A folder that
// was chosen since the last parse becomes the new base.
void ApplyInstallFolder(const ItemMap& setupSection, SetupValues& setup, std::wstring& installFolder) {
    const auto value = setupSection.find(L"installfolder");
    if (value != setupSection.end()) {
        if (setup.installFolderJoined.empty() || installFolder != setup.installFolderJoined) {
            setup.installFolderBase = installFolder;
        }
        installFolder = PathJoin(setup.installFolderBase, value->second);
    }
    installFolder = ToBackslashes(installFolder);
    if (value != setupSection.end()) setup.installFolderJoined = installFolder;
}

void ApplySetupSection(const ItemMap& section, SetupValues& setup, std::wstring& installFolder) {
    if (HasKey(section, L"productionname")) {
        setup.productName = ItemValue(section, L"productionname");
        LogInfo(L"**************Install Product Name :%s *************", setup.productName.c_str());
    }
    ApplyInstallFolder(section, setup, installFolder);
    if (HasKey(section, L"launchfile")) setup.launchFile = ItemValue(section, L"launchfile");
    if (HasKey(section, L"launchid")) {
        const std::wstring text = ItemValue(section, L"launchid");
        std::int32_t id = 0;
        if (ParseInt32(text, id)) {
            setup.launchId = id;
            LogDebug(L"Start Applicatoin Id: %d", id);
        } else {
            LogError(L"Cannot parse lauchid: %s", text.c_str());
            setup.launchId = -1;
        }
    }
    if (HasKey(section, L"launchname")) setup.launchName = ItemValue(section, L"launchname");
    if (HasKey(section, L"installsuccessfullyurl")) {
        setup.installSuccessUrl = ItemValue(section, L"installsuccessfullyurl");
    }
}

}  // namespace

ActionList BuildActionsFromIni(const std::wstring& iniPath, const PlanContext& context, SetupValues& setup,
                               std::wstring& installFolder) {
    const IniFile ini(iniPath);
    bool namesComplete = true;
    const std::vector<std::wstring> names = ini.ReadSectionNames(&namesComplete);
    if (names.size() < 2 || std::find(names.begin(), names.end(), L"setup") == names.end()) {
        LogError(L"essencial elements setup missing");
        return ConfigurationError();
    }
    // A list of names cut short would install part of the suite and call it done; the file is
    // refused as a whole instead, as it is for a broken section.
    if (!namesComplete) {
        LogError(L"ini section names exceed %d characters, configuration refused: %s",
                 static_cast<int>(IniFile::kReadLimit), iniPath.c_str());
        return ConfigurationError();
    }

    ItemMap setupSection;
    if (!ReadItem(ini, L"setup", setupSection)) return ConfigurationError();
    ApplySetupSection(setupSection, setup, installFolder);

    ActionList actions;

    // Pass 1: VC runtimes; the 64-bit ones only on 64-bit Windows.
    for (const std::wstring& name : names) {
        if (!Contains(name, L"vcredist")) continue;
        const bool x64 = Contains(name, L"vcredist64");
        if (x64 && !context.is64BitWindows) continue;
        ItemMap item;
        if (!ReadItem(ini, name, item)) return ConfigurationError();
        if (!HasRequiredKeys(item, RuntimeRequiredKeys())) {
            LogError(L"parse ini item vcredist error");
            LogMissingEssentials(item, RuntimeRequiredKeys());
            return ConfigurationError();
        }
        if (!HasPlainFileName(item, context)) return ConfigurationError();
        const RuntimePresence presence = CheckRuntimePresence(item, !x64);
        if (presence.missing) Append(actions, GetPreRequestActon(item, presence.repairParameter, false, context));
    }

    // Pass 2: .NET Framework.
    for (const std::wstring& name : names) {
        if (!Contains(name, L"dotnet")) continue;
        ItemMap item;
        if (!ReadItem(ini, name, item)) return ConfigurationError();
        if (!HasRequiredKeys(item, DotNetRequiredKeys())) {
            LogError(L"parse ini item dotnet error");
            LogMissingEssentials(item, DotNetRequiredKeys());
            return ConfigurationError();
        }
        if (!HasPlainFileName(item, context)) return ConfigurationError();
        if (!CheckDotNetRelease(ItemValue(item, L"checkreg"), ItemValue(item, L"minversion"))) {
            Append(actions, GetPreRequestActon(item, std::wstring(), false, context));
        }
    }

    // Pass 3: products. Sections that share an uninstall id are parts of one product.
    std::set<std::wstring> seenIds;
    std::set<std::wstring> sharedIds;
    for (const std::wstring& name : names) {
        if (!Contains(name, L"action")) continue;
        ItemMap item;
        if (!ReadItem(ini, name, item)) return ConfigurationError();
        if (!HasRequiredKeys(item, ProductRequiredKeys())) {
            LogError(L"parse ini item :%s error", name.c_str());
            LogMissingEssentials(item, ProductRequiredKeys());
            return ConfigurationError();
        }
        if (!HasPlainFileName(item, context)) return ConfigurationError();
        const std::wstring fileName = ItemValue(item, L"filename");
        ActionList produced;
        if (IsSetupProgramFile(fileName)) {
            produced = GetMSIAction(item, context);
        } else if (IsZipFile(fileName)) {
            produced = GetUnzipAction(item, context);
        }
        if (produced.empty()) continue;
        const std::wstring uninstallId = ItemValue(item, L"uninstallid");
        // An empty id names no product, so it groups nothing.
        if (!uninstallId.empty() && seenIds.count(uninstallId) != 0) sharedIds.insert(uninstallId);
        seenIds.insert(uninstallId);
        Append(actions, std::move(produced));
    }

    for (Action& action : actions) {
        if (sharedIds.count(action.install_data.uninstallId) != 0) action.install_data.SharedUninstallId = true;
    }

    actions.push_back(MakeAction(kActionFinish));
    return actions;
}

}  // namespace orva
