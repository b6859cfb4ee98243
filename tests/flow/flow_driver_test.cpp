// The main window as a state machine: a real, hidden CMainDlg in this process, its messages
// pumped by the test. Step messages are taken off the queue by the test, which plays the step
// handlers (take the action, hand back), so that only the driver itself is under test.
#include "flow/main_dlg.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/installer_options.h"
#include "ui/message_loop.h"
#include "app/startup.h"
#include "flow/main_dlg_messages.h"
#include "base/text_utils.h"
#include "flow/main_window_fixture.h"
#include "res/resource.h"

namespace orva {
namespace {

using test::MakeStep;

// Fixture that plays the step handlers itself, so only the driver's choice and order of steps is
// checked.
class MainWindow : public test::MainWindowFixture {
protected:
    // Plays the handlers of a whole run: every step takes its action and hands back.
    std::vector<std::wstring> RunSteps(std::vector<UINT>* order) {
        std::vector<std::wstring> counters;
        dialog_.Continue();
        // At most 50 rounds, so a driver that keeps posting steps ends the test instead of hanging
        // it; a round in which Drain finds nothing ends the run.
        for (int guard = 0; guard < 50; ++guard) {
            const std::vector<UINT> posted = Drain();
            if (posted.empty()) break;
            for (UINT message : posted) {
                order->push_back(message);
                // Any message other than a download counts as an install step for the counter, but
                // a counter is recorded only for download and install steps.
                const StepKind kind = message == WM_STEP_DOWNLOAD ? StepKind::Download : StepKind::Install;
                dialog_.TakeCurrentAction();
                if (message == WM_STEP_DOWNLOAD || message == WM_STEP_INSTALL) {
                    // The counter is read after TakeCurrentAction, so it names the action this
                    // step has just taken off the list.
                    counters.push_back(dialog_.StepCounterText(kind, L"[PRODUCTNAME]", dialog_.run().currentAction.id));
                }
                // Continue hands control back to the driver, which posts the next step onto the
                // queue for the next round.
                dialog_.Continue();
            }
        }
        return counters;
    }

};

TEST_F(MainWindow, EachActionTypePostsItsStepMessage) {
    const struct {
        ActionType type;
        UINT message;
    } table[] = {
        {kActionErrorPage, WM_STEP_ERROR_PAGE},       {kActionDownloadIni, WM_STEP_DOWNLOAD_INI},
        {kActionDownloadPrerequisite, WM_STEP_DOWNLOAD}, {kActionDownloadPackage, WM_STEP_DOWNLOAD},
        {kActionSendReport, WM_STEP_REPORT},          {kActionInstallPrerequisite, WM_STEP_INSTALL},
        {kActionInstallPackage, WM_STEP_INSTALL},     {kActionFinish, WM_STEP_FINISHED},
        {kActionConfigurationError, WM_INI_DOWNLOAD_FAILED}, {kActionUninstall, WM_STEP_UNINSTALL},
        {kActionRestartInstaller, WM_STEP_RESTART_INSTALLER},
    };
    for (const auto& row : table) {
        dialog_.run().actionList = {MakeStep(row.type, L"p")};
        dialog_.Continue();
        // One action posts exactly one step message; the driver records it as the current action
        // but leaves it on the list and marks the step busy.
        EXPECT_EQ(Drain(), std::vector<UINT>{row.message}) << "type " << row.type;
        EXPECT_EQ(dialog_.run().currentAction.type, row.type);
        EXPECT_EQ(dialog_.run().actionList.size(), 1u) << "the handler takes the action off, not the driver";
        EXPECT_EQ(dialog_.run().stepBusy, 1);
    }
}

TEST_F(MainWindow, WalksThePlanWithStepCounters) {
    dialog_.run().actionList = {MakeStep(kActionDownloadPrerequisite, L"Runtime"),
                              MakeStep(kActionInstallPrerequisite, L"Runtime"),
                              MakeStep(kActionDownloadPackage, L"Video & Photo"),
                              MakeStep(kActionInstallPackage, L"Video & Photo"), MakeStep(kActionFinish, L"")};
    // Two products, each downloaded and installed: both steps of a product share its number, so
    // the counters run 1/2, 1/2, 2/2, 2/2.
    dialog_.run().installStepTotal = 2;
    std::vector<UINT> order;
    const std::vector<std::wstring> counters = RunSteps(&order);
    EXPECT_EQ(order, (std::vector<UINT>{WM_STEP_DOWNLOAD, WM_STEP_INSTALL, WM_STEP_DOWNLOAD, WM_STEP_INSTALL,
                                        WM_STEP_FINISHED}));
    EXPECT_EQ(counters, (std::vector<std::wstring>{L"(1/2) Runtime...", L"(1/2) Runtime...",
                                                   L"(2/2) Video && Photo...", L"(2/2) Video && Photo..."}));
    EXPECT_TRUE(dialog_.run().actionList.empty());
    // After the finish step the list is empty and the driver is no longer busy.
    EXPECT_EQ(dialog_.run().stepBusy, 0);
}

TEST_F(MainWindow, RetryPutsTheActionBackAtTheFront) {
    dialog_.run().actionList = {MakeStep(kActionDownloadPackage, L"A"), MakeStep(kActionInstallPackage, L"A"),
                          MakeStep(kActionFinish, L"")};
    dialog_.run().installStepTotal = 1;
    dialog_.Continue();
    ASSERT_EQ(Drain(), std::vector<UINT>{WM_STEP_DOWNLOAD});
    dialog_.TakeCurrentAction();
    // A failed download goes back to the front and runs again before anything else.
    dialog_.run().currentAction.download_data.RetryCount++;
    // Putting the taken action back at the front makes it the next step, ahead of the install that
    // follows it.
    dialog_.run().actionList.push_front(dialog_.run().currentAction);
    dialog_.Continue();
    EXPECT_EQ(Drain(), std::vector<UINT>{WM_STEP_DOWNLOAD});
    EXPECT_EQ(dialog_.run().currentAction.download_data.RetryCount, 1);
    // The counter stays (1/1): a retry repeats the same step instead of counting a new one.
    EXPECT_EQ(dialog_.StepCounterText(StepKind::Download, L"Downloading [PRODUCTNAME]", L"A"), L"(1/1) Downloading A...");
}

TEST_F(MainWindow, EmptyPlanRunsNothing) {
    dialog_.run().actionList.clear();
    dialog_.run().stepBusy = 1;
    // With nothing left to run, Continue clears the busy flag and posts no step.
    dialog_.Continue();
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(dialog_.run().stepBusy, 0);
    EXPECT_TRUE(::IsWindow(dialog_.hwnd())) << "the window keeps its page";
}

TEST_F(MainWindow, StepCounterKinds) {
    // With one list, the number depends on the kind and the name: B counts as 2/3 for a download
    // and 1/3 as an install, and the uninstall text has no trailing dots.
    dialog_.run().installStepTotal = 3;
    dialog_.run().actionList = {MakeStep(kActionInstallPackage, L"B"), MakeStep(kActionUninstall, L"C")};
    EXPECT_EQ(dialog_.StepCounterText(StepKind::Download, L"[PRODUCTNAME]", L"B"), L"(2/3) B...");
    EXPECT_EQ(dialog_.StepCounterText(StepKind::Install, L"Installing [PRODUCTNAME]", L"A&B"), L"(1/3) Installing A&&B...");
    EXPECT_EQ(dialog_.StepCounterText(StepKind::Uninstall, L"[PRODUCTNAME]", L"C"), L"(1/3) C");
}

TEST_F(MainWindow, ProgressIsClampedAndShownAsPercent) {
    const struct {
        int given;
        int shown;
        const wchar_t* text;
    } cases[] = {{42, 42, L"42%"}, {-5, 0, L"0%"}, {250, 100, L"100%"}};
    for (const auto& c : cases) {
        dialog_.SetProgress(c.given);
        EXPECT_EQ(::SendDlgItemMessageW(dialog_.hwnd(), IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0), c.shown);
        wchar_t text[16] = {};
        ::GetDlgItemTextW(dialog_.hwnd(), IDC_PERCENT_TEXT, text, 16);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(MainWindow, DestructionLeavesTheExitCode) {
    dialog_.run().lastStepSucceeded = 0;
    ::DestroyWindow(dialog_.hwnd());
    // After a failed last step, ExitCode(0) gives -1; the next test shows that a success gives 0.
    EXPECT_EQ(dialog_.ExitCode(0), -1);
}

TEST_F(MainWindow, DestructionAfterSuccessLeavesZero) {
    dialog_.run().lastStepSucceeded = 1;
    ::DestroyWindow(dialog_.hwnd());
    EXPECT_EQ(dialog_.ExitCode(0), 0);
}

// Cancel (WM_COMMAND 2) on each page kind; silent runs never confirm a question.
TEST_F(MainWindow, CancelOnEachPage) {
    struct Case {
        const char* page;
        void (*show)(MainPages&);
        bool closes;
        int quit;
    };
    // The install welcome and progress pages ask before they cancel, and a silent run never
    // confirms, so their windows stay; error and report-result pages close with -1.
    const Case cases[] = {
        {"install welcome", [](MainPages& p) { p.ShowInstallWelcome(true); }, false, 0},
        {"progress", [](MainPages& p) { p.ShowProgress(); }, false, 0},
        {"uninstall welcome", [](MainPages& p) { p.ShowUninstallWelcome(true, L"Orva Video"); }, true, 0},
        {"completed", [](MainPages& p) { p.ShowCompleted({}); }, true, 0},
        {"error", [](MainPages& p) { p.ShowError({}); }, true, -1},
        {"report result", [](MainPages& p) { p.ShowReportResult({}); }, true, -1},
    };
    for (const Case& c : cases) {
        // A case that closed the window destroyed it, so the next case creates a new dialog first.
        if (!::IsWindow(dialog_.hwnd())) {
            ASSERT_NE(dialog_.Create(), nullptr);
        }
        Drain();
        // 1234 is a marker that a closing case must replace with its own quit code.
        quit_ = 1234;
        c.show(dialog_.view().pages);
        ::SendMessageW(dialog_.hwnd(), WM_COMMAND, IDCANCEL, 0);
        Drain();
        EXPECT_EQ(!::IsWindow(dialog_.hwnd()), c.closes) << c.page;
        if (c.closes) {
            EXPECT_EQ(quit_, c.quit) << c.page;
        }
    }
}

}  // namespace
}  // namespace orva
