// The string tables of the 23 languages as the running program finds them, the table path
// (CUIStrings and its provider) and the rules that pick a language's row and agreement.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/ui_strings.h"
#include "res/string_ids.h"
#include "ui/supported_languages.h"

namespace orva {
namespace {

// Every id of the English table: the reference for all others.
std::vector<unsigned int> EnglishIds() {
    // Scans ids 1 to 1999 in language 1033 and keeps each id that has non-empty text.
    std::vector<unsigned int> ids;
    for (unsigned int id = 1; id < 2000; ++id) {
        if (!LoadResourceText(id, 1033).empty()) ids.push_back(id);
    }
    return ids;
}

// The tables are stored compressed and unpacked when a text of them is first read: threads that
// read at once all get the whole texts. First in its suite, so that the languages are unpacked
// here, by these threads.
TEST(StringTables, ThreadsReadingTheSameLanguagesAtOnceGetTheSameTexts) {
    const std::vector<unsigned int> ids = EnglishIds();
    // Eight threads read four languages, thread t reading language (t + i) % 4 in round i, so two
    // threads start on each language at once.
    const LANGID languages[] = {1054, 1042, 19, 1049};
    std::vector<std::vector<std::wstring>> read(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < read.size(); ++t) {
        // t is captured by value because the loop variable changes; each thread writes only its
        // own vector in read.
        threads.emplace_back([&, t] {
            for (size_t i = 0; i < 4; ++i) {
                const LANGID language = languages[(t + i) % 4];
                for (unsigned int id : ids) read[t].push_back(LoadResourceText(id, language));
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // After all threads have joined, each text is compared with a fresh read on this thread,
    // walking the same order in which it was read.
    for (size_t t = 0; t < read.size(); ++t) {
        size_t at = 0;
        for (size_t i = 0; i < 4; ++i) {
            const LANGID language = languages[(t + i) % 4];
            for (unsigned int id : ids) {
                EXPECT_FALSE(read[t][at].empty()) << "thread " << t << " id " << id;
                EXPECT_EQ(read[t][at++], LoadResourceText(id, language)) << "thread " << t << " id " << id;
            }
        }
    }
}

TEST(StringTables, EveryLanguageOfTheComboHoldsEveryEnglishIdInItsOwnWords) {
    const std::vector<unsigned int> ids = EnglishIds();
    // The English table holds exactly 154 ids; any added or removed text changes this count.
    ASSERT_EQ(ids.size(), 154u);
    const std::wstring english = LoadResourceText(IDS_EULA_ACCEPT, 1033);
    for (const SupportedLanguage& row : kSupportedLanguages) {
        SCOPED_TRACE(row.language);
        for (unsigned int id : ids) {
            EXPECT_FALSE(LoadResourceText(id, row.language).empty()) << "id " << id;
        }
        // A different IDS_EULA_ACCEPT shows that each non-English row carries its own translation
        // rather than the English text.
        if (row.language != 1033) EXPECT_NE(LoadResourceText(IDS_EULA_ACCEPT, row.language), english);
    }
}

TEST(StringTables, ASpecificLanguageWithoutATableFindsOnlyTheNeutralTableOfItsPrimaryLanguage) {
    struct Case {
        LANGID language;
        const wchar_t* installNow;
    };
    // A specific language without a table falls back to the neutral table of its primary language,
    // e.g. 1029 to 5. When the primary language is stored only under a specific id, nothing is
    // found and the text is empty.
    const Case cases[] = {
        {1029, L"Instalovat nyní"},  // Czech: the table stored under 5
        {1053, L"Installera nu"},    // Swedish: 29
        {2067, L"Nu installeren"},   // Dutch (Belgium): 19
        {5, L"Instalovat nyní"},
        {1031, L"Jetzt installieren"},
        {2055, L""},  // German (Switzerland): German is stored under 1031 only
        {1034, L""},  // Spanish (traditional sort): Spanish is stored under 3082
    };
    for (const Case& c : cases) EXPECT_EQ(LoadResourceText(IDS_INSTALL_NOW, c.language), c.installNow) << c.language;
}

TEST(StringTables, TheDirectPathFollowsTheThreadsChosenLanguage) {
    std::wstring chosen;
    // A separate thread, so that setting its UI language leaves this thread's language alone.
    std::thread([&] {
        SetThreadUiLanguage(1041);
        chosen = LoadResourceText(IDS_INSTALL_NOW);
    }).join();
    EXPECT_EQ(chosen, L"今すぐインストール");
}

TEST(UIStrings, LoadFillsTheTableOfTheLanguageWithTheProductNameReplaced) {
    CUIStrings table;
    // Loading replaces the product-name placeholder, as the unsupported-Windows text shows below.
    table.Load(1029);
    EXPECT_EQ(table.language(), 1029);
    EXPECT_EQ(table.Get(IDS_INSTALL_NOW), L"Instalovat nyní");
    const std::wstring unsupported = table.Get(IDS_UNSUPPORTED_WINDOWS);
    EXPECT_EQ(unsupported.find(L"[PRODUCTNAME]"), std::wstring::npos);
    EXPECT_NE(unsupported.find(L"Orva Installer"), std::wstring::npos);

    // An id outside the load list: empty, and from then on in the table.
    const size_t size = table.size();
    EXPECT_EQ(table.Get(IDS_DOWNLOADING_CAPTION), L"");
    // Get on an id not in the table inserts an empty entry, so the size grows by one.
    EXPECT_EQ(table.size(), size + 1);

    // Loading another language rebuilds the table, which drops the inserted entry.
    table.Load(1031);
    EXPECT_EQ(table.size(), size);
    EXPECT_EQ(table.Get(IDS_INSTALL_NOW), L"Jetzt installieren");
}

TEST(UIStrings, TheProviderReloadsForItsLanguageAndHandsOutCopies) {
    UIStringsCommunicationFree provider;
    EXPECT_EQ(provider.GetStrings().Get(IDS_INSTALL_NOW), L"");  // empty until loaded
    provider.SetLanguage(1049);
    provider.Reload();
    // The copy keeps its Russian texts after the provider reloads English, so GetStrings hands out
    // an independent table.
    CUIStrings copy = provider.GetStrings();
    EXPECT_EQ(copy.Get(IDS_INSTALL_NOW), L"Установить");
    provider.SetLanguage(1033);
    provider.Reload();
    EXPECT_EQ(copy.Get(IDS_INSTALL_NOW), L"Установить");
    EXPECT_EQ(provider.GetStrings().Get(IDS_INSTALL_NOW), L"Install Now");

    EXPECT_EQ(provider.GetSlideCount(), 4);
    CUIStrings english = provider.GetStrings();
    EXPECT_EQ(provider.GetSlideTitle(2), english.Get(IDS_SLIDE2_TITLE));
    EXPECT_EQ(provider.GetSlideText(3), english.Get(IDS_SLIDE3_TEXT));
    EXPECT_EQ(provider.GetSlideTitle(0), english.Get(IDS_SLIDE0_TITLE));
    // Index 7, past the four slides, gives slide 0's text.
    EXPECT_EQ(provider.GetSlideText(7), english.Get(IDS_SLIDE0_TEXT));
    EXPECT_FALSE(provider.GetSlideTitle(1).empty());
}

TEST(UIStrings, ReplaceAllReplacesEveryOccurrenceAndCountsThem) {
    std::wstring text = L"[PRODUCTNAME] and [PRODUCTNAME]";
    // The replacement contains the searched text, yet each occurrence is replaced once because the
    // search resumes after the inserted text; the count is 2.
    EXPECT_EQ(ReplaceAll(text, L"[PRODUCTNAME]", L"[PRODUCTNAME] x"), 2);
    EXPECT_EQ(text, L"[PRODUCTNAME] x and [PRODUCTNAME] x");
    // An empty search string replaces nothing and returns 0.
    EXPECT_EQ(ReplaceAll(text, L"", L"y"), 0);
    EXPECT_EQ(ReplaceAll(text, L"[30]", L"5"), 0);
}

TEST(SupportedLanguages, AWindowsLanguageSelectsTheRowOfItsLanguageOrEnglish) {
    struct Case {
        LANGID language;
        int row;
    };
    // Values are positions in kSupportedLanguages. Row 5 is the row that 1033 matches, and ids
    // without a row of their own, such as 0 and 0x0436, fall back to it. Some specific languages
    // reach their language's row (2067 and 19 both give 4), while others such as 2055 give row 5.
    const Case cases[] = {
        {1031, 8},  {2055, 5},  {2067, 4},  {19, 4},    {1043, 4},  {3076, 5},  {1029, 2},  {1053, 20},
        {2077, 5},  {1033, 5},  {2057, 5},  {1046, 17}, {2070, 16}, {1041, 12}, {1028, 0},  {2052, 1},
        {1055, 22}, {1054, 21}, {3082, 19}, {1034, 5},  {1044, 14}, {2068, 5},  {0, 5},     {0x0436, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchLanguageRow(c.language), c.row) << c.language;
}

TEST(SupportedLanguages, RowsGiveTheirLanguageAndRowsPastTheEndGiveEnglish) {
    EXPECT_EQ(RowLanguage(0), 1028);
    EXPECT_EQ(RowLanguage(4), 19);
    EXPECT_EQ(RowLanguage(22), 1055);
    // Out-of-range rows, past the end or negative, give 1033.
    EXPECT_EQ(RowLanguage(23), 1033);
    EXPECT_EQ(RowLanguage(-1), 1033);
    for (size_t row = 0; row < kSupportedLanguageCount; ++row) {
        // Rows follow the order of their name ids starting at IDS_LANGUAGE_ZH_TW, and each row's
        // language matches back to that same row.
        EXPECT_EQ(kSupportedLanguages[row].nameId, IDS_LANGUAGE_ZH_TW + row);
        EXPECT_EQ(MatchLanguageRow(RowLanguage(static_cast<int>(row))), static_cast<int>(row));
    }
}

TEST(SupportedLanguages, EachLanguageGetsItsAgreementOrTheEnglishOne) {
    struct Case {
        LANGID language;
        unsigned int eula;
    };
    const Case cases[] = {
        {1033, 297}, {1031, 298}, {3082, 300}, {1036, 301}, {1040, 302}, {1041, 303}, {1042, 304},
        {19, 305},   {1028, 309}, {2052, 308}, {1053, 307}, {1046, 310}, {1049, 311}, {1045, 306},
        {1055, 297}, {1029, 297}, {2055, 297}, {2067, 297}, {2070, 297}, {1054, 297},
    };
    // Languages without their own agreement get 297, the id that 1033 gets.
    for (const Case& c : cases) EXPECT_EQ(EulaResourceId(c.language), c.eula) << c.language;
    // Every possible LANGID from 0 to 0xFFFF must yield something other than 299; ASSERT stops at
    // the first one that does.
    for (unsigned int language = 0; language <= 0xFFFF; ++language) {
        ASSERT_NE(EulaResourceId(static_cast<LANGID>(language)), 299u) << language;
    }
}

TEST(SupportedLanguages, ChineseJapaneseAndThaiBreakLinesByCharacter) {
    for (const SupportedLanguage& row : kSupportedLanguages) {
        // Exactly the rows 1028, 1041, 1054 and 2052 are expected to break by character.
        const bool expected = row.language == 1028 || row.language == 1041 || row.language == 1054 ||
                              row.language == 2052;
        EXPECT_EQ(BreaksLinesByCharacter(row.language), expected) << row.language;
    }
}

}  // namespace
}  // namespace orva
