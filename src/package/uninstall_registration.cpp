/*
 * Writes the registry state that the later lookups and the uninstall read: the product's uninstall
 * entry, the location map and the pending-install marks, plus the installer copy that
 * UninstallString names. For a main item, AddUninstallThreadProc refreshes that copy first. It
 * then creates the entry in the 32-bit view and, for a main item, maps the location to the id.
 * FolderSize64 supplies the entry's EstimatedSize.
 */
#include "package/uninstall_registration.h"

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/outside_text.h"
#include "base/registry_utils.h"
#include "base/version_utils.h"
#include "config/uninstall_registry.h"

namespace orva {

namespace {

// The byte count includes the terminating null, as REG_SZ expects; the write's status is dropped.
void SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void SetDword(HKEY key, const wchar_t* name, DWORD value) {
    ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// KEY_WOW64_32KEY selects the 32-bit registry view whatever the bitness of the process.
LSTATUS CreateMachineKey32(const std::wstring& path, UniqueHKey& key) {
    return ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                             nullptr, key.put(), nullptr);
}

// Puts the running executable into the installer product folder unless a newer copy is there.
void UpdateInstallerCopy() {
    const std::wstring self = GetExePath();
    const std::wstring folder = GetInstallerProductFolder();
    const std::wstring copy = PathJoin(folder, kInstallerCopyName);
    if (self.empty() || self == copy) return;
    // An existing copy is replaced unless the comparison ranks kInstallerVersion below the copy's
    // file version, so an equal version is copied over again.
    if (FileExists(copy)) {
        if (CompareDottedVersions(kInstallerVersion, GetFileVersionString(copy)) < 0) return;
    } else {
        N_CreateFolder(folder);
    }
    // FALSE lets CopyFileW overwrite an existing copy.
    if (::CopyFileW(self.c_str(), copy.c_str(), FALSE)) {
        LogInfo(L"Copy OrvaInstall.exe succeusfully!");
    } else {
        LogError(L"Copy OrvaInstall.exe failed, error: %u", ::GetLastError());
    }
}

void WriteDisplayValues(HKEY entry, const std::wstring& uninstallId, const std::wstring& displayName,
                        const std::wstring& location, const std::wstring& mainFile) {
    LogDebug(L"Set Uninstall DisplayName:%s Length:%d", displayName.c_str(), static_cast<int>(displayName.size()));
    const std::wstring copy = PathJoin(GetInstallerProductFolder(), kInstallerCopyName);
    const std::wstring uninstallString = L"\"" + copy + L"\" uninstall \"" + uninstallId + L"\"";
    // A main file that is not there gives DisplayVersion "1.0".
    const std::wstring version = FileExists(mainFile) ? GetFileVersionString(mainFile) : std::wstring(L"1.0");

    SetString(entry, L"DisplayName", displayName);
    SetString(entry, L"DisplayIcon", mainFile);
    SetString(entry, L"UninstallString", uninstallString);
    SetString(entry, L"QuietUninstallString", uninstallString + L" /silent");
    SetString(entry, L"DisplayVersion", version);
    SetString(entry, L"Publisher", L"Orva AG");
    SetDword(entry, L"NoModify", 1);
    // Bytes are divided by 1000 for the size field: a 5,000,000-byte folder is recorded as 5000.
    SetDword(entry, L"EstimatedSize", static_cast<DWORD>(FolderSize64(location) / 1000));
}

}  // namespace

void MarkInstallPending(const std::wstring& location, const std::wstring& uninstallId) {
    UniqueHKey key;
    // The value name is the location and its data the id; an empty location writes nothing.
    if (location.empty() || CreateMachineKey32(kPendingInstallsKey, key) != ERROR_SUCCESS) return;
    SetString(key.get(), location.c_str(), uninstallId);
}

void ClearInstallPending(const std::wstring& location) {
    UniqueHKey key;
    if (location.empty() || OpenMachineKey32(kPendingInstallsKey, KEY_SET_VALUE, key) != ERROR_SUCCESS) return;
    ::RegDeleteValueW(key.get(), location.c_str());
}

unsigned long long FolderSize64(const std::wstring& folder) {
    unsigned long long total = 0;
    // Folders still to visit sit on an explicit stack rather than in recursion. A folder that
    // cannot be listed is skipped without failing the total.
    std::vector<std::wstring> pending{folder};
    while (!pending.empty()) {
        const std::wstring current = std::move(pending.back());
        pending.pop_back();
        WIN32_FIND_DATAW found = {};
        UniqueFind find(::FindFirstFileW(ExtendedLengthPath(PathJoin(current, L"*")).c_str(), &found));
        if (!find) continue;
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            // A link is not followed: what it points to belongs to someone else.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                const std::wstring below = PathJoin(current, name);
                if (!below.empty()) pending.push_back(below);
            } else {
                // Joins the two 32-bit halves of the size: high 1 and low 0 give 4,294,967,296
                // bytes.
                total += (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            }
        } while (::FindNextFileW(find.get(), &found));
    }
    return total;
}

int AddUninstallThreadProc(const std::wstring& uninstallId, const std::wstring& displayName,
                           const std::wstring& location, const std::wstring& mainFile, bool isMainItem,
                           bool isCreateUninstall, bool isMultiFolder) {
    LogDebug(L"AddUninstallThreadProc Enter");
    LogDebug(L"uninstallid: %s", uninstallId.c_str());
    LogDebug(L"displayname: %s", displayName.c_str());
    LogDebug(L"location: %s", location.c_str());
    LogDebug(L"filepath: %s", mainFile.c_str());
    LogDebug(L"isMainItem: %d", isMainItem ? 1 : 0);
    LogDebug(L"isCreateUninstall: %d", isCreateUninstall ? 1 : 0);
    LogDebug(L"isMutiFolder: %d", isMultiFolder ? 1 : 0);

    // The copy is refreshed before the entry whose UninstallString names it is written.
    if (isMainItem) UpdateInstallerCopy();

    // An empty id would name the Uninstall key itself, one with "\" another product's key.
    UniqueHKey entry;
    // An id that fails IsRegistryKeyName skips only the entry; the location-map step below does
    // not depend on it.
    if (IsRegistryKeyName(uninstallId) && CreateMachineKey32(kUninstallKey + uninstallId, entry) == ERROR_SUCCESS) {
        SetString(entry.get(), L"InstallLocation", location);
        if (isMultiFolder) SetString(entry.get(), L"MultiFolder", L"1");
        // Every entry this installer writes says so, a sub-action's too: it has neither a location
        // map value nor an UninstallString of ours, and the removal must still know it as ours.
        SetDword(entry.get(), kOwnedEntryValue, 1);
        if (isMainItem && isCreateUninstall) {
            WriteDisplayValues(entry.get(), uninstallId, displayName, location, mainFile);
        }
        entry.reset();
    }

    // The map value is named by the location and holds the id, the pair that
    // IsRegistrationComplete matches.
    if (isMainItem) {
        UniqueHKey map;
        if (CreateMachineKey32(kLocationMapKey, map) == ERROR_SUCCESS) {
            SetString(map.get(), location.c_str(), uninstallId);
        }
    }

    LogDebug(L"AddUninstallThreadProc Leave");
    // Failures are not reported through the result: every path returns 0.
    return 0;
}

}  // namespace orva
