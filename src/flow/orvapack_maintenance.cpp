/*
 * Tidies two subkeys of kOrvapackKey in the 32-bit view of HKEY_LOCAL_MACHINE, where each value
 * name is a file path. MaintainOrvapackKeys opens each subkey and hands it to its routine, and
 * skips a subkey that does not open. One routine drops application paths whose file is missing or
 * whose folder holds too few files. The other drops missing files and runs each listed program
 * that is not newer than a set version with -createtask.
 */
#include "flow/orvapack_maintenance.h"

#include <string>
#include <vector>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "package/package_config_actions.h"
#include "config/uninstall_registry.h"
#include "base/version_utils.h"

namespace orva {

namespace {

constexpr int kFewestFilesBesideApplication = 5;

// The value names of the key, collected before any of them is deleted.
std::vector<std::wstring> ValueNames(HKEY key) {
    std::vector<std::wstring> names;
    DWORD count = 0, longest = 0;
    if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest, nullptr,
                           nullptr, nullptr) != ERROR_SUCCESS) {
        return names;
    }
    // RegQueryInfoKeyW gives the longest name without its terminating null, hence the extra room.
    std::vector<wchar_t> name(longest + 2);
    for (DWORD index = 0; index < count; ++index) {
        // Reset each time because RegEnumValueW overwrites it with the name's length; a name that
        // fails to read is skipped.
        DWORD length = static_cast<DWORD>(name.size());
        if (::RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            continue;
        }
        names.emplace_back(name.data(), length);
    }
    return names;
}

void MaintainSubkey(const wchar_t* subkey, void (*maintain)(HKEY)) {
    UniqueHKey key;
    const std::wstring path = std::wstring(kOrvapackKey) + L"\\" + subkey;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_32KEY,
                        key.put()) != ERROR_SUCCESS) {
        return;
    }
    maintain(key.get());
}

}  // namespace

void PruneApplicationList(HKEY key) {
    const std::vector<std::wstring> names = ValueNames(key);
    // A list of one path or none is left as it is, even when that path is gone. With two or more,
    // every failing entry is deleted, so the list may end up empty.
    if (names.size() <= 1) return;
    for (const std::wstring& path : names) {
        const bool keep = FileExists(path) && CountFiles(SplitParentLeaf(path).first) >= kFewestFilesBesideApplication;
        if (!keep) ::RegDeleteValueW(key, path.c_str());
    }
}

void CreateInfoTasks(HKEY key) {
    for (const std::wstring& path : ValueNames(key)) {
        if (!FileExists(path)) {
            ::RegDeleteValueW(key, path.c_str());
            continue;
        }
        // Versions newer than kNewestVersionWithoutInfoTask are skipped; an equal or older one
        // runs with -createtask.
        if (CompareDottedVersions(GetFileVersionString(path), kNewestVersionWithoutInfoTask) > 0) continue;
        const std::wstring command = L"\"" + path + L"\" -createtask";
        LogInfo(L"create orva info task, run : %s", command.c_str());
        RunCmd(command, true);
    }
}

void MaintainOrvapackKeys() {
    MaintainSubkey(L"61", PruneApplicationList);
    MaintainSubkey(L"157", CreateInfoTasks);
}

}  // namespace orva
