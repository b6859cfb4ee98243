// UI texts from the string-table resources: the direct path (LoadResourceText) and the
// process-wide table of one language (CUIStrings behind the provider UIStrings()).
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace orva {

// One text straight from the string tables in the thread's UI language; empty when the id is
// missing. After SetThreadUiLanguage on this thread, the text of that language.
std::wstring LoadResourceText(unsigned int id);

// One text from the string table stored under the language. A specific language without a
// table of its own finds the table of its primary language stored under the neutral
// sub-language (1029 finds 5). Empty when neither holds the id.
std::wstring LoadResourceText(unsigned int id, LANGID language);

// Sets the calling thread's UI language (SetThreadUILanguage) and makes the direct loads of
// this thread use that language's table, also where the platform keeps its own choice.
void SetThreadUiLanguage(LANGID language);

// Replaces every occurrence of token; returns the number of replacements.
int ReplaceAll(std::wstring& text, const std::wstring& token, const std::wstring& value);

// The texts of one language, by string id.
class CUIStrings {
public:
    virtual ~CUIStrings() = default;

    // Clears the table and loads every id the pages read through it, from the string table
    // of the language; "[PRODUCTNAME]" becomes "Orva Installer". A missing text is stored empty.
    void Load(LANGID language);
    // The text of the id; an id that is not in the table gives an empty text (and is added).
    std::wstring Get(unsigned int id);

    LANGID language() const { return language_; }
    size_t size() const { return texts_.size(); }

private:
    LANGID language_ = 0;
    std::map<unsigned int, std::wstring> texts_;
};

// The provider of the UI texts: the table of the current language.
class UIStringsVersion {
public:
    virtual ~UIStringsVersion() = default;
    virtual std::wstring GetSlideTitle(int index) const = 0;
    virtual std::wstring GetSlideText(int index) const = 0;
    virtual int GetSlideCount() const = 0;
    // A copy of the table; callers read it with Get.
    virtual CUIStrings GetStrings() const { return strings_; }
    // Loads the table again for the current language.
    virtual void Reload() { strings_.Load(language_); }

    LANGID language() const { return language_; }
    void SetLanguage(LANGID language) { language_ = language; }

protected:
    CUIStrings strings_;
    LANGID language_ = 0;
};

class UIStringsCommunicationFree final : public UIStringsVersion {
public:
    std::wstring GetSlideTitle(int index) const override;
    std::wstring GetSlideText(int index) const override;
    int GetSlideCount() const override { return 4; }
};

// The process-wide provider; its table is empty until the main window picks the language.
UIStringsVersion& UIStrings();

// The table path: a copy of the process-wide table, then Get.
std::wstring TableText(unsigned int id);

}  // namespace orva
