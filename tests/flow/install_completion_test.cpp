// What a worker's result means for the run: the exit-code rules of prerequisites and setups,
// daemon runs, uninstallations, the product lists, and the retry offered after a failure.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "flow/main_window_fixture.h"
#include "flow/retry_settings.h"
#include "base/file_utils.h"
#include "support/log_capture.h"
#include "base/text_utils.h"
#include "res/resource.h"
#include "support/scratch_folder.h"
#include "support/window_driver.h"
#include "base/ui_strings.h"

namespace orva {
namespace {

// Only prerequisites get an exit-code map. It marks 3010 and 1641 as restart-required, which is
// what lets the "prerequisite restart code" row count as succeeded with restartRequired set.
Action InstallAction(ActionType type, std::int32_t installType, const wchar_t* name) {
    Action action = test::MakeStep(type, L"item", L"Orva Item");
    action.install_data.InstallType = installType;
    action.install_data.Name = name;
    if (installType == kInstallTypePrerequisite) {
        action.install_data.ExitCodes = {{3010, kExitCodeRestartRequired}, {1641, kExitCodeRestartRequired}};
    }
    return action;
}

class InstallCompletion : public test::MainWindowFixture {
protected:
    // Runs the completion of `action` with the bar already full (no fill), returns the next step.
    std::vector<UINT> Complete(const Action& action, int status, int exitCode) {
        // The action is placed directly as the current one, so the handler judges it without the
        // step having run.
        dialog_.run().currentAction = action;
        // A single Finish step is queued so that the handler has a next step it can post.
        dialog_.run().actionList = {test::MakeStep(kActionFinish, L"")};
        // A full bar skips the timed fill shown in the success test, so the next step is posted at
        // once.
        dialog_.SetProgress(100);
        ::SendMessageW(dialog_.hwnd(), WM_INSTALL_COMPLETE, static_cast<WPARAM>(status), static_cast<LPARAM>(exitCode));
        // SendMessageW has already returned, so the handler's result is complete and Drain
        // collects the step messages it left.
        return Drain();
    }
    // Reads the bar position straight from the control with PBM_GETPOS, whatever the dialog object
    // holds.
    int Progress() const {
        return static_cast<int>(::SendDlgItemMessageW(dialog_.hwnd(), IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0));
    }
};

// Rows show that other prerequisites are accepted on any code, while the runtime redistributable
// and .NET failing set prerequisiteFailed and go to the error page. Zip status 2 counts as success
// with its own line. Outside daemon runs a failing setup goes to the error page, while daemon runs
// move on. A setup named with 80123 counts as succeeded only in daemon runs, and 8012 never does.
// An uninstall failure moves on.
TEST_F(InstallCompletion, ExitCodeDecidesSuccessRestartAndFailure) {
    const struct {
        const char* what;
        ActionType type;
        std::int32_t installType;
        const wchar_t* name;
        int daemon;
        int status;
        int exitCode;
        int succeeded;
        int restart;
        int prerequisiteFailed;
        UINT next;
        const wchar_t* line;
    } table[] = {
        {"prerequisite ok", kActionInstallPrerequisite, 0, L"runtime.exe", 0, 0, 0, 1, 0, 0, WM_STEP_FINISHED,
         L"install Orva Item success\r\n"},
        {"prerequisite restart code", kActionInstallPrerequisite, 0, L"runtime.exe", 0, 0, 3010, 1, 1, 0,
         WM_STEP_FINISHED, L"install Orva Item failed, error code:3010\r\n"},
        {"other prerequisite failing is accepted", kActionInstallPrerequisite, 0, L"runtime.exe", 0, 0, 5, 1, 0, 0,
         WM_STEP_FINISHED, L"install Orva Item failed, error code:5\r\n"},
        {"runtime redistributable failing", kActionInstallPrerequisite, 0, L"VC_redist.x86.exe", 0, 0, 5, 0, 0, 1,
         WM_STEP_ERROR_PAGE, L"install Orva Item failed, error code:5\r\n"},
        {".NET failing", kActionInstallPrerequisite, 0, L"ndp48-x86-x64.exe", 0, 0, 1603, 0, 0, 1,
         WM_STEP_ERROR_PAGE, L"install Orva Item failed, error code:1603\r\n"},
        {"zip with a failed package script", kActionInstallPackage, 3, L"OrvaVideo.zip", 0, 2, 0, 1, 0, 0,
         WM_STEP_FINISHED, L"install Orva Item complete but running bat error\r\n"},
        {"setup busy", kActionInstallPackage, 2, L"OrvaPlayer.msi", 0, 0, 1618, 0, 0, 0, WM_STEP_ERROR_PAGE,
         L"install Orva Item failed, error code:1618\r\n"},
        {"zip worker failure", kActionInstallPackage, 3, L"OrvaVideo.zip", 0, 0, -1, 0, 0, 0, WM_STEP_ERROR_PAGE,
         L"install Orva Item failed, error code:-1\r\n"},
        {"daemon: failure goes on with the next action", kActionInstallPackage, 2, L"OrvaPlayer.msi", 1, 0, 5, 0, 0,
         0, WM_STEP_FINISHED, L"install Orva Item failed, error code:5\r\n"},
        {"daemon: self-reporting setup", kActionInstallPackage, 2, L"80123_setup.exe", 1, 0, 5, 1, 0, 0,
         WM_STEP_FINISHED, L"install Orva Item failed, error code:5\r\n"},
        {"self-reporting setup outside daemon runs", kActionInstallPackage, 2, L"80123_setup.exe", 0, 0, 5, 0, 0, 0,
         WM_STEP_ERROR_PAGE, L"install Orva Item failed, error code:5\r\n"},
        {"daemon: number below 80000", kActionInstallPackage, 2, L"8012_setup.exe", 1, 0, 5, 0, 0, 0,
         WM_STEP_FINISHED, L"install Orva Item failed, error code:5\r\n"},
        {"uninstall failure", kActionUninstall, 0, L"", 0, 0, -1, 0, 0, 0, WM_STEP_FINISHED,
         L"install Orva Item failed, error code:-1\r\n"},
        {"uninstall ok", kActionUninstall, 0, L"", 0, 0, 0, 1, 0, 0, WM_STEP_FINISHED, L"install Orva Item success\r\n"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        MutableOptions().daemon = row.daemon;
        // The daemon option is read again after the row changes it, so the handler sees this row's
        // value.
        dialog_.ReadRunPolicy();
        // lastStepSucceeded is seeded with the opposite of the expected value, so the check proves
        // the handler wrote it.
        dialog_.run().lastStepSucceeded = 1 - row.succeeded;
        dialog_.run().restartRequired = 0;
        dialog_.run().prerequisiteFailed = 0;
        // Both product lists are cleared so that each row sees only its own line.
        dialog_.run().succeededProducts.clear();
        dialog_.run().failedProducts.clear();

        EXPECT_EQ(Complete(InstallAction(row.type, row.installType, row.name), row.status, row.exitCode),
                  std::vector<UINT>{row.next});
        EXPECT_EQ(dialog_.run().lastStepSucceeded, row.succeeded);
        EXPECT_EQ(dialog_.run().restartRequired, row.restart);
        EXPECT_EQ(dialog_.run().prerequisiteFailed, row.prerequisiteFailed);
        // The joined lists equal the line, so exactly one list received it, once.
        EXPECT_EQ(dialog_.run().succeededProducts + dialog_.run().failedProducts, row.line);
        // The line goes to the succeeded list only on exit code 0. A run counted as succeeded with
        // 3010 or a daemon 80123 setup still lands in the failed list, with the text "failed,
        // error code".
        EXPECT_EQ(row.exitCode == 0 ? dialog_.run().succeededProducts : dialog_.run().failedProducts, row.line);
    }
}

// A successful downloaded setup is deleted and logged. The bar then fills from 51 to 100, taking
// between 1.5 and 10 seconds when the window is shown and at most 0.5 seconds when it is hidden.
TEST_F(InstallCompletion, SuccessDeletesTheDownloadedSetupAndFillsTheBarOnlyWhereItIsSeen) {
    const struct {
        const char* what;
        bool visible;
        DWORD minMs, maxMs;
    } table[] = {
        {"a visible window fills the bar over about two seconds", true, 1500, 10000},
        {"a hidden window (silent run) fills it at once", false, 0, 500},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        test::ScratchFolder work(L"completion");
        const std::wstring setup = work.Write(L"OrvaPlayer.msi", "package");
        Action action = InstallAction(kActionInstallPackage, kInstallTypeSetupProgram, L"OrvaPlayer.msi");
        action.install_data.FilePath = setup;
        action.install_data.Downloaded = true;
        test::LogCapture log;

        ::ShowWindow(dialog_.hwnd(), row.visible ? SW_SHOWNOACTIVATE : SW_HIDE);
        dialog_.run().currentAction = action;
        dialog_.run().actionList = {test::MakeStep(kActionFinish, L"")};
        // Starting at 51 leaves half the bar to fill, so the timed case has a measurable duration.
        dialog_.SetProgress(51);
        dialog_.run().lastStepSucceeded = false;
        const DWORD start = ::GetTickCount();
        ::SendMessageW(dialog_.hwnd(), WM_INSTALL_COMPLETE, 0, 0);
        // The handler returns within a second, so the fill cannot be running inside it.
        EXPECT_LT(::GetTickCount() - start, 1000u) << "the fill runs on a timer, not inside the handler";
        // The step's result is applied, and the next step posted, once the bar is full.
        std::vector<UINT> steps;
        // Each pass waits up to 10 ms for queued input, then drains. The loop stops at the first
        // step message or after 15 seconds, so a fill that never ends fails instead of hanging.
        while (steps.empty() && ::GetTickCount() - start < 15000) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            steps = Drain();
        }
        const DWORD elapsed = ::GetTickCount() - start;

        EXPECT_EQ(steps, std::vector<UINT>{WM_STEP_FINISHED});
        EXPECT_EQ(Progress(), 100);
        // The bounds separate the two modes: 1500 ms or more proves the visible fill was timed,
        // and 500 ms or less proves the hidden one was not.
        EXPECT_GE(elapsed, row.minMs);
        EXPECT_LE(elapsed, row.maxMs);
        EXPECT_FALSE(FileExists(setup));
        EXPECT_TRUE(log.Has(L"Debug", L"Install Complete, delete the temp file: " + setup + L"."));
        EXPECT_EQ(dialog_.run().lastStepSucceeded, 1);
    }
    ::ShowWindow(dialog_.hwnd(), SW_HIDE);
}

// Interactive failures ask with the retry dialog; the test answers it from another thread.
TEST_F(InstallCompletion, FailureOffersRetryWithTheMessageOfTheCode) {
    // With silent off the retry dialog is shown; ReadRunPolicy makes the handler see the change.
    MutableOptions().silent = 0;
    dialog_.ReadRunPolicy();
    const struct {
        int exitCode;
        int button;
        std::wstring message;
        UINT next;
        const wchar_t* logLine;
    } table[] = {
        {1618, IDOK, LoadResourceText(150), WM_STEP_INSTALL, L"Handling Install Failed - User try again."},
        {1603, IDCANCEL, L"There was a problem installing Orva Item.", WM_STEP_ERROR_PAGE,
         L"Handling Install Failed - User skip."},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.exitCode);
        test::LogCapture log;
        std::wstring shown;
        // SendMessageW inside Complete blocks while the modal box is open, so this thread looks
        // for it up to 100 times at 100 ms, records its text and presses the row's button.
        std::thread answer([&] {
            for (int tries = 0; tries < 100 && shown.empty(); ++tries) {
                for (HWND window : test::FindWindows({::GetCurrentProcessId(), L"Orva Installer", L"", true})) {
                    // The main dialog carries the same title and must not be answered.
                    if (window == dialog_.hwnd()) continue;
                    shown = test::MessageBoxText(window);
                    test::ClickButton(window, row.button);
                    break;
                }
                ::Sleep(100);
            }
        });
        const std::vector<UINT> next =
            Complete(InstallAction(kActionInstallPackage, kInstallTypeSetupProgram, L"OrvaPlayer.exe"), 0, row.exitCode);
        // The join comes before reading shown, so the thread's write is finished.
        answer.join();
        EXPECT_EQ(shown, row.message);
        EXPECT_EQ(next, std::vector<UINT>{row.next});
        // Complete set the bar to 100, so 0 shows that a failure resets it.
        EXPECT_EQ(Progress(), 0);
        EXPECT_TRUE(log.Has(L"Debug", row.logLine));
    }
}

// The countdown of the retry dialog retries a failed installation by itself only as often as the
// retry limit allows; the next failure waits for the user with both buttons.
TEST_F(InstallCompletion, AutomaticRetriesOfAFailedInstallationStopAtTheRetryLimit) {
    MutableOptions().silent = 0;
    dialog_.ReadRunPolicy();
    // A limit of 2 and an interval of 0 make each countdown expire on its next tick, so two rounds
    // retry by themselves.
    DownloadRetrySettings().limit = 2;
    DownloadRetrySettings().intervalSeconds = 0;  // "Retry (0s)", then the next tick retries
    test::LogCapture log;
    Action action = InstallAction(kActionInstallPackage, kInstallTypeSetupProgram, L"OrvaPlayer.exe");
    // The third failure is past the limit, so its dialog shows no countdown and is cancelled by
    // the watcher.
    const bool expectCountdown[] = {true, true, false};
    for (bool countdownExpected : expectCountdown) {
        // Watches the dialog: did its Retry button count down? A dialog that does not close by
        // itself within three seconds is cancelled.
        std::atomic<bool> countedDown{false};
        std::atomic<bool> cancelled{false};
        std::thread watcher([&] {
            HWND popup = nullptr;
            // The watcher waits up to 50 × 100 ms for the popup and gives up quietly if none
            // appears.
            for (int tries = 0; tries < 50 && popup == nullptr; ++tries) {
                for (HWND window : test::FindWindows({::GetCurrentProcessId(), L"Orva Installer", L"", true})) {
                    if (window != dialog_.hwnd()) popup = window;
                }
                if (popup == nullptr) ::Sleep(100);
            }
            if (popup == nullptr) return;
            // It then watches for up to 30 × 100 ms, about three seconds, and records whether the
            // Retry button ever read "Retry (0s)".
            for (int tries = 0; tries < 30 && ::IsWindow(popup); ++tries) {
                if (test::WindowText(::GetDlgItem(popup, IDOK)) == L"Retry (0s)") countedDown = true;
                ::Sleep(100);
            }
            // A popup still open at this point waits for the user, so Cancel is pressed, which
            // routes the run to the error page.
            if (::IsWindow(popup)) {
                cancelled = true;
                test::ClickButton(popup, IDCANCEL);
            }
        });
        dialog_.run().currentAction = action;
        dialog_.run().actionList = {test::MakeStep(kActionFinish, L"")};
        dialog_.SetProgress(100);
        ::SendMessageW(dialog_.hwnd(), WM_INSTALL_COMPLETE, 0, 1603);
        const std::vector<UINT> next = Drain();
        watcher.join();
        EXPECT_EQ(countedDown.load(), countdownExpected);
        EXPECT_EQ(cancelled.load(), !countdownExpected);
        EXPECT_EQ(next, std::vector<UINT>{countdownExpected ? WM_STEP_INSTALL : WM_STEP_ERROR_PAGE});
        // The first queued action, when there is one, becomes the action failed in the next round.
        if (!dialog_.run().actionList.empty()) action = dialog_.run().actionList.front();
    }
    // Automatic retries log the same line as a user's retry, so the two countdown rounds count as
    // two and the cancel counts as one skip.
    EXPECT_EQ(log.Count(L"Handling Install Failed - User try again."), 2u);
    EXPECT_EQ(log.Count(L"Handling Install Failed - User skip."), 1u);
    // 10 and 30 are written back so that later tests do not run with this test's 2 and 0.
    DownloadRetrySettings().limit = 10;
    DownloadRetrySettings().intervalSeconds = 30;
}

}  // namespace
}  // namespace orva
