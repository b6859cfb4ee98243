/*
 * Turns the installer's command line into the shared options record, the hub window number and the
 * product exclusion list. ParseCommandLineText splits the raw text with CommandLineToArgvW and
 * hands the pieces to ParseArguments. ParseArguments names each piece with MatchSwitch, stores the
 * switch's effect, and lets TakesValue decide whether the next piece is consumed as its value.
 * After the walk, silent and uninstall runs have self-update turned off, and interactive installs
 * then take the how-to hand-over from the clipboard.
 */
#include "app/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "app/howto_handoff.h"
#include "base/outside_text.h"
#include "base/unique_handle.h"
#include "config/product_selection.h"
#include "base/text_utils.h"

namespace orva {

namespace {

// The recognised switches. None stands for any argument that names none of them, including values
// and the program path.
enum class Switch {
    None,
    Daemon,
    Uninstall,
    Install,
    AcceptEula,
    AutoUpdate,
    AppTracking,
    Silent,
    InstallPath,
    NoExt,
    NoDesktopShortcut,
    NoSelfUpdate,
    NoMutexCheck,
    InstallId,
    ExcludeApp,
};

struct SwitchName {
    const wchar_t* name;
    Switch id;
};

// Order matters: the first match wins.
constexpr SwitchName kSwitches[] = {
    {L"daemon", Switch::Daemon},
    {L"uninstall", Switch::Uninstall},
    {L"install", Switch::Install},
    {L"accepteula", Switch::AcceptEula},
    {L"autoupdate", Switch::AutoUpdate},
    {L"apptracking", Switch::AppTracking},
    {L"silent", Switch::Silent},
    {L"installpath", Switch::InstallPath},
    {L"noext", Switch::NoExt},
    {L"nodesktopshortcut", Switch::NoDesktopShortcut},
    {L"noselfupdate", Switch::NoSelfUpdate},
    {L"nomutexcheck", Switch::NoMutexCheck},
    {L"installid", Switch::InstallId},
    {L"excludeapp", Switch::ExcludeApp},
};

// Each switch is accepted as "/name" and "name", compared as a whole and without regard to case.
Switch MatchSwitch(const std::wstring& arg) {
    // Both spellings are tried against each table entry in turn, so "/Silent" and "SILENT" match
    // Switch::Silent, while "//silent" or "-silent" match nothing.
    for (const SwitchName& s : kSwitches) {
        if (::lstrcmpiW(arg.c_str(), s.name) == 0) return s.id;
        if (arg.size() > 1 && arg[0] == L'/' && ::lstrcmpiW(arg.c_str() + 1, s.name) == 0) return s.id;
    }
    return Switch::None;
}

// True for the switches that consume the next argument; ParseArguments steps over that argument so
// it is never read as a switch of its own.
bool TakesValue(Switch s) {
    switch (s) {
        case Switch::Daemon:
        case Switch::Uninstall:
        case Switch::Install:
        case Switch::InstallPath:
        case Switch::InstallId:
        case Switch::ExcludeApp:
            return true;
        default:
            return false;
    }
}

// Leading decimal digits; text without any gives 0.
int ParseWindowNumber(const std::wstring& text) {
    // wcstol with base 10 stops at the first non-digit: "1234abc" gives 1234 and "0x10" gives 0.
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace

void ParseArguments(const std::vector<std::wstring>& args, InstallerOptions& options, int& hubWindow,
                    ProductSelection& selection) {
    // Only these fields are reset on each call; silent, daemon, acceptEula, autoUpdate,
    // appTracking and targetProduct keep whatever the record already held.
    options.useExtension = 1;
    options.installPath.clear();
    options.uninstallMode = 0;
    options.noDesktopShortcut = 0;
    options.selfUpdate = 1;
    options.installerId = L"kestrelapp2026";
    options.refusedInstallerId.clear();
    options.desktopShortcutsForAll = 0;
    options.mutexCheck = 1;

    for (size_t i = 0; i < args.size(); ++i) {
        const Switch s = MatchSwitch(args[i]);
        // The next argument is read as a value for every switch, but only a value switch steps
        // over it: "/installpath /silent" takes "/silent" as the path and never sets silent mode.
        const bool hasValue = i + 1 < args.size();
        const std::wstring value = hasValue ? args[i + 1] : std::wstring();

        switch (s) {
            case Switch::None:
                continue;
            case Switch::Daemon:
                options.silent = 1;
                options.daemon = 1;
                if (!hasValue) {
                    options.selfUpdate = 0;
                    options.acceptEula = 1;
                    return;  // the early end skips the rules after the walk
                }
                // The number is the hub window's handle value, which startup checks with IsWindow
                // and HubWindowDistrust before using it.
                hubWindow = ParseWindowNumber(value);
                break;
            case Switch::Uninstall:
                options.selfUpdate = 0;
                options.uninstallMode = 1;
                // A later /install or /uninstall overrides the mode of an earlier one, and the
                // last product named wins.
                if (hasValue) options.targetProduct = value;
                break;
            case Switch::Install:
                options.uninstallMode = 0;
                if (hasValue) options.targetProduct = value;
                break;
            case Switch::AcceptEula: options.acceptEula = 1; break;
            case Switch::AutoUpdate: options.autoUpdate = 1; break;
            case Switch::AppTracking: options.appTracking = 1; break;
            case Switch::Silent: options.silent = 1; break;
            case Switch::InstallPath:
                if (hasValue) options.installPath = value;
                break;
            case Switch::NoExt: options.useExtension = 0; break;
            case Switch::NoDesktopShortcut: options.noDesktopShortcut = 1; break;
            case Switch::NoSelfUpdate: options.selfUpdate = 0; break;
            case Switch::NoMutexCheck: options.mutexCheck = 0; break;
            case Switch::InstallId:
                // The id names the work folder and a scratch folder that is deleted with its
                // tree: it must stay one plain folder name.
                if (hasValue && IsPlainName(value)) {
                    options.installerId = value;
                } else if (hasValue) {
                    // A refused id is kept apart, while the default id stays in use.
                    options.refusedInstallerId = value;
                }
                break;
            case Switch::ExcludeApp:
                if (hasValue) {
                    // Empty pieces are dropped: "Video," must not put a bare "orva" on the list,
                    // which would exclude every product.
                    std::vector<std::wstring> names;
                    SplitText(value, L",", names);
                    for (const std::wstring& name : names) selection.AddExcludedApp(name);
                }
                break;
        }
        // Example: with {"prog", "/installpath", "D:\Apps", "/silent"}, the path is stored at i =
        // 1 and i becomes 2, so the loop's increment lands on "/silent" at i = 3.
        if (TakesValue(s)) {
            if (!hasValue) break;  // a value switch at the end stops the walk
            ++i;
        }
    }

    // Silent runs accept the licence by themselves and, like uninstall runs, skip the self-update,
    // whatever the switches said.
    if (options.silent == 1) {
        options.selfUpdate = 0;
        options.acceptEula = 1;
    }
    if (options.uninstallMode == 1) options.selfUpdate = 0;
}

void ParseCommandLine() { ParseCommandLineText(::GetCommandLineW()); }

void ParseCommandLineText(const wchar_t* commandLine) {
    int argc = 0;
    // argvBlock takes ownership of the block CommandLineToArgvW allocated; the strings are copied
    // into args while it is still held.
    UniqueLocal argvBlock;
    LPWSTR* argv = ::CommandLineToArgvW(commandLine, &argc);
    if (argv == nullptr) return;
    argvBlock.reset(reinterpret_cast<HLOCAL>(argv));

    std::vector<std::wstring> args(argv, argv + argc);
    InstallerOptions& options = MutableOptions();
    ParseArguments(args, options, HubWindow(), MutableSelection());

    // Only interactive installations read the clipboard, so silent and uninstall runs leave it as
    // it is.
    if (options.silent == 0 && options.uninstallMode == 0) TakeHowToHandOver(options);
}

}  // namespace orva
