// The language of the main window: picked at start from the user's UI language, changed by
// the language combo box (1006). The table path, the direct path of this thread and the
// licence agreement follow the choice.
#include <windows.h>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/settings.h"
#include "base/ui_strings.h"
#include "flow/main_dlg.h"
#include "res/resource.h"
#include "ui/supported_languages.h"

namespace orva {

void CMainDlg::SetUpLanguage() {
    HWND combo = ::GetDlgItem(hwnd_, IDC_LANGUAGE_COMBO);
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const SupportedLanguage& row : kSupportedLanguages) {
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadResourceText(row.nameId).c_str()));
    }
    const int row = MatchLanguageRow(::GetUserDefaultUILanguage());
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    view_.pages.SetLanguageChoice(LanguageChoiceSwitchedOn());
    ApplyLanguage(RowLanguage(row));
    LogDebug(L"UI language: %u (row %d)", run_.language, row);
}

void CMainDlg::OnLanguageChanged() {
    const int row = static_cast<int>(::SendDlgItemMessageW(hwnd_, IDC_LANGUAGE_COMBO, CB_GETCURSEL, 0, 0));
    const LANGID language = RowLanguage(row);
    SetThreadUiLanguage(language);
    ApplyLanguage(language);
    LogDebug(L"UI language changed: %u (row %d)", language, row);

    // Only a welcome page offers the choice; another page keeps its texts until it is left.
    if (view_.pages.state().page != PageId::InstallWelcome && view_.pages.state().page != PageId::UninstallWelcome) return;
    // The main button stays disabled until the agreement is accepted.
    ResetPages();
}

void CMainDlg::ApplyLanguage(LANGID language) {
    run_.language = language;
    view_.eulaView.Show(language);
    if (BreaksLinesByCharacter(language)) {
        view_.pages.UseCharacterLineBreaks();
        view_.controls.mainText.wordWise = false;
    }
    UIStrings().SetLanguage(language);
    UIStrings().Reload();
}

}  // namespace orva
