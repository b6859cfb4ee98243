/*
 * Holds the language rows and a language-to-licence table and answers every lookup by a linear
 * search over them. A row id of 1024 or more must match a language exactly, while a smaller one
 * matches every language with that primary language. Licence lookups compare exact ids only.
 */
#include "ui/supported_languages.h"

#include "res/string_ids.h"

namespace orva {

namespace {

constexpr LANGID kEnglishUs = 1033;
constexpr unsigned int kEnglishEula = 297;

struct EulaEntry {
    LANGID language;
    unsigned int resourceId;
};

constexpr EulaEntry kEulaMap[] = {
    {1033, 297}, {1031, 298}, {3082, 300}, {1036, 301}, {1040, 302}, {1041, 303}, {1042, 304}, {19, 305},
    {1028, 309}, {2052, 308}, {1053, 307}, {1046, 310}, {1049, 311}, {1045, 306}, {1055, 297},
};

// Example: a row of 1033 matches 1033 alone, while a row below 1024 matches every full id whose
// PRIMARYLANGID equals it.
bool RowMatches(LANGID row, LANGID language) {
    return row >= 1024 ? row == language : PRIMARYLANGID(language) == row;
}

}  // namespace

const SupportedLanguage kSupportedLanguages[kSupportedLanguageCount] = {
    {1028, IDS_LANGUAGE_ZH_TW}, {2052, IDS_LANGUAGE_ZH_CN}, {1029, IDS_LANGUAGE_CS}, {1030, IDS_LANGUAGE_DA},
    {19, IDS_LANGUAGE_NL},      {1033, IDS_LANGUAGE_EN_US}, {1035, IDS_LANGUAGE_FI}, {1036, IDS_LANGUAGE_FR},
    {1031, IDS_LANGUAGE_DE},    {1032, IDS_LANGUAGE_EL},    {1038, IDS_LANGUAGE_HU}, {1040, IDS_LANGUAGE_IT},
    {1041, IDS_LANGUAGE_JA},    {1042, IDS_LANGUAGE_KO},    {1044, IDS_LANGUAGE_NO}, {1045, IDS_LANGUAGE_PL},
    {2070, IDS_LANGUAGE_PT_PT}, {1046, IDS_LANGUAGE_PT_BR}, {1049, IDS_LANGUAGE_RU}, {3082, IDS_LANGUAGE_ES},
    {1053, IDS_LANGUAGE_SV},    {1054, IDS_LANGUAGE_TH},    {1055, IDS_LANGUAGE_TR},
};

int MatchLanguageRow(LANGID language) {
    // The first loop returns the first matching row in table order, so an exact row placed earlier
    // takes precedence over a later one.
    for (size_t row = 0; row < kSupportedLanguageCount; ++row) {
        if (RowMatches(kSupportedLanguages[row].language, language)) return static_cast<int>(row);
    }
    // No row matched, so the first row that is 1033 or has English as its primary language is
    // taken. Row 0 is returned only when no such row exists.
    for (size_t row = 0; row < kSupportedLanguageCount; ++row) {
        const LANGID candidate = kSupportedLanguages[row].language;
        if (candidate == kEnglishUs || PRIMARYLANGID(candidate) == LANG_ENGLISH) return static_cast<int>(row);
    }
    return 0;
}

LANGID RowLanguage(int row) {
    // Negative or too-large rows fall back to 1033 instead of reading past the table.
    if (row < 0 || static_cast<size_t>(row) >= kSupportedLanguageCount) return kEnglishUs;
    return kSupportedLanguages[row].language;
}

unsigned int EulaResourceId(LANGID language) {
    // The first exact match wins, and any id missing from the table gets the English agreement.
    for (const EulaEntry& entry : kEulaMap) {
        if (entry.language == language) return entry.resourceId;
    }
    return kEnglishEula;
}

bool BreaksLinesByCharacter(LANGID language) {
    return language == 1028 || language == 1041 || language == 1054 || language == 2052;
}

}  // namespace orva
