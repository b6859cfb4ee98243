// The language combo box of a running main window: what the start picks and what a change of
// the selection does to the texts, the agreement, the line breaking and the main button.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/ui_strings.h"
#include "flow/main_window_fixture.h"
#include "res/resource.h"
#include "ui/supported_languages.h"

namespace orva {
namespace {

// Rows in the combo's unsorted order. The Japanese row maps to language id 1041, as the second
// test checks, while the German row is looked up with MatchLanguageRow.
constexpr int kJapaneseRow = 12;
constexpr int kEnglishRow = 5;
constexpr int kRussianRow = 18;

class LanguageChoiceTest : public test::MainWindowFixture {
protected:
    // After the window is gone, the thread's UI language is reset, so a language chosen here does
    // not change resource loads in the next test on this thread.
    void TearDown() override {
        test::MainWindowFixture::TearDown();
        SetThreadUiLanguage(0);
    }

    std::wstring Text(int id) const {
        wchar_t text[512] = {};
        ::GetDlgItemTextW(dialog_.hwnd(), id, text, 512);
        return text;
    }
    // The buffer has room for the terminating null. Only the first line, up to the first CR or LF,
    // is returned as the title.
    std::wstring AgreementTitle() const {
        const int length = ::GetWindowTextLengthW(dialog_.view().eulaView.hwnd());
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        ::GetWindowTextW(dialog_.view().eulaView.hwnd(), text.data(), length + 1);
        return text.substr(0, text.find_first_of(L"\r\n"));
    }
    HWND Combo() const { return ::GetDlgItem(dialog_.hwnd(), IDC_LANGUAGE_COMBO); }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification the dialog would get from a user is
    // sent by hand. Drain then handles whatever the change posts.
    void Choose(int row) {
        ::SendMessageW(Combo(), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        ::SendMessageW(dialog_.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_COMBO, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(Combo()));
        Drain();
    }
};

// Without CBS_SORT the rows keep their insertion order, so row numbers map to fixed languages. The
// starting row comes from the user's default UI language, and the run setting and the shared
// string table follow it.
TEST_F(LanguageChoiceTest, TheComboListsTheTwentyThreeLanguagesInRowOrderWithTheUsersLanguageSelected) {
    ASSERT_EQ(::SendMessageW(Combo(), CB_GETCOUNT, 0, 0), 23);
    EXPECT_EQ(::GetWindowLongW(Combo(), GWL_STYLE) & CBS_SORT, 0);
    const wchar_t* names[] = {L"中文 (繁體)", L"中文 (简体)", L"Česky", L"Dansk", L"Hollandsk", L"English (United States)"};
    for (int row = 0; row < 6; ++row) {
        wchar_t name[64] = {};
        ::SendMessageW(Combo(), CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
        EXPECT_STREQ(name, names[row]);
    }
    const int row = MatchLanguageRow(::GetUserDefaultUILanguage());
    EXPECT_EQ(::SendMessageW(Combo(), CB_GETCURSEL, 0, 0), row);
    EXPECT_EQ(dialog_.run().language, RowLanguage(row));
    EXPECT_EQ(UIStrings().language(), RowLanguage(row));
    EXPECT_EQ(Text(IDC_INSTALL_BUTTON), TableText(IDS_INSTALL_NOW));
    // Without "SelectLanguage" the choice stays hidden.
    EXPECT_FALSE(::IsWindowVisible(Combo()));
}

TEST_F(LanguageChoiceTest, ChoosingALanguageRelabelsTheWelcomePageAndShowsItsAgreement) {
    Choose(kJapaneseRow);
    EXPECT_EQ(dialog_.run().language, 1041);
    EXPECT_EQ(Text(IDC_INSTALL_BUTTON), L"今すぐインストール");
    EXPECT_EQ(Text(IDC_EULA_ACCEPT), L"使用許諾契約書の条項に同意します *");
    EXPECT_EQ(AgreementTitle(), L"Orva エンド ユーザー使用許諾契約書");
    EXPECT_TRUE(dialog_.view().pages.characterLineBreaks());
    EXPECT_FALSE(dialog_.view().controls.mainText.wordWise);
    // Direct loads of the window's thread follow the choice as well.
    EXPECT_EQ(LoadResourceText(IDS_UNINSTALL_NOW), LoadResourceText(IDS_UNINSTALL_NOW, 1041));

    Choose(kRussianRow);
    EXPECT_EQ(Text(IDC_INSTALL_BUTTON), L"Установить");
    EXPECT_EQ(AgreementTitle(), L"Лицензионное соглашение с конечным пользователем Orva");

    // Back to English: English texts, and the line breaking stays character-wise.
    Choose(kEnglishRow);
    EXPECT_EQ(Text(IDC_INSTALL_BUTTON), L"Install Now");
    EXPECT_EQ(AgreementTitle(), L"Orva End-User License Agreement");
    EXPECT_TRUE(dialog_.view().pages.characterLineBreaks());
    EXPECT_FALSE(dialog_.view().controls.mainText.wordWise);
}

// With the settings area open, a change relabels the area too ("Installation Settings" and its
// hint), and the Customize button, which the open area replaces, stays hidden.
TEST_F(LanguageChoiceTest, AChangeRelabelsTheOpenSettingsAreaAndKeepsCustomizeHidden) {
    // German is looked up rather than fixed. The ASSERT makes sure its settings text differs from
    // English, so the check can tell the languages apart.
    dialog_.run().settingsButtonMode = 1;
    const int german = MatchLanguageRow(1031);
    ASSERT_NE(LoadResourceText(IDS_INSTALLATION_SETTINGS, 1031), LoadResourceText(IDS_INSTALLATION_SETTINGS, 1033));
    for (const int row : {kEnglishRow, german, kJapaneseRow}) {
        Choose(row);
        const LANGID language = RowLanguage(row);
        EXPECT_EQ(Text(IDC_SETTINGS_BUTTON), LoadResourceText(IDS_INSTALLATION_SETTINGS, language)) << language;
        EXPECT_EQ(Text(IDC_SETTINGS_HINT), TableText(IDS_INSTALLATION_SETTINGS_HINT)) << language;
        EXPECT_EQ(::GetWindowLongW(::GetDlgItem(dialog_.hwnd(), IDC_CUSTOMIZE_BUTTON), GWL_STYLE) & WS_VISIBLE, 0)
            << language;
    }
}

// The main button's state after a change follows the agreement box: disabled while it is clear,
// enabled once it is ticked. The tick itself survives the relabelling.
TEST_F(LanguageChoiceTest, AChangeEnablesTheMainButtonOnlyWhenTheAgreementIsAccepted) {
    HWND button = ::GetDlgItem(dialog_.hwnd(), IDC_INSTALL_BUTTON);
    ::CheckDlgButton(dialog_.hwnd(), IDC_EULA_ACCEPT, BST_UNCHECKED);
    Choose(kRussianRow);
    EXPECT_FALSE(::IsWindowEnabled(button));
    ::CheckDlgButton(dialog_.hwnd(), IDC_EULA_ACCEPT, BST_CHECKED);
    Choose(kEnglishRow);
    EXPECT_TRUE(::IsWindowEnabled(button));
    EXPECT_EQ(::IsDlgButtonChecked(dialog_.hwnd(), IDC_EULA_ACCEPT), BST_CHECKED);
}

// Away from the welcome page, a change leaves the current page and its title alone. It only swaps
// the table that later texts are loaded from.
TEST_F(LanguageChoiceTest, AChangeAwayFromTheWelcomePageKeepsThePageAndLoadsTheNewTable) {
    dialog_.view().pages.ShowProgress();
    const std::wstring title = Text(IDC_PAGE_TITLE);
    Choose(kRussianRow);
    EXPECT_EQ(dialog_.view().pages.state().page, PageId::Progress);
    EXPECT_EQ(Text(IDC_PAGE_TITLE), title);
    EXPECT_EQ(TableText(IDS_INSTALL_NOW), L"Установить");
}

}  // namespace
}  // namespace orva
