#include "config/ini_file.h"

#include <windows.h>

#include <utility>

namespace orva {

namespace {

// The strings of a double-null-terminated list that the profile functions filled. A result of
// limit - 2 is how they report a list cut short; its last string may then be cut as well.
std::vector<std::wstring> SplitNullList(const std::vector<wchar_t>& buffer, DWORD length, bool& complete) {
    complete = length != IniFile::kReadLimit - 2;
    std::vector<std::wstring> items;
    const wchar_t* cursor = buffer.data();
    const wchar_t* end = buffer.data() + length;
    while (cursor < end && *cursor != L'\0') {
        std::wstring item(cursor);
        cursor += item.size() + 1;
        items.push_back(std::move(item));
    }
    if (!complete && !items.empty()) items.pop_back();
    return items;
}

std::wstring TrimSpacesAndSemicolons(std::wstring text) { return TrimToken(TrimToken(std::move(text), L" "), L";"); }

}  // namespace

std::wstring TrimToken(std::wstring text, const std::wstring& token) {
    if (token.empty()) return text;
    while (text.size() >= token.size() && text.compare(text.size() - token.size(), token.size(), token) == 0) {
        text.erase(text.size() - token.size());
    }
    size_t start = 0;
    while (text.size() - start >= token.size() && text.compare(start, token.size(), token) == 0) {
        start += token.size();
    }
    return text.substr(start);
}

std::vector<std::wstring> IniFile::ReadSectionNames(bool* complete) const {
    std::vector<wchar_t> buffer(kReadLimit + 1, L'\0');
    const DWORD length = ::GetPrivateProfileSectionNamesW(buffer.data(), kReadLimit, path_.c_str());
    bool whole = true;
    std::vector<std::wstring> names;
    for (std::wstring& raw : SplitNullList(buffer, length, whole)) {
        std::wstring name = TrimSpacesAndSemicolons(std::move(raw));
        if (!name.empty()) names.push_back(std::move(name));
    }
    if (complete != nullptr) *complete = whole;
    return names;
}

std::map<std::wstring, std::wstring> IniFile::ReadSection(const std::wstring& section, bool* complete) const {
    std::vector<wchar_t> buffer(kReadLimit + 1, L'\0');
    const DWORD length = ::GetPrivateProfileSectionW(section.c_str(), buffer.data(), kReadLimit, path_.c_str());
    bool whole = true;
    std::map<std::wstring, std::wstring> values;
    for (const std::wstring& line : SplitNullList(buffer, length, whole)) {
        const size_t equals = line.find(L'=');
        std::wstring key = equals == std::wstring::npos ? line : line.substr(0, equals);
        std::wstring value = equals == std::wstring::npos ? line : line.substr(equals + 1);
        values.emplace(TrimSpacesAndSemicolons(std::move(key)), TrimSpacesAndSemicolons(std::move(value)));
    }
    if (complete != nullptr) *complete = whole;
    return values;
}

}  // namespace orva
