// Registering a zip product with Windows' list of installed programs, removing it again, and
// the lookups other steps make in the same keys (see uninstall_registry.h for the key names).
#pragma once

#include <windows.h>

#include <string>

namespace orva {

class CMainDlg;

// The installer's copy of itself: GetInstallerProductFolder() joined with this name.
constexpr wchar_t kInstallerCopyName[] = L"OrvaInstaller.exe";
// Sub-item registrations below an uninstall entry: one value per folder (the value name).
constexpr wchar_t kSubItemKeyName[] = L"\\orvapack";
// Launch id (decimal) -> application path (value name) and registration time (value data).
constexpr wchar_t kLaunchIdMapKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\orvapack\\";

// "InstallLocation" of the product's uninstall entry; empty text when the entry or value is missing.
std::wstring GetInstallLocation(const std::wstring& uninstallId);
// True when this installer registered the product: the location map names the id, or the
// entry's "UninstallString" starts the installer's own copy. Only such products are removed.
bool IsRegisteredByInstaller(const std::wstring& uninstallId);
// True when the product's uninstall entry has "MultiFolder" equal to "1".
bool IsMultiFolder(const std::wstring& uninstallId);

// Writes the uninstall entry of an installed zip item (display values only for a main item with
// an uninstall entry), keeps the installer copy up to date and, for a main item, adds the
// location-map value. Called directly on the install worker's thread; returns 0.
int AddUninstallThreadProc(const std::wstring& uninstallId, const std::wstring& displayName,
                           const std::wstring& location, const std::wstring& mainFile, bool isMainItem,
                           bool isCreateUninstall, bool isMultiFolder);

// Marks the install location as being changed, before the worker touches anything in it, and
// clears the mark once its registration and shortcuts are in place (see kPendingInstallsKey).
void MarkInstallPending(const std::wstring& location, const std::wstring& uninstallId);
void ClearInstallPending(const std::wstring& location);

// True when the item installed at the location was registered completely: no pending mark, and
// for an item with an uninstall id, the location map names the id (main items) or the uninstall
// entry exists (other items).
bool IsRegistrationComplete(const std::wstring& location, const std::wstring& uninstallId, bool isMainItem);

// Total size in bytes of every file below the folder (recursive, 64-bit).
unsigned long long FolderSize64(const std::wstring& folder);

// Removes a sub-item (when installFolder names the one registered sub-item folder) or the whole
// product: registry entries first, then the uninstall scripts and configuration files, then the
// files and the product's recorded shortcuts. 0 on success, or a Windows error:
// ERROR_INVALID_PARAMETER for an id that cannot name a single uninstall entry, and
// ERROR_FILE_NOT_FOUND for a product this installer did not register (nothing is touched).
DWORD UninstallProduct(const std::wstring& uninstallId, const std::wstring& installFolder);

// Removes up to three empty folders, starting at the path (or at its parent when the path is
// not a folder), as long as each has "Orva" or "orva" in its path.
void RemoveEmptyParentFolders(const std::wstring& path);

// Worker thread of an uninstall step; the argument is a WorkerStart (install_worker.h) that the
// thread owns. Posts its done message with lParam 0 on success and -1 on failure.
DWORD WINAPI UninstallThreadProc(LPVOID start);

// The application registered last for the launch id whose file exists; empty text when none.
std::wstring GetApplicationPathByLaunchId(int launchId);

}  // namespace orva
