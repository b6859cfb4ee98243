#include "base/ui_strings.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "res/string_ids.h"

namespace orva {

namespace {

// The language this thread's direct loads use; 0: the platform's choice (LoadStringW).
thread_local LANGID threadUiLanguage = 0;

// The ids the table path reads, in the order they are loaded.
constexpr unsigned int kTableIds[] = {
    131, 129, 282, 327, 328, 296, 321, 132, 133, 146, 134, 138, 139, 144, 370, 221, 222, 223, 149, 225,
    226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245,
    246, 247, 248, 249, 250, 251, 253, 254, 255, 256, 257, 141, 142, 159, 143, 136, 319, 140, 150, 152,
    345, 358, 346, 348, 347, 349, 350, 351, 371, 352, 353, 354, 355, 314, 356, 357, 361, 362, 363, 364,
    365, 366, 367, 369, 373, 374, 375, 376, 377, 380, 1091, 1092, 1093, 1095, 1097, 1098,
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

// The string of the id from the block stored under exactly this language; false when the
// block or the string is not there.
bool FindStoredString(HMODULE module, unsigned int id, LANGID language, std::wstring& text) {
    const LPCWSTR block = MAKEINTRESOURCEW((id >> 4) + 1);
    std::vector<WORD> languages;
    ::EnumResourceLanguagesW(module, RT_STRING, block, CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) return false;
    HRSRC found = ::FindResourceExW(module, RT_STRING, block, language);
    if (found == nullptr) return false;
    HGLOBAL loaded = ::LoadResource(module, found);
    const auto* data = static_cast<const WCHAR*>(::LockResource(loaded));
    const size_t count = ::SizeofResource(module, found) / sizeof(WCHAR);
    if (data == nullptr) return false;
    // A block holds 16 strings, each a length followed by that many characters.
    size_t at = 0;
    for (unsigned int index = 0; index < (id & 15); ++index) {
        if (at >= count) return false;
        at += 1 + data[at];
    }
    if (at >= count || data[at] == 0 || at + 1 + data[at] > count) return false;
    text.assign(data + at + 1, data[at]);
    return true;
}

std::wstring LoadPlatformText(unsigned int id) {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    for (size_t size = 256;; size += 256) {
        std::vector<wchar_t> buffer(size, L'\0');
        const int length = ::LoadStringW(module, id, buffer.data(), static_cast<int>(size));
        if (length <= 0) return std::wstring();
        if (static_cast<size_t>(length) + 1 < size) return std::wstring(buffer.data(), static_cast<size_t>(length));
    }
}

}  // namespace

std::wstring LoadResourceText(unsigned int id) {
    if (threadUiLanguage != 0) {
        std::wstring text = LoadResourceText(id, threadUiLanguage);
        if (!text.empty()) return text;
    }
    return LoadPlatformText(id);
}

std::wstring LoadResourceText(unsigned int id, LANGID language) {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    std::wstring text;
    if (FindStoredString(module, id, language, text)) return text;
    const LANGID neutral = MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL);
    if (neutral != language && FindStoredString(module, id, neutral, text)) return text;
    return std::wstring();
}

void SetThreadUiLanguage(LANGID language) {
    ::SetThreadUILanguage(language);
    threadUiLanguage = language;
}

int ReplaceAll(std::wstring& text, const std::wstring& token, const std::wstring& value) {
    if (token.empty()) return 0;
    int count = 0;
    for (size_t at = text.find(token); at != std::wstring::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
        ++count;
    }
    return count;
}

void CUIStrings::Load(LANGID language) {
    language_ = language;
    texts_.clear();
    for (unsigned int id : kTableIds) {
        std::wstring text = LoadResourceText(id, language);
        if (!text.empty()) ReplaceAll(text, L"[PRODUCTNAME]", L"Orva Installer");
        texts_[id] = text;
    }
}

std::wstring CUIStrings::Get(unsigned int id) { return texts_[id]; }

std::wstring UIStringsCommunicationFree::GetSlideTitle(int index) const {
    const unsigned int ids[] = {IDS_SLIDE0_TITLE, IDS_SLIDE1_TITLE, IDS_SLIDE2_TITLE, IDS_SLIDE3_TITLE};
    return GetStrings().Get(index >= 1 && index <= 3 ? ids[index] : ids[0]);
}

std::wstring UIStringsCommunicationFree::GetSlideText(int index) const {
    const unsigned int ids[] = {IDS_SLIDE0_TEXT, IDS_SLIDE1_TEXT, IDS_SLIDE2_TEXT, IDS_SLIDE3_TEXT};
    return GetStrings().Get(index >= 1 && index <= 3 ? ids[index] : ids[0]);
}

UIStringsVersion& UIStrings() {
    static UIStringsCommunicationFree provider;
    return provider;
}

std::wstring TableText(unsigned int id) { return UIStrings().GetStrings().Get(id); }

}  // namespace orva
