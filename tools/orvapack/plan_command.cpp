// plan: the action list an installer configuration file gives, built by the installer's own
// builders, for configuration authors.
#include <windows.h>

#include <cwchar>

#include "commands.h"
#include "config/action.h"
#include "config/ini_actions.h"
#include "config/plan_context.h"
#include "config/setup_values.h"
#include "config/system_checks.h"
#include "console.h"
#include "base/file_utils.h"

namespace orvapack {

namespace {

// Gives each action type the label printed after its number. Any type not listed here prints as
// "other".
const wchar_t* TypeName(orva::ActionType type) {
    switch (type) {
        case orva::kActionErrorPage: return L"error page";
        case orva::kActionDownloadIni: return L"download configuration";
        case orva::kActionDownloadPrerequisite: return L"download prerequisite";
        case orva::kActionDownloadPackage: return L"download package";
        case orva::kActionSendReport: return L"send report";
        case orva::kActionInstallPrerequisite: return L"install prerequisite";
        case orva::kActionInstallPackage: return L"install package";
        case orva::kActionFinish: return L"finish";
        case orva::kActionConfigurationError: return L"configuration error";
        case orva::kActionUninstall: return L"uninstall";
        case orva::kActionRestartInstaller: return L"restart installer";
        default: return L"other";
    }
}

// Field and Flag keep the listing short: an empty value or a false flag prints no line at all.
// Printed lines are indented by six spaces under the action header.
void Field(std::wstring& out, const wchar_t* name, const std::wstring& value) {
    if (!value.empty()) out += L"      " + std::wstring(name) + L": " + value + L"\n";
}

void Flag(std::wstring& out, const wchar_t* name, bool value) {
    if (value) out += L"      " + std::wstring(name) + L": yes\n";
}

// The index is zero-based, so the first action prints as "1. [<type number>] <label>". Download
// fields are shown for every action, but install fields only for types that IsCountedInstallStep
// accepts.
std::wstring Describe(const orva::Action& action, size_t index) {
    std::wstring out = std::to_wstring(index + 1) + L". [" + std::to_wstring(action.type) + L"] " +
                       TypeName(action.type) + L"\n";
    Field(out, L"id", action.id);
    const orva::DownloadData& d = action.download_data;
    Field(out, L"name", d.Name);
    Field(out, L"display name", d.DisplayName);
    Field(out, L"url", d.URL);
    Field(out, L"md5", d.Md5);
    // A size of 0 is left out, like an empty field.
    if (d.ByteSize != 0) Field(out, L"size", std::to_wstring(d.ByteSize));
    const orva::InstallData& i = action.install_data;
    if (orva::IsCountedInstallStep(action.type)) {
        Field(out, L"install type", std::to_wstring(i.InstallType));
        Field(out, L"file", i.FilePath);
        // The install display name is printed only when the download display name is empty, so the
        // name never appears twice.
        if (d.DisplayName.empty()) Field(out, L"display name", i.DisplayName);
        Field(out, L"parameters", i.CommandLineParameter);
        Field(out, L"install folder", i.InstallFolder);
        Field(out, L"uninstall id", i.uninstallId);
        Field(out, L"version file", i.checkVersionFile);
        Field(out, L"pre-exec file", i.preexecfile);
        Field(out, L"upgrade code", i.Upgrade_code);
        Flag(out, L"main product", i.MainProduct);
        Flag(out, L"check version", i.CheckVersion);
        Flag(out, L"register uninstall", i.RegisterUninstall);
        Flag(out, L"desktop shortcut", i.DesktopShortcut);
        Flag(out, L"start menu shortcut", i.StartMenuShortcut);
        // Each shortcut pair prints as "first -> second".
        for (const auto& shortcut : i.Shortcuts) Field(out, L"shortcut", shortcut.first + L" -> " + shortcut.second);
    }
    Flag(out, L"satisfied", action.Satisfied);
    return out;
}

}  // namespace

// The exit code is kUsage for a missing ini path or a bad option. It is kFailed when the file does
// not exist or the plan ends with a configuration-error action. Otherwise it is kDone, including
// for an empty plan.
int PlanCommand(const Arguments& arguments) {
    if (arguments.empty()) {
        Err(L"usage: orvapack plan <OrvaInstaller.ini> [/os <name>] [/32 | /64]\n");
        return kUsage;
    }
    // The ini path is made absolute so that its parent folder can be split off and passed to
    // SystemPlanContext.
    wchar_t full[MAX_PATH] = {};
    if (::GetFullPathNameW(arguments[0].c_str(), MAX_PATH, full, nullptr) == 0 || !orva::FileExists(full)) {
        Err(L"orvapack: cannot read " + arguments[0] + L"\n");
        return kFailed;
    }
    const std::wstring iniPath = full;
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The context starts from this machine's values. The options below override only the bitness
    // and the OS name.
    orva::PlanContext context = orva::SystemPlanContext(orva::SplitParentLeaf(iniPath).first, temp);
    // Options are applied in order, so later ones win. For example, "/32 /64" plans for 64-bit.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& option = arguments[i];
        if (option == L"/64") {
            context.is64BitWindows = true;
        } else if (option == L"/32") {
            context.is64BitWindows = false;
        } else if (option == L"/os" && i + 1 < arguments.size()) {
            context.osName = arguments[++i];
        } else {
            Err(L"orvapack: unknown option \"" + option + L"\"\n");
            return kUsage;
        }
    }

    orva::SetupValues setup;
    // This is only a starting value. BuildActionsFromIni gets the folder by reference, and the
    // value it holds afterwards is what gets printed.
    std::wstring installFolder = L"C:\\Program Files (x86)\\Orva";
    const orva::ActionList plan = orva::BuildActionsFromIni(iniPath, context, setup, installFolder);

    std::wstring out = L"configuration: " + iniPath + L"\n";
    out += L"windows: " + context.osName + (context.is64BitWindows ? L", 64-bit\n" : L", 32-bit\n");
    out += L"product: " + setup.productName + L"\n";
    out += L"install folder: " + installFolder + L"\n";
    if (!setup.launchFile.empty()) out += L"launch file: " + setup.launchFile + L"\n";
    out += std::to_wstring(plan.size()) + L" action(s):\n";
    for (size_t i = 0; i < plan.size(); ++i) out += Describe(plan[i], i);
    Out(out);
    // Only the last action decides failure. A configuration error earlier in the list still exits
    // with kDone.
    const bool failed = !plan.empty() && plan.back().type == orva::kActionConfigurationError;
    return failed ? kFailed : kDone;
}

}  // namespace orvapack
