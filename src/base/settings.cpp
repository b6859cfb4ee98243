/*
 * Reads the administrator's values under kSettingsKey in the 32-bit view of HKEY_LOCAL_MACHINE.
 * Settings() applies the origin overrides once and caches the result. The switches, package hosts
 * and transfer bounds are read again on every call. Transfer bounds can instead come from a
 * process-wide value guarded by a slim lock, which CurrentTransferLimits checks first.
 */
#include "base/settings.h"

#include "base/registry_utils.h"
#include "base/slim_lock.h"
#include "base/text_utils.h"

#include <utility>

#ifndef ORVA_TICKET_CREDENTIAL
#define ORVA_TICKET_CREDENTIAL ""
#endif

namespace orva {

namespace {

// True when the administrator's DWORD `name` is there and not 0.
bool MachineSwitchOn(const wchar_t* name) {
    // A missing key, a missing value, and a value that is not a DWORD all count as off.
    UniqueHKey key;
    if (OpenMachineKey32(kSettingsKey, KEY_READ, key) != ERROR_SUCCESS) return false;
    DWORD value = 0;
    return ReadRegistryDword(key.get(), name, value) == ERROR_SUCCESS && value != 0;
}

// This process's own bounds, read by every transfer's thread as it starts.
SlimLock& ProcessLimitsLock() {
    // Function-local statics are built on first use, so no global constructor order matters.
    static SlimLock lock;
    return lock;
}

std::optional<TransferLimits>& ProcessLimits() {
    static std::optional<TransferLimits> limits;
    return limits;
}

}  // namespace

void SetProcessTransferLimits(const std::optional<TransferLimits>& limits) {
    const SlimLockGuard hold(ProcessLimitsLock());
    ProcessLimits() = limits;
}

bool LanguageChoiceSwitchedOn() { return MachineSwitchOn(kSelectLanguageValue); }

bool UnsignedUpdatesAllowed() { return MachineSwitchOn(kAllowUnsignedUpdatesValue); }

TransferLimits CurrentTransferLimits() {
    {
        const SlimLockGuard hold(ProcessLimitsLock());
        // The lock is released before the registry is read, so concurrent transfers do not wait on
        // each other's registry reads.
        if (ProcessLimits()) return *ProcessLimits();
    }
    TransferLimits limits;
    UniqueHKey key;
    if (OpenMachineKey32(kSettingsKey, KEY_READ, key) != ERROR_SUCCESS) return limits;
    const std::pair<const wchar_t*, DWORD*> values[] = {
        {kConnectSecondsValue, &limits.connectSeconds},
        {kHeaderSecondsValue, &limits.headerSeconds},
        {kLowSpeedBytesValue, &limits.lowSpeedBytesPerSecond},
        {kLowSpeedWindowValue, &limits.lowSpeedWindowSeconds},
        {kRedirectLimitValue, &limits.redirectLimit},
    };
    for (const auto& [name, field] : values) {
        DWORD value = 0;
        // A 0 counts as absent, so each bound keeps its built-in value unless the administrator
        // gives a nonzero one.
        if (ReadRegistryDword(key.get(), name, value) == ERROR_SUCCESS && value != 0) *field = value;
    }
    return limits;
}

std::vector<std::wstring> AdministratorPackageHosts() {
    std::vector<std::wstring> hosts;
    UniqueHKey key;
    std::wstring list;
    if (OpenMachineKey32(kSettingsKey, KEY_READ, key) != ERROR_SUCCESS ||
        ReadRegistryString(key.get(), kPackageHostsValue, list) != ERROR_SUCCESS) {
        return hosts;
    }
    std::vector<std::wstring> parts;
    SplitText(list, L";", parts);
    for (const std::wstring& part : parts) {
        const size_t first = part.find_first_not_of(L" \t");
        // A part made only of blanks is skipped.
        if (first == std::wstring::npos) continue;
        // Trims spaces and tabs at both ends and lowers the case: " Mirror.Test\t" gives
        // "mirror.test".
        hosts.push_back(LowerAscii(part.substr(first, part.find_last_not_of(L" \t") - first + 1)));
    }
    return hosts;
}

void ApplyAdministratorOverrides(InstallerSettings& settings) {
    UniqueHKey key;
    if (OpenMachineKey32(kSettingsKey, KEY_READ, key) != ERROR_SUCCESS) return;
    const std::pair<const wchar_t*, std::wstring*> overrides[] = {{kServiceOriginValue, &settings.serviceOrigin},
                                                                    {kTicketOriginValue, &settings.ticketOrigin}};
    for (const auto& [name, target] : overrides) {
        std::wstring origin;
        if (ReadRegistryString(key.get(), name, origin) != ERROR_SUCCESS) continue;
        while (!origin.empty() && origin.back() == L'/') origin.pop_back();
        if (!origin.empty()) *target = origin;
    }
}

const InstallerSettings& Settings() {
    // Built once, under the language's thread-safe initialization of statics; later registry
    // changes never reach it.
    static const InstallerSettings settings = [] {
        InstallerSettings s;
        s.ticketCredential = ORVA_TICKET_CREDENTIAL;
        ApplyAdministratorOverrides(s);
        return s;
    }();
    return settings;
}

}  // namespace orva
