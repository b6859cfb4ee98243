/*
 * Writes a set of transfer bounds as REG_DWORD values under the settings key in HKEY_LOCAL_MACHINE
 * (32-bit view) for as long as a ScopedTransferLimits lives. The constructor records each value's
 * previous state before overwriting it, and the destructor writes that state back.
 */
#include "support/transfer_limits.h"

#include "base/unique_handle.h"

namespace orva::test {

namespace {

// Creates the key if it does not exist yet. The constructor and the destructor both open it
// through here, so they touch the same 32-bit view.
UniqueHKey OpenSettings() {
    UniqueHKey key;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_32KEY,
                      nullptr, key.put(), nullptr);
    return key;
}

}  // namespace

ScopedTransferLimits::ScopedTransferLimits(const TransferLimits& limits) {
    const UniqueHKey key = OpenSettings();
    const std::pair<const wchar_t*, DWORD> values[] = {
        {kConnectSecondsValue, limits.connectSeconds},
        {kHeaderSecondsValue, limits.headerSeconds},
        {kLowSpeedBytesValue, limits.lowSpeedBytesPerSecond},
        {kLowSpeedWindowValue, limits.lowSpeedWindowSeconds},
        {kRedirectLimitValue, limits.redirectLimit},
    };
    for (const auto& [name, value] : values) {
        DWORD old = 0, type = 0, size = sizeof(old);
        const bool present = ::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&old),
                                                &size) == ERROR_SUCCESS &&
                             type == REG_DWORD;
        // A value that is absent, or present with a type other than REG_DWORD, is saved as
        // nullopt, so the destructor deletes it rather than writing a DWORD back.
        saved_.emplace_back(name, present ? std::optional<DWORD>(old) : std::nullopt);
        ::RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }
}

ScopedTransferLimits::~ScopedTransferLimits() {
    const UniqueHKey key = OpenSettings();
    for (const auto& [name, old] : saved_) {
        if (old) {
            const DWORD value = *old;
            ::RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        } else {
            ::RegDeleteValueW(key.get(), name);
        }
    }
}

}  // namespace orva::test
