// The process-wide record of what the command line asked for.
#pragma once

#include <string>
#include <vector>

namespace orva {

class ProductSelection;

struct InstallerOptions {
    int uninstallMode = 0;
    int acceptEula = 0;
    int autoUpdate = 0;
    int appTracking = 0;
    int silent = 0;
    int daemon = 0;
    int useExtension = 1;
    std::wstring targetProduct;
    std::wstring installPath;
    int noDesktopShortcut = 0;
    int selfUpdate = 1;
    std::wstring installerId = L"kestrelapp2026";
    int mutexCheck = 1;
    std::wstring howToAppName;
    std::wstring howToUsecaseId;
    std::wstring howToStartApp;
    int desktopShortcutsForAll = 0;
};

// Process-wide instances: written once by ParseCommandLine, read everywhere afterwards.
InstallerOptions& Options();
int& HubWindow();

// Reads GetCommandLineW and fills Options(), HubWindow() and the exclusion list of
// Selection(); then takes the how-to hand-over from the clipboard when the run is
// interactive and installs.
void ParseCommandLine();
// The same for a given command line.
void ParseCommandLineText(const wchar_t* commandLine);

// The walk over already split arguments (argv[0] is the program path and matches nothing).
// Clipboard-free, so that callers and tests can give any argument list.
void ParseArguments(const std::vector<std::wstring>& args, InstallerOptions& options, int& hubWindow,
                    ProductSelection& selection);

// Installer id markers: substrings of the lower-cased installer id that switch behaviour.
bool HasSettingsMarker(const std::wstring& installerId);     // "orva365" or "orva20"
bool HasHubOnlyMarker(const std::wstring& installerId);      // "zadodozu"
bool HasScoreMarker(const std::wstring& installerId);        // "orvascore"

}  // namespace orva
