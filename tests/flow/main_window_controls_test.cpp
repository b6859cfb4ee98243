// The main window's children are the self-drawn controls: the error page's link span is a link,
// the check boxes answer like check boxes, the buttons stay self-drawn. The window is shown on
// Xvfb once and saved as build/screenshots/main_window_error.png. The keyboard reaches and
// presses them as the dialog manager lets it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "flow/main_window_fixture.h"
#include "res/resource.h"
#include "support/key_input.h"
#include "support/window_capture.h"

namespace orva {
namespace {

class MainWindowControls : public test::MainWindowFixture {
protected:
    HWND Item(int id) const { return ::GetDlgItem(dialog_.hwnd(), id); }
};

TEST_F(MainWindowControls, TheErrorPageShowsItsFaqSpanAsALinkAndTheWindowKeepsWorking) {
    MutableOptions().silent = 0;
    dialog_.ReadRunPolicy();
    dialog_.run().setupValues.productName = L"Orva Demo Suite";
    ::PostMessageW(dialog_.hwnd(), WM_STEP_ERROR_PAGE, 0, 0);
    MSG msg;
    while (::PeekMessageW(&msg, dialog_.hwnd(), WM_STEP_ERROR_PAGE, WM_STEP_ERROR_PAGE, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
    Drain();

    const CHyperLink& mainText = dialog_.view().controls.mainText;
    EXPECT_EQ(mainText.label().find(L"<a>Check our online FAQs.</a>") != std::wstring::npos, true) << mainText.label();
    EXPECT_GT(mainText.layout().firstLink.right, mainText.layout().firstLink.left) << "the span has an area";
    const test::Pixels text = test::PrintClient(Item(IDC_MAIN_TEXT));
    EXPECT_GT(text.Count(mainText.linkColour), 3) << "the span is drawn in the link colour";

    for (int id : {IDC_INSTALL_BUTTON, IDC_FINISH_BUTTON, IDC_BROWSE_FOLDER, IDC_EULA_ACCEPT}) {
        EXPECT_EQ(::GetWindowLongPtrW(Item(id), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW) << id;
    }
    ::CheckDlgButton(dialog_.hwnd(), IDC_STATISTICS_OPT_IN, BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(dialog_.hwnd(), IDC_STATISTICS_OPT_IN), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dialog_.view().controls.statisticsOptIn.currentImage(), CCustomImageCheckCtrlT::kChecked);

    ::ShowWindow(dialog_.hwnd(), SW_SHOWNOACTIVATE);
    Drain();
    EXPECT_TRUE(test::SavePng(test::CaptureWindow(dialog_.hwnd()), test::ScreenshotPath(L"main_window_error")));
    ::ShowWindow(dialog_.hwnd(), SW_HIDE);
}

// The main window by keyboard, with real key input to the shown window and the dialog manager
// in the message loop as the installer's own loop has it. What the keys make the window do is
// recorded from its WM_COMMAND messages, which do not reach the installer here.
class KeyboardUse : public test::MainWindowFixture {
protected:
    void SetUp() override {
        test::MainWindowFixture::SetUp();
        HWND window = dialog_.hwnd();
        keys_ = test::KeyboardDriver(window, [window](const MSG& msg) {
            return msg.hwnd == window && test::IsStepMessage(msg.message);
        });
        ASSERT_TRUE(::SetWindowSubclass(dialog_.hwnd(), RecordCommands, 1, reinterpret_cast<DWORD_PTR>(&commands_)));
        ::ShowWindow(dialog_.hwnd(), SW_SHOW);
        ::SetForegroundWindow(dialog_.hwnd());
        Pump();
    }
    void TearDown() override {
        ::RemoveWindowSubclass(dialog_.hwnd(), RecordCommands, 1);
        test::MainWindowFixture::TearDown();
    }

    static LRESULT CALLBACK RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR data) {
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL ||
                                      LOWORD(wParam) == IDC_INSTALL_BUTTON || LOWORD(wParam) == IDC_FINISH_BUTTON)) {
            reinterpret_cast<std::vector<int>*>(data)->push_back(LOWORD(wParam));
            return 0;
        }
        return ::DefSubclassProc(window, message, wParam, lParam);
    }

    // Handles what is queued as the installer's loop does (the dialog manager sees it first);
    // step messages are taken off the queue unhandled.
    void Pump() { ASSERT_TRUE(keys_.Settle()); }
    void Press(WORD key) { ASSERT_TRUE(keys_.Press(key)); }
    int FocusedId() const { return keys_.FocusedId(); }
    HWND Item(int id) const { return ::GetDlgItem(dialog_.hwnd(), id); }

    std::vector<int> commands_;
    test::KeyboardDriver keys_;
};

TEST_F(KeyboardUse, TabReachesEveryControlSpaceTicksTheLicenceAndEnterPressesInstallNowOnlyWhenEnabled) {
    ASSERT_EQ(::GetForegroundWindow(), dialog_.hwnd());
    // One round of Tab: every enabled control of the page once, Install Now not while disabled.
    std::vector<int> round;
    for (int press = 0; press < 40; ++press) {
        Press(VK_TAB);
        const int id = FocusedId();
        if (!round.empty() && id == round.front()) break;
        round.push_back(id);
    }
    auto reached = [&round](int id) { return std::find(round.begin(), round.end(), id) != round.end(); };
    for (int id : {IDC_EULA_ACCEPT, IDC_BROWSE_FOLDER, IDC_STATISTICS_OPT_IN}) EXPECT_TRUE(reached(id)) << id;
    EXPECT_FALSE(reached(IDC_INSTALL_BUTTON)) << "disabled until the licence is accepted";
    EXPECT_FALSE(reached(0)) << "the focus never leaves the page's controls";
    std::vector<int> reachable = round;
    std::sort(reachable.begin(), reachable.end());
    std::vector<int> expected = {IDC_MINIMIZE_BUTTON,   IDC_CLOSE_BUTTON,     IDC_EULA_VIEW,  IDC_EULA_ACCEPT,
                                 IDC_BROWSE_FOLDER,     IDC_FILE_ASSOCIATION, IDC_LEARN_MORE,
                                 IDC_STATISTICS_OPT_IN};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reachable, expected) << "exactly the page's visible, enabled controls";

