// The process-wide record of what the command line asked for.
#pragma once

#include <string>

namespace orva {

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
    // An "/installid" value that cannot be a folder name; the run goes on with the default id
    // and logs this text once the log is open.
    std::wstring refusedInstallerId;
    int mutexCheck = 1;
    std::wstring howToAppName;
    std::wstring howToUsecaseId;
    std::wstring howToStartApp;
    int desktopShortcutsForAll = 0;
};

// Process-wide instances: written once by the command-line parser (app/command_line.h) through
// MutableOptions, read everywhere afterwards through Options. The user's choices at the start
// (file associations, desktop shortcuts for all) are the run's, not the options'.
const InstallerOptions& Options();
InstallerOptions& MutableOptions();
int& HubWindow();

// Installer id markers: substrings of the lower-cased installer id that switch behaviour.
bool HasSettingsMarker(const std::wstring& installerId);     // "orva365" or "orva20"
bool HasHubOnlyMarker(const std::wstring& installerId);      // "zadodozu"
bool HasScoreMarker(const std::wstring& installerId);        // "orvascore"

}  // namespace orva
