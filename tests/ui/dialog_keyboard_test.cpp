// Every dialog by keyboard, with real key input to the real modal dialog and its own modal loop:
// one round of Tab reaches exactly the controls a person can use there, Enter presses the
// default button, Esc ends the dialog as its close box does, Space ticks a check box and follows
// a focused link. The keys are pressed from a timer of the test's thread, inside the modal loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "res/resource.h"
#include "support/key_input.h"
#include "ui/install_settings_dlg.h"
#include "ui/learn_more_dlg.h"
#include "ui/link_opener.h"
#include "ui/message_dialogs.h"
#include "ui/png_image.h"
#include "ui/process_check_dlg.h"
#include "ui/report_dlg.h"
#include "ui/segoe_font.h"

namespace orva {
namespace {

// What is done with the dialog once it is up; the dialog is ended by what it presses.
using Script = std::function<void(HWND dialog, test::KeyboardDriver& keys)>;

constexpr INT_PTR kNotEnded = -77;
constexpr ULONGLONG kEndLimitMs = 5000;

Script* g_script = nullptr;

BOOL CALLBACK TakeDialog(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK RunScript(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), TakeDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr || g_script == nullptr) return;
    ::KillTimer(nullptr, timer);
    Script script = std::move(*g_script);
    g_script = nullptr;
    test::KeyboardDriver keys(dialog);
    ::SetForegroundWindow(dialog);
    EXPECT_TRUE(keys.Settle());
    EXPECT_EQ(::GetForegroundWindow(), dialog);
    script(dialog, keys);
    // The dialog ends within a bound (the popups fade out first); one that stays is ended here.
    const ULONGLONG deadline = ::GetTickCount64() + kEndLimitMs;
    while (::IsWindowVisible(dialog) && ::GetTickCount64() < deadline) keys.Settle();
    if (::IsWindowVisible(dialog)) {
        ADD_FAILURE() << "the dialog stayed open";
        ::EndDialog(dialog, kNotEnded);
    }
}

// Opens the dialog with `open` (which returns its modal result) and runs the script in it.
INT_PTR RunWithScript(const std::function<INT_PTR()>& open, Script script) {
    g_script = &script;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, RunScript);
    const INT_PTR result = open();
    ::KillTimer(nullptr, timer);
    g_script = nullptr;
    return result;
}

std::vector<int> Sorted(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::wstring> g_started;
bool RecordStart(const std::wstring& commandLine) {
    g_started.push_back(commandLine);
    return true;
}

struct DialogCase {
    const char* name;
    std::function<INT_PTR()> open;
    std::vector<int> tabRound;  // the controls one round of Tab reaches
    INT_PTR enterResult;        // Enter, with the dialog as it opens (after `ready`)
    // Makes the dialog ready for Enter (fills a form); null: nothing to do.
    Script ready;
};

class DialogKeyboard : public ::testing::Test {
protected:
    void SetUp() override { SetUnelevatedStarter(RecordStart); }
    void TearDown() override {
        SetUnelevatedStarter(nullptr);
        g_started.clear();
    }

    // Every case three times: the Tab round and Enter, Esc, and the close box.
    void Walk(const DialogCase& row) {
        SCOPED_TRACE(row.name);
        std::vector<int> round;
        const INT_PTR entered = RunWithScript(row.open, [&](HWND dialog, test::KeyboardDriver& keys) {
            round = keys.TabRound();
            if (row.ready) row.ready(dialog, keys);
            EXPECT_TRUE(keys.Press(VK_RETURN));
        });
        EXPECT_EQ(Sorted(round), Sorted(row.tabRound));
        EXPECT_EQ(entered, row.enterResult) << "Enter presses the default button";

        const INT_PTR escaped = RunWithScript(row.open, [](HWND, test::KeyboardDriver& keys) {
            EXPECT_TRUE(keys.Press(VK_ESCAPE));
        });
        const INT_PTR closed = RunWithScript(row.open, [](HWND dialog, test::KeyboardDriver& keys) {
            ::PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            keys.Settle();
        });
        EXPECT_NE(closed, kNotEnded) << "the close box ends the dialog";
        EXPECT_EQ(escaped, closed) << "Esc ends the dialog as its close box does";
    }

    GdiplusSession gdiplus_;
};

TEST_F(DialogKeyboard, EveryDialogIsUsableByTabEnterAndEsc) {
    const std::vector<std::wstring> products = {L"Orva Music Studio", L"Orva Photo Tags", L"Orva Video"};
    RunningAppScanner scanner;
    scanner.running = {L"OrvaPhotoTags.exe", L"OrvaMusicStudio.exe"};
    const auto fillForm = [](HWND dialog, test::KeyboardDriver& keys) {
        ::SetDlgItemTextW(dialog, IDC_REPORT_NAME, L"Ada");
        ::SetDlgItemTextW(dialog, IDC_REPORT_EMAIL, L"ada@example.com");
        ::SetDlgItemTextW(dialog, IDC_REPORT_SUBJECT, L"Stopped");
        ::SetDlgItemTextW(dialog, IDC_REPORT_MESSAGE, L"It stopped.");
        // "Send" is enabled by the form's own check, which runs on a timer.
        const ULONGLONG deadline = ::GetTickCount64() + kEndLimitMs;
        while (!::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) && ::GetTickCount64() < deadline) keys.Settle();
        ::SetFocus(::GetDlgItem(dialog, IDC_REPORT_NAME));
        keys.Settle();
    };
    const DialogCase cases[] = {
        {"retry message with its help line",
         [] {
             CErrorDlg dialog;
             dialog.message = L"The download failed.";
             dialog.title = L"Orva Installer";
             dialog.okText = L"Retry";
             dialog.cancelText = L"Cancel";
             dialog.showHelp = true;
             return dialog.DoModal(nullptr);
         },
         {IDOK, IDCANCEL, IDC_HELP_LINK}, 1, nullptr},
        {"unsupported Windows", [] { return CErrorDlg_OS().DoModal(nullptr); }, {IDOK}, 1, nullptr},
        {"restart", [] { return CRestartDlg().DoModal(nullptr); }, {IDOK, IDCANCEL}, 1, nullptr},
        {"statistics information",
         [] { return CLearnMoreDlg(SegoeLogFont(8, FW_NORMAL, DEFAULT_QUALITY)).DoModal(nullptr); },
         {IDOK, IDC_PRIVACY_BUTTON}, 1, nullptr},
        {"problem report form",
         [] {
             CReportDlg dialog;
             return static_cast<INT_PTR>(dialog.DoModal(nullptr) ? 1 : 2);
         },
         // "Send" stays out of the round while the form is empty.
         {IDC_REPORT_NAME, IDC_REPORT_EMAIL, IDC_REPORT_SUBJECT, IDC_REPORT_MESSAGE, IDC_REPORT_ATTACHMENT}, 1,
         fillForm},
        {"installation settings",
         [&products] { return CInstallSettingsDlg(products, {true, true, true}, false).DoModal(nullptr); },
         // The hub's row is disabled; of the two choices the chosen one.
         {IDC_FULL_INSTALLATION, IDC_FIRST_PRODUCT_BOX + 1, IDC_FIRST_PRODUCT_BOX + 2, IDC_FIRST_PRODUCT_BOX + 3, IDOK},
         IDOK, nullptr},
        {"running applications",
         [&scanner] {
             CProcessCheckDlg dialog(scanner, [](const std::atomic<bool>&) { return true; });
             return dialog.DoModal(nullptr);
         },
         {IDC_PROCESS_LIST, IDC_PROCESS_AUTOMATIC, IDC_PROCESS_OK, IDC_PROCESS_CANCEL}, 1, nullptr},
    };
    for (const DialogCase& row : cases) Walk(row);
}

