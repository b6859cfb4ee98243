// The registry that remembers installed products: their uninstall entries and the orvapack
// maps, all in HKEY_LOCAL_MACHINE's 32-bit view.
#pragma once

#include <string>
#include <vector>

#include "base/registry_utils.h"

namespace orva {

constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kOrvapackKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\orvapack";
// Install locations that a zip worker has begun to change and not yet registered (value name:
// the location, data: the uninstall id). A run killed in between leaves the value behind, so the
// next run installs the product again instead of taking the half-installed files for it.
constexpr wchar_t kPendingInstallsKey[] = L"SOFTWARE\\Orva\\Installer\\PendingInstalls";
// A DWORD 1 in every uninstall entry this installer writes: the entry is the installer's to remove.
constexpr wchar_t kOwnedEntryValue[] = L"InstalledByOrvaInstaller";
// Install location (value name) -> uninstall id (value data), one value per registered main item.
constexpr wchar_t kLocationMapKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\orvapack\\0";

// The values of a key under HKEY_LOCAL_MACHINE in enumeration order; false when the key
// cannot be opened for reading. A value that is not text gets an empty text.
bool ReadRegistryValues(const std::wstring& keyPath, RegistryValues& values);

// True when no registered product other than the given one (and the cast receiver, which does
// not rely on the shared components) still has a "DisplayName" in its uninstall entry.
bool SharedComponentsRemovable(const std::wstring& uninstallId);

// The uninstall id of every main item in the location map, in enumeration order (one per
// registered install location, so an id registered at two locations comes twice).
std::vector<std::wstring> GetRegisteredUninstallIds();

// The uninstall id registered for the install location that holds the folder ("/" counts as
// "\", letter case is ignored), or empty text. The first location in enumeration order that is
// the folder itself or one of its parent folders wins.
std::wstring FindUninstallIdByFolder(const std::wstring& folder);

}  // namespace orva
