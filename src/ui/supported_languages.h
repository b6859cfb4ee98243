// The 23 languages of the installer in the order of the language combo box, and the rules
// that pick a row for a Windows language and a licence agreement for a language.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orva {

struct SupportedLanguage {
    LANGID language;      // a full language id, or only a primary language (below 1024)
    unsigned int nameId;  // string id of the language's name, the same text in every table
};

constexpr size_t kSupportedLanguageCount = 23;
extern const SupportedLanguage kSupportedLanguages[kSupportedLanguageCount];

// The row for a Windows language: the first row with the identical id, or whose primary
// language it is when the row holds only a primary language; else the English row.
int MatchLanguageRow(LANGID language);

// The language of a row; a row past the end gives 1033.
LANGID RowLanguage(int row);

// The "EULA" resource id of a language (exact id); 297 (English) for one without its own.
unsigned int EulaResourceId(LANGID language);

// Chinese, Japanese and Thai text has no spaces to break lines at.
bool BreaksLinesByCharacter(LANGID language);

}  // namespace orva
