/*
 * Asks WMI whether a hotfix id is listed as installed. IsHotfixInstalled creates a WMI locator
 * from its CLSID, connects to ROOT\CIMV2 and sets the proxy's security blanket. It then runs a
 * forward-only query over every Win32_QuickFixEngineering row and reads the rows one at a time
 * until a HotFixID matches. Small RAII wrappers release the BSTRs and VARIANTs, and each failure
 * along the way is logged and answered with false.
 */
#include "config/hotfix_query.h"

#include <windows.h>
#include <oleauto.h>
#include <wbemidl.h>

#include <cwchar>

#include "base/installer_log.h"
#include "base/unique_handle.h"

namespace orva {

namespace {

// WbemLocator and IWbemLocator, spelled out so that no GUID library is needed.
constexpr CLSID kWbemLocatorClsid = {0x4590F811, 0x1D3A, 0x11D0, {0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
constexpr IID kWbemLocatorIid = {0xDC12A687, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};

// WMI may take a few seconds per result on a busy machine, but the question is asked on the
// window thread, so a service that never answers must not hang it: each result is waited for
// this long at most, and a timeout counts as "not installed".
constexpr long kResultTimeoutMs = 30000;

// Traits for UniqueResource: a null BSTR counts as empty, and any other is freed with
// SysFreeString when its owner is done with it.
struct BstrTraits {
    using Type = BSTR;
    static Type Invalid() noexcept { return nullptr; }
    static bool IsValid(Type b) noexcept { return b != nullptr; }
    static void Close(Type b) noexcept { ::SysFreeString(b); }
};
using UniqueBstr = UniqueResource<BstrTraits>;

// Owns one VARIANT, initialised empty and cleared on destruction, which frees a BSTR that
// IWbemClassObject::Get placed in it; copying is deleted so the clear runs once.
class ScopedVariant {
public:
    ScopedVariant() noexcept { ::VariantInit(&value_); }
    ~ScopedVariant() { ::VariantClear(&value_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* get() noexcept { return &value_; }

private:
    VARIANT value_;
};

}  // namespace

bool IsHotfixInstalled(const std::wstring& hotfixId) {
    UniqueCom<IWbemLocator> locator;
    HRESULT hr = ::CoCreateInstance(kWbemLocatorClsid, nullptr, CLSCTX_INPROC_SERVER, kWbemLocatorIid,
                                    reinterpret_cast<void**>(locator.put()));
    if (FAILED(hr)) {
        LogError(L"IsHotfixInstalled: CoCreateInstance(WbemLocator) failed: 0x%08X", static_cast<unsigned>(hr));
        return false;
    }

    UniqueBstr nameSpace(::SysAllocString(L"ROOT\\CIMV2"));
    UniqueCom<IWbemServices> services;
    hr = locator.get()->ConnectServer(nameSpace.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      services.put());
    if (FAILED(hr)) {
        LogError(L"IsHotfixInstalled: ConnectServer failed: 0x%08X", static_cast<unsigned>(hr));
        return false;
    }

    // Calls through the services proxy run with per-call authentication and impersonation; this
    // has to be set before ExecQuery so that the query uses it.
    hr = ::CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    if (FAILED(hr)) {
        LogError(L"IsHotfixInstalled: CoSetProxyBlanket failed: 0x%08X", static_cast<unsigned>(hr));
        return false;
    }

    UniqueBstr language(::SysAllocString(L"WQL"));
    UniqueBstr query(::SysAllocString(L"Select * from Win32_QuickFixEngineering"));
    UniqueCom<IEnumWbemClassObject> results;
    // With immediate return the call does not wait for results; the rows arrive through Next,
    // which is where each wait is bounded.
    hr = services.get()->ExecQuery(language.get(), query.get(),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, results.put());
    if (FAILED(hr)) {
        LogError(L"IsHotfixInstalled: ExecQuery failed: 0x%08X", static_cast<unsigned>(hr));
        return false;
    }

    for (;;) {
        UniqueCom<IWbemClassObject> hotfix;
        ULONG returned = 0;
        // One object per call; hotfix is declared inside the loop, so each row's owner goes out of
        // scope before the next row is asked for.
        hr = results.get()->Next(kResultTimeoutMs, 1, hotfix.put(), &returned);
        if (hr == WBEM_S_TIMEDOUT) {
            LogError(L"IsHotfixInstalled: no answer from WMI within %d ms", static_cast<int>(kResultTimeoutMs));
            return false;
        }
        // The end of the rows comes back with nothing returned, so it ends the search as not
        // found, as any error does.
        if (hr != WBEM_S_NO_ERROR || returned == 0 || !hotfix) return false;

        ScopedVariant value;
        // A row whose HotFixID cannot be read ends the whole search with false, not just that row.
        if (FAILED(hotfix.get()->Get(L"HotFixID", 0, value.get(), nullptr, nullptr))) return false;
        // Only string values are compared, exactly and case-sensitively.
        if (value.get()->vt == VT_BSTR && value.get()->bstrVal != nullptr &&
            std::wcscmp(value.get()->bstrVal, hotfixId.c_str()) == 0) {
            return true;
        }
    }
}

}  // namespace orva
