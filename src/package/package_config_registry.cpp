// The "registry" section: values written on install, values or keys removed on uninstall.
#include <windows.h>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "package/package_config.h"
#include "package/package_config_actions.h"
#include "package/package_config_items.h"
#include "base/text_utils.h"
#include "base/version_utils.h"

namespace orva {

namespace {

// Matches the root part without regard to case. Only the current-user and classes-root names are
// told apart, so any unknown root such as "HKU" lands in the local machine.
HKEY RootKey(const std::wstring& name) {
    const std::wstring lower = LowerAscii(name);
    if (lower == L"hkcu" || lower == L"hkey_current_user") return HKEY_CURRENT_USER;
    if (lower == L"hkcr" || lower == L"hkey_classes_root") return HKEY_CLASSES_ROOT;
    return HKEY_LOCAL_MACHINE;  // "HKLM", "HKEY_LOCAL_MACHINE" and every other root name
}

// The browser engine's major version decides the browser-emulation value.
DWORD InstalledBrowserEmulationValue(DWORD fallback) {
    wchar_t path[MAX_PATH] = {};
    // When mshtml.dll is not found on the search path, the number given in the item stays.
    if (::SearchPathW(nullptr, L"mshtml.dll", nullptr, MAX_PATH, path, nullptr) == 0) return fallback;
    return BrowserEmulationValue(GetFileVersionString(path), fallback);
}

// Opens the key, or creates it when opening fails, in the requested registry view. Only REG_SZ and
// REG_DWORD items are written; any other type returns without a log line.
void WriteItem(HKEY root, const std::wstring& subKey, REGSAM view, const nlohmann::json& item,
               const ConfigVariables& variables) {
    UniqueHKey key;
    if (::RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE | view, key.put()) != ERROR_SUCCESS &&
        ::RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_QUERY_VALUE | KEY_SET_VALUE | view, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
        LogInfo(L"Failed to create key %s", subKey.c_str());
        return;
    }
    // A missing or non-text "type" means REG_SZ.
    const std::wstring type = ItemHas(item, "type") && item["type"].is_string() ? ItemRawText(item, "type") : L"REG_SZ";
    const std::wstring name = ItemText(item, "name", variables);
    LSTATUS status = ERROR_SUCCESS;
    if (type == L"REG_SZ") {
        const std::wstring data = ItemText(item, "data", variables);
        // The size counts the terminating NUL: "abc" is written as 4 wide characters, 8 bytes.
        status = ::RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                  static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    } else if (type == L"REG_DWORD") {
        // The number is cut to 32 bits, and a missing "data" gives 0.
        DWORD data = static_cast<DWORD>(ItemNumber(item, "data", 0));
        // With "ieautomatic" set, the major version of the installed mshtml.dll replaces the
        // number; the number stays only when the file or its version text is missing.
        if (ItemBool(item, "ieautomatic")) data = InstalledBrowserEmulationValue(data);
        status = ::RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                  sizeof(data));
    } else {
        return;
    }
    if (status != ERROR_SUCCESS) {
        LogInfo(L"Failed to set registry, keyPath:%s, keyName: %s", subKey.c_str(), name.c_str());
    }
}

// "remove" picks the action. 0 keeps everything and 1 deletes the whole key with its subkeys. Any
// other value, including a missing one (-1), deletes the named value and then the key if that
// leaves it empty.
void RemoveItem(HKEY root, const std::wstring& subKey, REGSAM view, const nlohmann::json& item,
                const ConfigVariables& variables) {
    const long long remove = ItemNumber(item, "remove", -1);
    if (remove == 0) return;
    UniqueHKey key;
    const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_ENUMERATE_SUB_KEYS | DELETE | view;
    if (::RegOpenKeyExW(root, subKey.c_str(), 0, access, key.put()) != ERROR_SUCCESS) return;
    if (remove == 1) {
        ::RegDeleteTreeW(key.get(), nullptr);
        key.reset();
        ::RegDeleteKeyExW(root, subKey.c_str(), view, 0);
        return;
    }
    const std::wstring name = ItemText(item, "name", variables);
    ::RegDeleteValueW(key.get(), name.c_str());
    DWORD subKeys = 0;
    DWORD values = 0;
    // The key goes only when the query succeeds and shows neither subkeys nor values, so a key
    // still holding other data stays.
    if (::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                           nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        subKeys == 0 && values == 0) {
        key.reset();
        ::RegDeleteKeyExW(root, subKey.c_str(), view, 0);
    }
}

}  // namespace

bool NamesRegistryRoot(const std::wstring& path) {
    const size_t cut = path.find(L'\\');
    return cut == std::wstring::npos || path.find_first_not_of(L"\\ ", cut) == std::wstring::npos;
}

// The major version is the number before the first dot: "9.0.8112" gives 9 and so 9000. Any major
// outside 7 to 10, including 0 from non-digit text, gives 11000.
DWORD BrowserEmulationValue(const std::wstring& engineVersion, DWORD fallback) {
    if (engineVersion.empty()) return fallback;
    const int major = _wtoi(engineVersion.substr(0, engineVersion.find(L'.')).c_str());
    switch (major) {
        case 7: return 7000;
        case 8: return 8000;
        case 9: return 9000;
        case 10: return 10000;
        default: return 11000;
    }
}

void handleRegistry(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables) {
    const nlohmann::json* items = ConfigSection(document, "registry");
    if (items == nullptr) return;
    LogInfo(L"start to work on handleRegistry");

    for (const nlohmann::json& item : *items) {
        const std::wstring path = ItemText(item, "path", variables);
        if (path.empty()) {
            LogInfo(L"find one invalid registry item, no key path");
            continue;
        }
        const size_t cut = path.find(L'\\');
        if (cut == std::wstring::npos) {
            LogInfo(L"find one invalid registry item, invalid key path");
            continue;
        }
        // Skipping here keeps an empty subkey from reaching RemoveItem, where "remove" 1 would
        // empty the whole root.
        if (NamesRegistryRoot(path)) {
            LogError(L"registry item names a registry root, skipped: %s", path.c_str());
            continue;
        }
        const HKEY root = RootKey(path.substr(0, cut));
        const std::wstring subKey = path.substr(cut + 1);
        // "64key" selects the 64-bit registry view; otherwise the process's own view is used.
        const REGSAM view = ItemBool(item, "64key") ? KEY_WOW64_64KEY : 0;
        if (uninstall) {
            RemoveItem(root, subKey, view, item, variables);
        } else {
            WriteItem(root, subKey, view, item, variables);
        }
    }
}

}  // namespace orva