    // Enter while Install Now is disabled presses nothing that starts the installation.
    Press(VK_RETURN);
    EXPECT_TRUE(std::find(commands_.begin(), commands_.end(), IDC_INSTALL_BUTTON) == commands_.end());

    // The licence box by keyboard: it shows that it has the focus, and Space ticks it.
    while (FocusedId() != IDC_EULA_ACCEPT && round.size() < 80) {
        Press(VK_TAB);
        round.push_back(FocusedId());
    }
    ASSERT_EQ(FocusedId(), IDC_EULA_ACCEPT);
    const test::Pixels focused = test::PrintClient(Item(IDC_EULA_ACCEPT));
    ::SetFocus(Item(IDC_BROWSE_FOLDER));
    Pump();
    EXPECT_NE(test::PrintClient(Item(IDC_EULA_ACCEPT)).data, focused.data) << "a focus mark";
    ::SetFocus(Item(IDC_EULA_ACCEPT));
    Pump();
    Press(VK_SPACE);
    EXPECT_EQ(::IsDlgButtonChecked(dialog_.hwnd(), IDC_EULA_ACCEPT), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_INSTALL_BUTTON)));

    commands_.clear();
    Press(VK_RETURN);
    EXPECT_EQ(commands_, std::vector<int>{IDC_INSTALL_BUTTON}) << "Enter presses the default button";
    commands_.clear();
    Press(VK_ESCAPE);
    EXPECT_EQ(commands_, std::vector<int>{IDCANCEL}) << "Esc, which the window handles as its close box";
}

