/*
 * Keeps a product's shortcut paths as a REG_MULTI_SZ value in its uninstall entry, and removes
 * those shortcuts on uninstall. RecordProductShortcuts merges new paths into the stored list and
 * RecordedShortcuts reads it back. RemoveProductShortcuts deletes each listed link that lies below
 * the common desktop or Start-menu programs folder, then removes the Start-menu folders it leaves
 * empty.
 */
#include "package/product_shortcuts.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

#include "base/installer_log.h"
#include "base/outside_text.h"
#include "base/file_utils.h"
#include "base/registry_utils.h"
#include "package/shortcuts.h"
#include "base/text_utils.h"
#include "config/uninstall_registry.h"

namespace orva {

namespace {

// Comparison ignores case, so "C:\\A.lnk" and "c:\\a.lnk" count as the same path.
bool SamePath(const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) == 0; }

std::wstring ParentFolder(const std::wstring& path) {
    std::wstring parent = SplitParentLeaf(path).first;
    while (!parent.empty() && parent.back() == L'\\') parent.pop_back();
    return parent;
}

// Only .lnk or .url paths without control characters, below the common desktop or programs folder,
// may be deleted.
bool IsRemovableLink(const std::wstring& link, const std::wstring& desktop, const std::wstring& programs) {
    if (HasControlCharacter(link)) return false;
    if (!EndsWithNoCase(link, L".lnk") && !EndsWithNoCase(link, L".url")) return false;
    return IsPlainPathBelow(link, desktop) || IsPlainPathBelow(link, programs);
}

void WriteMultiString(HKEY key, const wchar_t* name, const std::vector<std::wstring>& texts) {
    std::wstring block;
    for (const std::wstring& text : texts) {
        block += text;
        block += L'\0';
    }
    // Each text ends with a NUL and one more NUL closes the block: {"a","b"} gives "a\0b\0\0", 6
    // characters and 12 bytes. Empty entries are never stored, since the reader drops them and new
    // empty links are not added.
    block += L'\0';
    ::RegSetValueExW(key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(block.data()),
                     static_cast<DWORD>(block.size() * sizeof(wchar_t)));
}

std::vector<std::wstring> ReadMultiString(HKEY key, const wchar_t* name) {
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_MULTI_SZ) {
        return {};
    }
    // The extra character leaves room for a terminating NUL if the stored data lacks its final
    // one.
    std::wstring block(bytes / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&block[0]), &bytes) != ERROR_SUCCESS) {
        return {};
    }
    block.resize(bytes / sizeof(wchar_t));
    std::vector<std::wstring> texts;
    size_t start = 0;
    while (start < block.size()) {
        // When no NUL is found, the block's end closes the last text. Empty texts between NULs are
        // skipped.
        const size_t end = std::min(block.find(L'\0', start), block.size());
        if (end > start) texts.push_back(block.substr(start, end - start));
        start = end + 1;
    }
    return texts;
}

}  // namespace

void RecordProductShortcuts(const std::wstring& uninstallId, const std::vector<std::wstring>& links) {
    if (links.empty() || !IsRegistryKeyName(uninstallId)) return;
    UniqueHKey entry;
    if (OpenMachineKey32(kUninstallKey + uninstallId, KEY_QUERY_VALUE | KEY_SET_VALUE, entry) != ERROR_SUCCESS) return;
    std::vector<std::wstring> recorded = ReadMultiString(entry.get(), kShortcutsValueName);
    for (const std::wstring& link : links) {
        const bool known = std::any_of(recorded.begin(), recorded.end(),
                                       [&](const std::wstring& other) { return SamePath(other, link); });
        // A link already in the list, compared without case, is not added again, and the merged
        // list is written back whole.
        if (!known && !link.empty()) recorded.push_back(link);
    }
    WriteMultiString(entry.get(), kShortcutsValueName, recorded);
}

std::vector<std::wstring> RecordedShortcuts(const std::wstring& uninstallId) {
    if (!IsRegistryKeyName(uninstallId)) return {};
    UniqueHKey entry;
    if (OpenMachineKey32(kUninstallKey + uninstallId, KEY_QUERY_VALUE, entry) != ERROR_SUCCESS) return {};
    return ReadMultiString(entry.get(), kShortcutsValueName);
}

void RemoveProductShortcuts(const std::vector<std::wstring>& links) {
    if (links.empty()) return;
    const std::wstring desktop = CommonDesktopFolder();
    const std::wstring programs = CommonProgramsFolder();
    for (const std::wstring& link : links) {
        if (!IsRemovableLink(link, desktop, programs)) {
            LogError(L"recorded shortcut left alone, it is no link of the desktop or the Start menu: %s", link.c_str());
            continue;
        }
        // A link that no longer exists counts as removed: it is logged and its folders are still
        // pruned.
        if (FileExists(link) && !DeleteFileForce(link)) {
            LogError(L"failed to remove the shortcut %s (%lu)", link.c_str(), ::GetLastError());
            continue;
        }
        LogInfo(L"removed the shortcut %s", link.c_str());
        // Folders are pruned only for Start-menu links, never for a desktop link's folder.
        if (!IsPlainPathBelow(link, programs)) continue;
        // Start-menu folders of the product go when they are empty, up to the programs folder.
        for (std::wstring folder = ParentFolder(link);
             IsPlainPathBelow(folder, programs) && ::PathIsDirectoryEmptyW(folder.c_str()); folder = ParentFolder(folder)) {
            // The climb stops at the programs folder itself, at the first folder that is not
            // empty, or at the first failed removal.
            if (!::RemoveDirectoryW(folder.c_str())) {
                LogError(L"failed to remove the empty Start menu folder %s (%lu)", folder.c_str(), ::GetLastError());
                break;
            }
        }
    }
}

}  // namespace orva
