// The pages a run ends on: the finished page's button and the error page's texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "flow/main_window_fixture.h"
#include "res/resource.h"

namespace orva {
namespace {

// Fixture for the two pages a run ends on: each test drives the real hidden main dialog to one end
// step and reads its controls back.
class EndPages : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        MutableOptions().silent = 0;  // a silent run would close the window at once
        // The run policy is read again after the options change, so the cleared silent flag
        // reaches the dialog before any page is shown.
        dialog_.ReadRunPolicy();
    }
    // Reads at most 511 characters of the control's text; the 512-character buffer includes the
    // terminator, so longer text would come back cut.
    std::wstring Text(int control) const {
        wchar_t text[512] = {};
        ::GetDlgItemTextW(dialog_.hwnd(), control, text, 512);
        return text;
    }
    // The control's own visibility: the window of the tests is never shown.
    bool Shown(int control) const {
        return (::GetWindowLongW(::GetDlgItem(dialog_.hwnd(), control), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // Shows the page of the step; true when it started the close countdown, which it stops again.
    bool Show(UINT step) {
        // The plan holds one step whose action matches the page: a finish for WM_STEP_FINISHED,
        // and an error page for any other step.
        dialog_.run().actionList = {test::MakeStep(step == WM_STEP_FINISHED ? kActionFinish : kActionErrorPage, L"")};
        dialog_.Continue();
        // Drain takes the messages that Continue posted, so the step message sent next is the one
        // the dialog handles for this page.
        Drain();
        ::SendMessageW(dialog_.hwnd(), step, 0, 0);
        // KillTimer succeeds only for a running timer, so its result tells whether the page
        // started the countdown, and stopping it keeps stray ticks out of later checks.
        return ::KillTimer(dialog_.hwnd(), kCloseCountdownTimer) != FALSE;
    }
};

TEST_F(EndPages, FinishedPageOffersStartOnlyWhenSomethingWillStartAndClosesByItselfOnlyAfterUninstalling) {
    const struct {
        int uninstallMode;
        int launchId;
        const wchar_t* launchFile;
        const wchar_t* button;
        bool countdown;
    } table[] = {
        {0, 7, L"", L"Start", false},
        {0, -1, L"OrvaLauncher.exe", L"Start", false},
        {0, -1, L"", L"Close", false},
        {1, 7, L"OrvaLauncher.exe", L"Close", true},
    };
    // Rows share one dialog, so each row sets the uninstall mode and re-reads the policy before it
    // sets the launch values. Either a launch id (7) or a launch file gives Start; neither gives
    // Close; uninstall mode 1 gives Close and a countdown even with both set.
    for (const auto& row : table) {
        MutableOptions().uninstallMode = row.uninstallMode;
        dialog_.ReadRunPolicy();
        dialog_.run().setupValues.launchId = row.launchId;
        dialog_.run().setupValues.launchFile = row.launchFile;
        EXPECT_EQ(Show(WM_STEP_FINISHED), row.countdown) << row.launchId << " " << row.uninstallMode;
        EXPECT_EQ(Text(IDC_FINISH_BUTTON), row.button) << row.launchId << " " << row.uninstallMode;
        EXPECT_EQ(Shown(IDC_COUNTDOWN_TEXT), row.countdown) << row.launchId << " " << row.uninstallMode;
    }
}

TEST_F(EndPages, CloseCountdownCountsDownToZeroBeforeClosing) {
    MutableOptions().uninstallMode = 1;
    dialog_.ReadRunPolicy();
    Show(WM_STEP_FINISHED);
    EXPECT_EQ(Text(IDC_COUNTDOWN_TEXT), L"The window will close automatically after 30 seconds.");
    // One tick takes one second off: after kCloseCountdownSeconds ticks the text reads 0 and the
    // window still exists, and only the tick after that closes it.
    for (int tick = 0; tick < kCloseCountdownSeconds; ++tick) {
        ::SendMessageW(dialog_.hwnd(), WM_TIMER, kCloseCountdownTimer, 0);
    }
    EXPECT_EQ(Text(IDC_COUNTDOWN_TEXT), L"The window will close automatically after 0 seconds.");
    EXPECT_TRUE(::IsWindow(dialog_.hwnd()));
    ::SendMessageW(dialog_.hwnd(), WM_TIMER, kCloseCountdownTimer, 0);
    EXPECT_FALSE(::IsWindow(dialog_.hwnd()));
    Drain();
    // Closing through the countdown leaves a quit code of 0, not the error code that the error
    // pages leave.
    EXPECT_EQ(quit_, 0);
}

TEST_F(EndPages, ErrorPageNamesTheProductAndRepeatsItsButtonAsTitle) {
    dialog_.run().setupValues.productName = L"Orva Demo Suite";
    Show(WM_STEP_ERROR_PAGE);
    EXPECT_EQ(Text(IDC_INSTALL_BUTTON), L"Send report");
    EXPECT_EQ(Text(IDC_PAGE_TITLE), L"Send report");
    // rfind with position 0 only checks that the main text begins with this sentence; whatever
    // follows it is not compared.
    EXPECT_EQ(Text(IDC_MAIN_TEXT).rfind(L"There was a problem installing Orva Demo Suite.", 0), 0u) << Text(IDC_MAIN_TEXT);
}

}  // namespace
}  // namespace orva
