// The variable table of a package configuration run and the expansion of texts with it.
#include <windows.h>
#include <shlobj.h>

#include <cmath>

#include "base/installer_log.h"
#include "config/system_checks.h"
#include "package/package_config.h"
#include "base/number_text.h"
#include "base/text_utils.h"

namespace orva {

namespace {

// Replaces every occurrence from left to right; the search goes on after each inserted value.
void ReplaceAll(std::wstring& text, const std::wstring& name, const std::wstring& value) {
    // An empty name would match at every position and the loop would never finish, so it is
    // refused.
    if (name.empty()) return;
    size_t position = 0;
    while ((position = text.find(name, position)) != std::wstring::npos) {
        text.replace(position, name.size(), value);
        // The search skips past each inserted value, so a value that contains the name is not
        // replaced again: replacing "%a%" with "x%a%" in "%a%" gives "x%a%".
        position += value.size();
    }
}

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    // A missing variable, or a value of MAX_PATH - 1 characters or more, gives an empty text.
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH - 1);
    if (length == 0 || length >= MAX_PATH - 1) return std::wstring();
    return value;
}

std::wstring LocalTimestamp() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return NumberText(now.wYear, 4) + L"-" + NumberText(now.wMonth, 2) + L"-" + NumberText(now.wDay, 2) + L" " +
           NumberText(now.wHour, 2) + L":" + NumberText(now.wMinute, 2) + L":" + NumberText(now.wSecond, 2);
}

// The text form of a document member; empty for arrays, objects and null.
std::wstring MemberText(const nlohmann::json& value) {
    if (value.is_string()) return Utf8ToWide(value.get_ref<const std::string&>());
    if (value.is_boolean()) return value.get<bool>() ? L"yes" : L"no";
    if (value.is_number_unsigned()) return NumberText(value.get<unsigned long long>());
    if (value.is_number_integer()) return NumberText(value.get<long long>());
    if (value.is_number_float()) {
        const double truncated = std::trunc(value.get<double>());
        // Values outside about ±9.2e18 do not fit a long long, and NaN fails both comparisons.
        // Either gives an empty text, so no variable is made from that member.
        if (!(truncated > -9.2e18 && truncated < 9.2e18)) return std::wstring();
        return NumberText(static_cast<long long>(truncated));
    }
    return std::wstring();
}

}  // namespace

// Works on a copy and returns early once no '%' is left. Only variables whose names occur in the
// original text are applied, in the table's key order. A name that appears only inside an inserted
// value stays as it is.
std::wstring ExpandVariables(const std::wstring& text, const ConfigVariables& variables) {
    if (text.find(L'%') == std::wstring::npos) return text;
    std::wstring copy = text;
    for (const auto& variable : variables) {
        if (text.find(variable.first) == std::wstring::npos) continue;
        ReplaceAll(copy, variable.first, variable.second);
        if (copy.find(L'%') == std::wstring::npos) return copy;
    }
    if (copy.find(L'%') != std::wstring::npos && copy.find(L"%1") == std::wstring::npos &&
        copy.find(L"%L") == std::wstring::npos) {
        LogInfo(L"It seems the original str is not fully parsed, oriStr: %s", text.c_str());
    }
    // A leftover '%' is only logged; the partly expanded copy is returned all the same.
    return copy;
}

// The built-in entries come first so that document members can use them. "%~dp0" is the
// configuration's folder with its trailing backslash, and it is absent when the path has no
// backslash. A member with a built-in's name, such as "appdata", replaces that entry.
ConfigVariables BuildConfigVariables(const std::wstring& configPath, const nlohmann::json& document) {
    ConfigVariables variables;
    const size_t cut = configPath.find_last_of(L'\\');
    if (cut != std::wstring::npos) variables[L"%~dp0"] = configPath.substr(0, cut + 1);
    variables[L"%Timestamp%"] = LocalTimestamp();
    variables[L"%ProgramData%"] = Environment(L"ProgramData");
    variables[L"%public%"] = Environment(L"public");
    variables[L"%systemroot%"] = Environment(L"systemroot");
    variables[L"%commonfiles%"] = Environment(IsWow64() ? L"CommonProgramFiles(x86)" : L"CommonProgramFiles");
    wchar_t appData[MAX_PATH] = {};
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) {
        variables[L"%appdata%"] = appData;
    }

    // Members in name order (the document's objects keep their keys sorted by bytes).
    if (document.is_object()) {
        for (auto member = document.begin(); member != document.end(); ++member) {
            const std::wstring value = MemberText(member.value());
            if (value.empty()) continue;
            // Each member is expanded with the entries known so far: the built-ins and the members
            // earlier in name order.
            variables[L"%" + Utf8ToWide(member.key()) + L"%"] = ExpandVariables(value, variables);
        }
    }

    // Members that refer to members later in name order are completed now.
    for (auto& entry : variables) {
        // A single pass in key order. A reference that is itself still unexpanded when it is
        // inserted can therefore remain.
        if (entry.second.find(L'%') == std::wstring::npos) continue;
        std::wstring value = entry.second;
        for (const auto& other : variables) {
            if (value.find(other.first) == std::wstring::npos) continue;
            const std::wstring replacement = other.second;
            ReplaceAll(value, other.first, replacement);
        }
        entry.second = value;
    }
    return variables;
}

}  // namespace orva