// Space on the message dialog's focused help line opens the help article, as a click does.
TEST_F(DialogKeyboard, SpaceOnTheFocusedHelpLineOpensTheArticle) {
    const INT_PTR result = RunWithScript(
        [] {
            CErrorDlg dialog;
            dialog.message = L"The installation failed.";
            dialog.okText = L"Retry";
            dialog.cancelText = L"Cancel";
            dialog.showHelp = true;
            return dialog.DoModal(nullptr);
        },
        [](HWND dialog, test::KeyboardDriver& keys) {
            ::SetFocus(::GetDlgItem(dialog, IDC_HELP_LINK));
            keys.Settle();
            ASSERT_EQ(keys.FocusedId(), IDC_HELP_LINK);
            EXPECT_TRUE(keys.Press(VK_SPACE));
            EXPECT_TRUE(keys.Press(VK_ESCAPE));
        });
    EXPECT_EQ(result, 2);
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_NE(g_started[0].find(Settings().knowledgeBase + L"?p=42683"), std::wstring::npos);
}

// Space ticks and unticks a product box of the installation settings, and the choice follows.
TEST_F(DialogKeyboard, SpaceTicksAProductBoxAndTheChoiceFollows) {
    const std::vector<std::wstring> products = {L"Orva Music Studio", L"Orva Photo Tags"};
    CInstallSettingsDlg settings(products, {true, true}, false);
    const INT_PTR result = RunWithScript([&settings] { return settings.DoModal(nullptr); },
                                         [](HWND dialog, test::KeyboardDriver& keys) {
                                             int presses = 0;
                                             while (keys.FocusedId() != IDC_FIRST_PRODUCT_BOX + 2 && presses++ < 10) {
                                                 keys.Press(VK_TAB);
                                             }
                                             ASSERT_EQ(keys.FocusedId(), IDC_FIRST_PRODUCT_BOX + 2);
                                             EXPECT_TRUE(keys.Press(VK_SPACE));
                                             EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_CUSTOM_INSTALLATION),
                                                       static_cast<UINT>(BST_CHECKED));
                                             EXPECT_TRUE(keys.Press(VK_SPACE));
                                             EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_FULL_INSTALLATION),
                                                       static_cast<UINT>(BST_CHECKED));
                                             EXPECT_TRUE(keys.Press(VK_SPACE));
                                             EXPECT_TRUE(keys.Press(VK_RETURN));
                                         });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(settings.choice().custom);
    EXPECT_EQ(settings.choice().unticked, std::vector<std::wstring>{L"Orva Photo Tags"});
}

}  // namespace
}  // namespace orva
