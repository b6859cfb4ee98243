#include "base/ui_strings.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "base/packed_bytes.h"
#include "base/slim_lock.h"
#include "res/string_ids.h"

namespace orva {

namespace {

// The language this thread's direct loads use; 0: the platform's choice of table.
thread_local LANGID threadUiLanguage = 0;

// The ids the table path reads, in the order they are loaded.
constexpr unsigned int kTableIds[] = {
    131, 129, 282, 327, 328, 296, 321, 132, 133, 146, 134, 138, 139, 144, 370, 221, 222, 223, 149, 225,
    226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245,
    246, 247, 248, 249, 250, 251, 253, 254, 255, 256, 257, 141, 142, 159, 143, 136, 319, 140, 150, 152,
    345, 358, 346, 348, 347, 349, 350, 351, 371, 352, 353, 354, 355, 314, 356, 357, 361, 362, 363, 364,
    365, 366, 367, 369, 373, 374, 375, 376, 377, 380, 1091, 1092, 1093, 1095, 1097, 1098,
};

// The string tables are stored compressed, one resource per language (type "STRINGS", id 1,
// under the language of its table; tools/pack_string_tables.py): the blocks of the table in
// ascending order, each as its block number, its length in UTF-16 units and the block itself.
const wchar_t kTablesType[] = L"STRINGS";
const LPCWSTR kTableName = MAKEINTRESOURCEW(1);

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

// The languages that have a table of their own in the program's resources.
const std::vector<WORD>& StoredLanguages(HMODULE module) {
    static const std::vector<WORD> languages = [module] {
        std::vector<WORD> found;
        ::EnumResourceLanguagesW(module, kTablesType, kTableName, CollectLanguage, reinterpret_cast<LONG_PTR>(&found));
        return found;
    }();
    return languages;
}

// The unpacked table of a resource. Each table is unpacked once, by the first thread that reads
// a text of it, and kept until the process ends; null when the resource is damaged.
const std::wstring* UnpackedTable(HMODULE module, HRSRC found) {
    static SlimLock lock;
    static std::map<const void*, std::unique_ptr<const std::wstring>> tables;
    const void* packed = ::LockResource(::LoadResource(module, found));
    if (packed == nullptr) return nullptr;
    SlimLockGuard hold(lock);
    auto known = tables.find(packed);
    if (known == tables.end()) {
        std::string bytes;
        std::unique_ptr<const std::wstring> table;
        if (UnpackStoredBytes(packed, ::SizeofResource(module, found), bytes) && bytes.size() % sizeof(wchar_t) == 0) {
            table.reset(new std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)));
        }
        known = tables.emplace(packed, std::move(table)).first;
    }
    return known->second.get();
}

// The string of the id in a table; false when the table does not hold it or holds it empty.
bool FindInTable(const std::wstring& table, unsigned int id, std::wstring& text) {
    const size_t count = table.size();
    const unsigned int wanted = (id >> 4) + 1;
    for (size_t block = 0; block + 2 <= count;) {
        const unsigned int number = table[block];
        const size_t length = table[block + 1];
        const size_t start = block + 2;
        if (start + length > count) return false;
        if (number == wanted) {
            // A block holds 16 strings, each a length followed by that many characters.
            size_t at = start;
            const size_t end = start + length;
            for (unsigned int index = 0; index < (id & 15); ++index) {
                if (at >= end) return false;
                at += 1 + table[at];
            }
            if (at >= end || table[at] == 0 || at + 1 + table[at] > end) return false;
            text.assign(table, at + 1, table[at]);
            return true;
        }
        block = start + length;
    }
    return false;
}

// The string of the id from the table stored under exactly this language; false when the table
// or the string is not there.
bool FindStoredString(HMODULE module, unsigned int id, LANGID language, std::wstring& text) {
    const std::vector<WORD>& languages = StoredLanguages(module);
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) return false;
    HRSRC found = ::FindResourceExW(module, kTablesType, kTableName, language);
    const std::wstring* table = found != nullptr ? UnpackedTable(module, found) : nullptr;
    return table != nullptr && FindInTable(*table, id, text);
}

// The text from the table that the platform's resource lookup picks for this thread (the
// thread's and the user's UI languages first), as LoadStringW picks a string block.
std::wstring LoadPlatformText(unsigned int id) {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC found = ::FindResourceW(module, kTableName, kTablesType);
    const std::wstring* table = found != nullptr ? UnpackedTable(module, found) : nullptr;
    std::wstring text;
    if (table != nullptr) FindInTable(*table, id, text);
    return text;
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
