// The user's choices at the start of an installation, kept machine-wide in the registry for
// the hub and for later installations (HKEY_LOCAL_MACHINE, 32-bit view).
#pragma once

#include <string>

namespace orva {

constexpr wchar_t kLauncherKey[] = L"SOFTWARE\\Orva\\Orva Launcher";
constexpr wchar_t kSharedSettingsKey[] = L"Software\\Orva\\Orva 10\\Shared";

// Writes the install folder (at most 259 characters) as "installPath" of the launcher key for
// the hub; a failure is logged as "write install path reg error :%d".
void WriteHubInstallPath(const std::wstring& installFolder);

struct SharedChoices {
    // In: the statistics check box (0 in silent runs). Out: the stored "SendUsageStatistics"
    // when there is one; it wins over the check box, which is to follow it (optInStored).
    int optIn = 0;
    bool optInStored = false;
    // In: the current file-association option. Out: in daemon mode a stored "UseExtension".
    int useExtension = 1;
    // The file-association check box, stored as "UseExtension" unless the run is silent.
    int fileAssociationBox = 0;
};

// "SendUsageStatistics" is written only when it is missing; "UseExtension" is written unless
// silent. Both through one open key; failures are logged and leave the choices as they were.
void ApplySharedChoices(SharedChoices& choices, bool silent, bool daemon);

}  // namespace orva
