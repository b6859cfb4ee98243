/*
 * Reads the user's web link colours from the registry and parses each into a COLORREF.
 * ReadAnchorColors opens the settings key and reads both values through ReadValue. It passes each
 * value to ParseAnchorColor, which writes the colour only when the text parses, so callers'
 * defaults stay in place otherwise.
 */
#include "ui/anchor_colors.h"

#include <cwchar>

#include "base/unique_handle.h"

namespace orva {

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Microsoft\\Internet Explorer\\Settings";
// Longest value read, in characters. A longer string makes the query fail with more data than
// fits, and the value is ignored.
constexpr DWORD kMaxValueCharacters = 12;

// The leading decimal number of the text (0 when there is none), reduced to its low 8 bits.
int LowByte(const wchar_t* text) { return static_cast<int>(std::wcstoul(text, nullptr, 10) & 0xFF); }

// Reads a REG_SZ value into a fixed buffer, allowing one spare slot for the terminator. Values of
// any other type are rejected.
bool ReadValue(HKEY key, const wchar_t* name, std::wstring* value) {
    wchar_t buffer[kMaxValueCharacters + 1] = {};
    DWORD type = 0;
    DWORD size = kMaxValueCharacters * sizeof(wchar_t);
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;
    }
    // Registry strings need not be terminated, so the text is cut at the returned size, which is
    // capped at the buffer limit.
    buffer[size / sizeof(wchar_t) < kMaxValueCharacters ? size / sizeof(wchar_t) : kMaxValueCharacters] = L'\0';
    *value = buffer;
    return true;
}

}  // namespace

// Each number is read from the start of its field with wcstoul, which stops at the next comma. For
// "0,128,255", first is 1 and second is 5, giving RGB(0, 128, 255). A value of 300 becomes 44
// after the low-byte mask.
bool ParseAnchorColor(const std::wstring& value, COLORREF* colour) {
    const size_t first = value.find(L',');
    if (first == std::wstring::npos) return false;
    const size_t second = value.find(L',', first + 1);
    // The check needs text after the second comma, so "1,2," is rejected and leaves the colour
    // untouched.
    if (second == std::wstring::npos || second + 1 >= value.size()) return false;
    *colour = RGB(LowByte(value.c_str()), LowByte(value.c_str() + first + 1), LowByte(value.c_str() + second + 1));
    return true;
}

void ReadAnchorColors(COLORREF* link, COLORREF* visited) {
    UniqueHKey key;
    // If the key is missing, both colours keep their values.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
    std::wstring value;
    // A value that fails to read or parse leaves its colour as passed in, so each of the two
    // colours may be replaced independently.
    if (ReadValue(key.get(), L"Anchor Color", &value)) ParseAnchorColor(value, link);
    if (ReadValue(key.get(), L"Anchor Color Visited", &value)) ParseAnchorColor(value, visited);
}

}  // namespace orva
