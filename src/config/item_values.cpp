/*
 * Reads item values and parses decimal numbers for the plan builders. HasKey, ItemValue and IsYes
 * are plain map lookups, and both number parsers share SkipBlanks and ReadDigits.
 */
#include "config/item_values.h"

#include <cwctype>

namespace orva {

namespace {

size_t SkipBlanks(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    return i;
}

// The digits from position i on, as a magnitude; false when there are none or it exceeds limit.
bool ReadDigits(const std::wstring& text, size_t i, std::uint64_t limit, std::uint64_t& magnitude) {
    // The first character must be a digit, so a sign or letter right after the blanks fails the
    // parse; ParseUInt32 therefore rejects "+5".
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return false;
    magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - L'0');
        // Checking after every digit keeps magnitude at most ten times the limit plus nine, well
        // inside 64 bits, so it cannot overflow. "4294967296" passes the limit at its last digit
        // and fails.
        if (magnitude > limit) return false;
    }
    return true;
}

}  // namespace

std::wstring ItemValue(const ItemMap& item, const wchar_t* key) {
    const auto found = item.find(key);
    return found == item.end() ? std::wstring() : found->second;
}

bool IsYes(const ItemMap& item, const wchar_t* key) {
    const auto found = item.find(key);
    return found != item.end() && found->second == L"yes";
}

bool ParseUInt32(const std::wstring& text, std::uint32_t& value) {
    std::uint64_t magnitude = 0;
    if (!ReadDigits(text, SkipBlanks(text), UINT32_MAX, magnitude)) return false;
    value = static_cast<std::uint32_t>(magnitude);
    return true;
}

bool ParseInt32(const std::wstring& text, std::int32_t& value) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // The negative limit is one larger because the int32 range is asymmetric: "-2147483648"
    // parses, while "2147483648" fails.
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    std::uint64_t magnitude = 0;
    if (!ReadDigits(text, i, limit, magnitude)) return false;
    // Negating in 64 bits keeps 2147483648 from overflowing, and its int32 result is the minimum
    // value. Trailing text is ignored, so "+12abc" gives 12.
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                     : static_cast<std::int32_t>(magnitude);
    return true;
}

std::wstring ToBackslashes(std::wstring path) {
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

}  // namespace orva
