// The installation settings dialog in every language: each text fits the control that shows it,
// measured as the control draws it; the German, Greek and Japanese dialogs are pictured for review. The dialog is the real modal one; a timer of the test's
// thread looks at it from inside its modal loop and cancels it.
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/ui_strings.h"
#include "res/resource.h"
#include "support/window_capture.h"
#include "ui/install_settings_dlg.h"
#include "ui/png_image.h"
#include "ui/supported_languages.h"
#include "ui/text_fit.h"

namespace orva {
namespace {

// What does not fit, one line per control: "<language> <id> needs WxH in wxh".
std::string* g_misfits = nullptr;
LANGID g_language = 0;

BOOL CALLBACK TakeSettingsDialog(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || ::GetDlgItem(window, IDC_FULL_INSTALLATION) == nullptr) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND OpenSettingsDialog() {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), TakeSettingsDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void Measure(HWND dialog, int id, bool singleLineWithMark) {
    HWND control = ::GetDlgItem(dialog, id);
    RECT client = {};
    ::GetClientRect(control, &client);
    SIZE needed = NeededTextSize(control);
    if (singleLineWithMark) {
        // A radio button: its text on one line beside the mark.
        HDC dc = ::GetDC(control);
        const HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
        wchar_t text[512] = {};
        const int length = ::GetWindowTextW(control, text, 512);
        RECT line = {};
        ::DrawTextW(dc, text, length, &line, DT_CALCRECT | DT_SINGLELINE);
        ::SelectObject(dc, previous);
        ::ReleaseDC(control, dc);
        needed = SIZE{line.right + ::GetSystemMetrics(SM_CXMENUCHECK) + 4, line.bottom};
    }
    if (needed.cx > client.right || needed.cy > client.bottom) {
        std::ostringstream line;
        line << g_language << " " << id << " needs " << needed.cx << "x" << needed.cy << " in " << client.right << "x"
             << client.bottom << "\n";
        *g_misfits += line.str();
    }
}

int g_ticks = 0;

void CALLBACK LookAndCancel(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = OpenSettingsDialog();
    // A few ticks more, so that the window is on the screen when it is pictured.
    if (dialog == nullptr || ++g_ticks < 6) return;
    ::KillTimer(nullptr, timer);
    Measure(dialog, IDC_FULL_INSTALLATION, true);
    Measure(dialog, IDC_CUSTOM_INSTALLATION, true);
    for (int id : {IDC_FULL_INSTALLATION_TEXT, IDC_CUSTOM_INSTALLATION_TEXT, IDC_HUB_REQUIRED_NOTE}) {
        Measure(dialog, id, false);
    }
    // Nothing overlaps the OK button, and the button stays inside the dialog.
    RECT client = {}, ok = {}, note = {};
    ::GetClientRect(dialog, &client);
    ::GetWindowRect(::GetDlgItem(dialog, IDOK), &ok);
    ::GetWindowRect(::GetDlgItem(dialog, IDC_HUB_REQUIRED_NOTE), &note);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&note), 2);
    if (note.bottom > ok.top || ok.bottom > client.bottom) {
        *g_misfits += std::to_string(g_language) + " the note or the OK button leaves its place\n";
    }
    // The languages with the longest texts, for review (scripts/screenshots.sh).
    if (g_language == 1031 || g_language == 1032 || g_language == 1041) {
        test::PictureForReview(dialog, L"install_settings_" + std::to_wstring(g_language));
    }
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST(InstallSettingsDialog, EveryTextFitsItsControlInEveryLanguage) {
    GdiplusSession gdiplus;
    const std::vector<std::wstring> names = {L"Orva Music Studio", L"Orva Photo Tags", L"Orva Video"};
    std::string misfits;
    g_misfits = &misfits;
    for (const SupportedLanguage& row : kSupportedLanguages) {
        g_language = row.language;
        UIStrings().SetLanguage(row.language);
        UIStrings().Reload();
        CInstallSettingsDlg dialog(names, {true, true, true}, false);
        g_ticks = 0;
        ::SetTimer(nullptr, 0, 50, LookAndCancel);
        EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL) << row.language;
    }
    g_misfits = nullptr;
    UIStrings().SetLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    UIStrings().Reload();
    EXPECT_EQ(misfits, "");
}

}  // namespace
}  // namespace orva
