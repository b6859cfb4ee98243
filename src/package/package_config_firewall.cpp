// The "firewall" section and the Windows Firewall rules behind it (INetFwPolicy2, INetFwRule).
#include <windows.h>
#include <netfw.h>
#include <oleauto.h>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "package/package_config.h"
#include "package/package_config_actions.h"
#include "package/package_config_items.h"

namespace orva {

namespace {

// The ids for the two CoCreateInstance calls below: one pair for the policy object, one pair for
// each new rule.
constexpr CLSID kNetFwPolicy2 = {0xE2B3C97F, 0x6AE1, 0x41AC, {0x81, 0x7A, 0xF6, 0xF9, 0x21, 0x66, 0xD7, 0xDD}};
constexpr IID kINetFwPolicy2 = {0x98325047, 0xC671, 0x4174, {0x8D, 0x81, 0xDE, 0xFC, 0xD3, 0xF0, 0x31, 0x86}};
constexpr CLSID kNetFwRule = {0x2C5BC43E, 0x3369, 0x4C33, {0xAB, 0x0C, 0xBE, 0x94, 0x69, 0x67, 0x7A, 0xF4}};
constexpr IID kINetFwRule = {0xAF230D27, 0xBABA, 0x4E42, {0xAC, 0xED, 0xF5, 0x24, 0xF2, 0x2C, 0xFC, 0xE2}};

// Domain, private and public.
constexpr long kAllProfiles = 7;

// A BSTR owned for the duration of one call.
class Bstr {
public:
    // The explicit length copies the text exactly, and copying is deleted so the string is freed
    // exactly once.
    explicit Bstr(const std::wstring& text) : value_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { ::SysFreeString(value_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return value_; }

private:
    BSTR value_;
};

// Returns an empty rules object when the policy cannot be created. The get_Rules HRESULT is not
// examined, so callers test only whether rules is empty.
UniqueCom<INetFwRules> PolicyRules() {
    UniqueCom<INetFwPolicy2> policy;
    UniqueCom<INetFwRules> rules;
    if (FAILED(::CoCreateInstance(kNetFwPolicy2, nullptr, CLSCTX_INPROC_SERVER, kINetFwPolicy2,
                                  reinterpret_cast<void**>(policy.put())))) {
        return rules;
    }
    policy.get()->get_Rules(rules.put());
    return rules;
}

// The program's file name without its last four characters (".exe").
std::wstring RuleDescription(const std::wstring& path) {
    // Both separator kinds are handled. "C:\\App\\tool.exe" gives "tool.exe", then "tool". Any
    // last four characters are cut, so "app" becomes "".
    const size_t cut = path.find_last_of(L"\\/");
    std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    return name;
}

}  // namespace

// Needs COM initialised on the calling thread.
bool AddApplicationToFirewallExceptionList(const std::wstring& name, const std::wstring& path) {
    if (name.empty() || path.empty()) return false;
    LogInfo(L"AddApplicationToFirewallExceptionList Name:%s, Path:%s", name.c_str(), path.c_str());
    UniqueCom<INetFwRules> rules = PolicyRules();
    if (!rules) {
        LogInfo(L"Failed to create NetFwPolicy2");
        return false;
    }
    UniqueCom<INetFwRule> rule;
    if (FAILED(::CoCreateInstance(kNetFwRule, nullptr, CLSCTX_INPROC_SERVER, kINetFwRule,
                                  reinterpret_cast<void**>(rule.put())))) {
        LogInfo(L"Failed to create NetFwRule");
        return false;
    }
    // The rule name also serves as the grouping. The results of the put_ calls are not checked.
    const Bstr ruleName(name);
    const Bstr description(RuleDescription(path));
    const Bstr application(path);
    rule.get()->put_Name(ruleName.get());
    rule.get()->put_Description(description.get());
    rule.get()->put_ApplicationName(application.get());
    rule.get()->put_Grouping(ruleName.get());
    rule.get()->put_Profiles(kAllProfiles);
    rule.get()->put_Action(NET_FW_ACTION_ALLOW);
    rule.get()->put_Enabled(VARIANT_TRUE);
    // A failed Add is only logged, so true is returned once both objects exist.
    if (FAILED(rules.get()->Add(rule.get()))) {
        LogInfo(L"Failed to add FirewallExceptionList, Name:%s, Path:%s", name.c_str(), path.c_str());
    }
    return true;
}

// Returns true for any non-empty name, even when the policy could not be opened or Remove fails.
bool RemoveApplicationToFirewallExceptionList(const std::wstring& name) {
    if (name.empty()) return false;
    LogInfo(L"RemoveApplicationToFirewallExceptionList %s\r\n", name.c_str());
    UniqueCom<INetFwRules> rules = PolicyRules();
    if (rules) {
        const Bstr ruleName(name);
        rules.get()->Remove(ruleName.get());
    }
    return true;
}

// Both name and path are required after expansion, even in uninstall mode, where only the name is
// used.
void handleFireWall(const nlohmann::json& document, bool uninstall, const ConfigVariables& variables) {
    const nlohmann::json* items = ConfigSection(document, "firewall");
    if (items == nullptr) return;
    LogInfo(L"start to work on handleFireWall");

    for (const nlohmann::json& item : *items) {
        const std::wstring name = ItemText(item, "name", variables);
        const std::wstring path = ItemText(item, "path", variables);
        if (name.empty()) {
            LogInfo(L"find one invalid netsh item, no name");
            continue;
        }
        if (path.empty()) {
            LogInfo(L"find one invalid netsh item, no path");
            continue;
        }
        if (uninstall) {
            RemoveApplicationToFirewallExceptionList(name);
        } else {
            AddApplicationToFirewallExceptionList(name, path);
        }
    }
}

}  // namespace orva
