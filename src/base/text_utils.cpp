/*
 * Standalone text helpers with no shared state. They convert between UTF-8 and UTF-16 through the
 * Windows code-page functions and lower-case text either for A to Z only or through the C library.
 * They also test prefixes and suffixes without regard to case, split text at a delimiter while
 * trimming spaces, and make random eight-character tokens.
 */
#include "base/text_utils.h"

#include <windows.h>

#include <cwctype>
#include <random>

namespace orva {

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) return std::wstring();
    // Two passes: with no buffer the call returns the UTF-16 length needed, and the second call
    // fills a string of exactly that length. A sizing failure gives empty text.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    // This uses the same two-pass sizing as Utf8ToWide, here counting UTF-8 bytes.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                        nullptr);
    if (n <= 0) return std::string();
    std::string narrow(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], n, nullptr, nullptr);
    return narrow;
}

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

namespace {

// towlower follows the current C locale, so unlike LowerAscii it may change letters beyond A to Z.
std::wstring LowerC(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (prefix.size() > text.size()) return false;
    return LowerC(text.substr(0, prefix.size())) == LowerC(prefix);
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix) {
    // This guard also keeps text.size() - suffix.size() from wrapping around below zero.
    if (suffix.size() > text.size()) return false;
    return LowerC(text.substr(text.size() - suffix.size())) == LowerC(suffix);
}

int SplitText(const std::wstring& text, const std::wstring& delimiter, std::vector<std::wstring>& pieces) {
    if (text.empty() || delimiter.empty()) return -3;
    size_t start = 0;
    // The <= lets one more pass run after a delimiter that ends the text, and that pass takes the
    // empty last piece and then stops at the break.
    while (start <= text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring piece = text.substr(start, end - start);
        // Pieces that are empty or only spaces are dropped: "a, b," split at "," gives "a" and
        // "b".
        const size_t first = piece.find_first_not_of(L' ');
        if (first != std::wstring::npos) {
            const size_t last = piece.find_last_not_of(L' ');
            pieces.push_back(piece.substr(first, last - first + 1));
        }
        if (end == text.size()) break;
        // The next piece starts just past the whole delimiter, so delimiters of several characters
        // are skipped completely.
        start = end + delimiter.size();
    }
    return 0;
}

std::wstring RandomText8() {
    static const wchar_t kAlphabet[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::mt19937 generator(source());
    // The range 0 to 35 covers the 36 letters and digits, so the array's terminating null at index
    // 36 is never picked.
    std::uniform_int_distribution<int> pick(0, 35);
    std::wstring text;
    for (int i = 0; i < 8; ++i) text.push_back(kAlphabet[pick(generator)]);
    return text;
}

}  // namespace orva
