/*
 * Gives a test its own set of registered products in the 32-bit registry view. The constructor
 * copies the location map's values aside and deletes the key. Add writes map values and,
 * optionally, uninstall entries. The destructor removes the entries Add made, empties the map
 * again and writes the saved values back, so the object must outlive every Add.
 */
#include "support/registry_fixture.h"

#include "config/uninstall_registry.h"

namespace orva::test {

namespace {

// Deleting the whole key leaves no value of the test behind; when the key is missing the call
// fails, and that result is ignored.
void ClearLocationMap() {
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kLocationMapKey, KEY_WOW64_32KEY, 0);
}

// The size counts the terminating null: "abc" is (3 + 1) * 2 = 8 bytes.
void SetString(HKEY key, const std::wstring& name, const std::wstring& value) {
    ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// RegCreateKeyExW opens the key when it already exists, so each call adds or replaces one value
// named by the location.
void WriteLocationMap(const std::wstring& location, const std::wstring& uninstallId) {
    UniqueHKey map;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLocationMapKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                      map.put(), nullptr);
    SetString(map.get(), location, uninstallId);
}

}  // namespace

RegisteredProducts::RegisteredProducts() {
    ReadRegistryValues(kLocationMapKey, savedMap_);
    ClearLocationMap();
}

RegisteredProducts::~RegisteredProducts() {
    // Only entries that Add created are removed, so uninstall entries that existed before the test
    // stay.
    for (const std::wstring& id : addedEntries_) {
        ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, (kUninstallKey + id).c_str(), KEY_WOW64_32KEY, 0);
    }
    ClearLocationMap();
    // Clearing first drops every value the test wrote before the saved ones come back.
    for (const auto& value : savedMap_) WriteLocationMap(value.first, value.second);
}

void RegisteredProducts::Add(const std::wstring& location, const std::wstring& uninstallId,
                             const wchar_t* displayName) {
    WriteLocationMap(location, uninstallId);
    if (displayName == nullptr) return;
    UniqueHKey entry;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kUninstallKey + uninstallId).c_str(), 0, nullptr, 0,
                      KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, entry.put(), nullptr);
    SetString(entry.get(), L"DisplayName", displayName);
    addedEntries_.push_back(uninstallId);
}

}  // namespace orva::test
