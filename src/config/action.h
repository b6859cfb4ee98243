// One step of the installation plan and the ordered list of steps that the flow driver walks.
// Actions are plain values: they are copied into and out of lists and share nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace orva {

// One item of a plan source: a section of the configuration file or one element of an install
// or uninstall description. Keys are compared case-sensitively.
using ItemMap = std::map<std::wstring, std::wstring>;

using ActionType = std::int32_t;

constexpr ActionType kActionErrorPage = 2;
constexpr ActionType kActionDownloadIni = 5;
constexpr ActionType kActionDownloadPrerequisite = 8;
constexpr ActionType kActionDownloadPackage = 9;
constexpr ActionType kActionSendReport = 10;
constexpr ActionType kActionInstallPrerequisite = 12;
constexpr ActionType kActionInstallPackage = 13;
constexpr ActionType kActionFinish = 14;
constexpr ActionType kActionConfigurationError = 16;
constexpr ActionType kActionUninstall = 17;
constexpr ActionType kActionRestartInstaller = 18;

// Install kinds of install_data.InstallType.
constexpr std::int32_t kInstallTypePrerequisite = 0;
constexpr std::int32_t kInstallTypePrerequisiteVariant = 1;
constexpr std::int32_t kInstallTypeSetupProgram = 2;
constexpr std::int32_t kInstallTypeZip = 3;

// Exit-code handling of a setup program: the code counts as success that needs a restart.
constexpr std::int32_t kExitCodeRestartRequired = 1;

// What to download (action types 5, 8 and 9).
struct DownloadData {
    std::wstring UpdateType;
    std::wstring ReleaseNotes;
    std::wstring URL;
    std::wstring DisplayName;
    std::uint64_t ByteSize = 0;  // "size" is read as 32 bits, kept 64-bit like every size on the download path
    std::wstring Name;
    std::wstring Md5;
    std::int32_t RetryCount = 0;
    bool SystemComponent = false;
    bool OrvaComponent = false;
};

// What to install or uninstall (action types 12, 13 and 17).
struct InstallData {
    std::wstring UpdateType;
    std::int32_t InstallType = 0;
    std::wstring Name;
    std::wstring FilePath;
    std::wstring DisplayName;
    std::wstring Upgrade_code;
    std::wstring CommandLineParameter;
    std::wstring InstallFolder;
    std::wstring checkVersionFile;
    std::wstring uninstallId;
    std::wstring version;
    std::wstring preexecfile;
    std::wstring StartMenuFolder;
    std::map<std::wstring, std::wstring> Shortcuts;  // shortcut name -> target
    std::wstring AppUserModelId;
    std::wstring ActivatorId;
    std::map<std::int32_t, std::int32_t> ExitCodes;
    std::int32_t ProgressTimerMs = 0;
    bool CheckVersion = false;
    bool MainProduct = false;
    bool SharedUninstallId = false;
    bool RegisterUninstall = false;
    bool DesktopShortcut = false;
    bool StartMenuShortcut = false;
    bool Downloaded = false;
    std::wstring Md5;
    bool IsPrerequisite = false;
    bool HasUrlShortcut = false;
    std::vector<std::wstring> UrlShortcuts;
    std::vector<std::wstring> ShortcutOptions;
    std::wstring RepairParameter;
};

// The problem report's texts (action type 10).
struct ReportData {
    std::wstring email;
    std::wstring subject;
    std::wstring message;
    std::wstring name;
};

struct Action {
    std::wstring id;
    ActionType type = 0;
    DownloadData download_data;
    InstallData install_data;
    bool SystemComponent = false;
    bool OrvaComponent = false;
    bool NoShortcut = false;
    ReportData report_data;
    bool Satisfied = false;
};

// Front first; the flow driver takes actions off the front and hub commands append at the back.
using ActionList = std::deque<Action>;

inline Action MakeAction(ActionType type) {
    Action action;
    action.type = type;
    return action;
}

// The install steps that the main window counts as "(%d/%d)".
inline bool IsCountedInstallStep(ActionType type) {
    return type == kActionInstallPrerequisite || type == kActionInstallPackage || type == kActionUninstall;
}

}  // namespace orva