// "Learn more..." by keyboard: Space on it opens the statistics information dialog, once.
std::set<HWND>* g_learnMoreDialogs = nullptr;
HWND g_mainWindow = nullptr;

BOOL CALLBACK CloseOtherDialog(HWND window, LPARAM) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (window != g_mainWindow && std::wstring(name) == L"#32770" && ::IsWindowVisible(window) &&
        g_learnMoreDialogs->insert(window).second) {
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

void CALLBACK CloseLearnMore(HWND, UINT, UINT_PTR, DWORD) {
    ::EnumThreadWindows(::GetCurrentThreadId(), CloseOtherDialog, 0);
}

TEST_F(KeyboardUse, SpaceOnLearnMoreOpensTheStatisticsInformationOnce) {
    std::set<HWND> opened;
    g_learnMoreDialogs = &opened;
    g_mainWindow = dialog_.hwnd();
    ::SetFocus(Item(IDC_LEARN_MORE));
    Pump();
    ASSERT_EQ(FocusedId(), IDC_LEARN_MORE);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, CloseLearnMore);
    Press(VK_SPACE);
    ::KillTimer(nullptr, timer);
    g_learnMoreDialogs = nullptr;
    EXPECT_EQ(opened.size(), 1u);
}

// The progress page has no button for Enter: the hidden Install Now stays unpressed. The
// completed page after the installation: the focus moves to Start, Tab reaches it, the link and
// the window's own buttons and nothing hidden; Start is the default button, which Enter presses
// and a screen reader announces; Esc is the close box.
TEST_F(KeyboardUse, EnterPressesNothingWhileInstallingAndStartOnTheCompletedPage) {
    MutableOptions().silent = 0;  // a silent run presses the button itself
    dialog_.ReadRunPolicy();
    // The licence accepted, as before every installation: Install Now is enabled when hidden.
    ::SendMessageW(dialog_.hwnd(), WM_COMMAND, IDC_EULA_ACCEPT, 0);
    ASSERT_TRUE(::IsWindowEnabled(Item(IDC_INSTALL_BUTTON)));
    dialog_.view().pages.ShowProgress();
    Pump();
    commands_.clear();
    Press(VK_RETURN);
    EXPECT_EQ(std::count(commands_.begin(), commands_.end(), IDC_INSTALL_BUTTON) +
                  std::count(commands_.begin(), commands_.end(), IDC_FINISH_BUTTON),
              0)
        << "Enter on the progress page";

    dialog_.run().setupValues.launchId = 7;
    dialog_.run().actionList = {test::MakeStep(kActionFinish, L"")};
    dialog_.Continue();
    Pump();
    ASSERT_EQ(::GetForegroundWindow(), dialog_.hwnd());
    ::SendMessageW(dialog_.hwnd(), WM_STEP_FINISHED, 0, 0);
    Pump();
    ASSERT_EQ(dialog_.view().pages.state().page, PageId::Completed);
    EXPECT_EQ(FocusedId(), IDC_FINISH_BUTTON) << "the focus moves to the page's button";

    std::vector<int> round = keys_.TabRound();
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, (std::vector<int>{IDC_CLOSE_BUTTON, IDC_MINIMIZE_BUTTON, IDC_FINISH_BUTTON, IDC_BENCHMARK_LINK}));
    const LRESULT defaultId = ::SendMessageW(dialog_.hwnd(), DM_GETDEFID, 0, 0);
    EXPECT_EQ(HIWORD(defaultId), DC_HASDEFID);
    EXPECT_EQ(LOWORD(defaultId), IDC_FINISH_BUTTON);

    ::SetFocus(Item(IDC_BENCHMARK_LINK));
    Pump();
    commands_.clear();
    Press(VK_RETURN);
    EXPECT_EQ(commands_, std::vector<int>{IDC_FINISH_BUTTON}) << "Enter presses Start from anywhere but a button";
    commands_.clear();
    Press(VK_ESCAPE);
    EXPECT_EQ(commands_, std::vector<int>{IDCANCEL});
}

}  // namespace
}  // namespace orva
