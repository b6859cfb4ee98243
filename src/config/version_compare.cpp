#include "config/version_compare.h"

#include <cstdint>
#include <vector>

namespace orva {

namespace {

// Every "." starts a new part, so "" is one empty part and "1..2" has three.
std::vector<std::wstring> SplitParts(const std::wstring& text) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find(L'.', start);
        if (dot == std::wstring::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

// The leading decimal digits; none gives 0. Very long numbers stop growing instead of wrapping.
std::uint64_t PartValue(const std::wstring& part) {
    std::uint64_t value = 0;
    for (wchar_t c : part) {
        if (c < L'0' || c > L'9') break;
        if (value < (UINT64_MAX - 9) / 10) value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    return value;
}

}  // namespace

bool CompareVersions(const std::wstring& installed, const std::wstring& minimum) {
    const std::vector<std::wstring> have = SplitParts(installed);
    const std::vector<std::wstring> need = SplitParts(minimum);
    const size_t common = have.size() < need.size() ? have.size() : need.size();
    for (size_t i = 0; i < common; ++i) {
        const std::uint64_t a = PartValue(have[i]);
        const std::uint64_t b = PartValue(need[i]);
        if (a > b) return true;
        if (a < b) return false;
    }
    return have.size() >= need.size();
}

}  // namespace orva
