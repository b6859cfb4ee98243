#include "base/outside_text.h"

namespace orva {

namespace {

bool IsControl(wchar_t c) { return c < 0x20 || c == 0x7F; }

bool HasNulUtf8(const std::string& text) { return text.find('\0') != std::string::npos; }

}  // namespace

bool HasNul(const std::wstring& text) { return text.find(L'\0') != std::wstring::npos; }

bool HasControlCharacter(const std::wstring& text) {
    for (wchar_t c : text) {
        if (IsControl(c)) return true;
    }
    return false;
}

bool IsPlainName(const std::wstring& name) {
    if (name.empty() || HasControlCharacter(name)) return false;
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) return false;
    return name.find_first_not_of(L". ") != std::wstring::npos;
}

bool IsRegistryKeyName(const std::wstring& name) {
    return !name.empty() && !HasControlCharacter(name) && name.find(L'\\') == std::wstring::npos;
}

bool JsonHoldsNul(const nlohmann::json& document) {
    if (document.is_string()) return HasNulUtf8(document.get_ref<const std::string&>());
    if (document.is_object()) {
        for (auto member = document.begin(); member != document.end(); ++member) {
            if (HasNulUtf8(member.key()) || JsonHoldsNul(member.value())) return true;
        }
        return false;
    }
    if (document.is_array()) {
        for (const nlohmann::json& element : document) {
            if (JsonHoldsNul(element)) return true;
        }
    }
    return false;
}

}  // namespace orva
