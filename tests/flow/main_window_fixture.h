// A real, hidden CMainDlg in the test's process, its messages pumped by the test. Step
// messages are taken off the queue and recorded, so each test plays or runs the handlers it means.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/installer_options.h"
#include "ui/message_loop.h"
#include "app/startup.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"

namespace orva::test {

inline Action MakeStep(ActionType type, const wchar_t* id, const wchar_t* name = L"") {
    Action action;
    action.type = type;
    action.id = id;
    action.download_data.DisplayName = name;
    action.install_data.DisplayName = name;
    return action;
}

inline bool IsStepMessage(UINT message) { return message >= WM_STEP_BUILD_LIST && message <= WM_SELFUPDATE_CHECK_DONE; }

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MutableOptions() = InstallerOptions();
        MutableOptions().silent = 1;  // hidden, and no question is ever shown
        MutableOptions().selfUpdate = 0;
        MutableOptions().installerId = L"flowtest";
        Module().Init();
        Module().AddMessageLoop(&loop_);
        ASSERT_NE(dialog_.Create(), nullptr);
        Drain();
    }
    void TearDown() override {
        if (::IsWindow(dialog_.hwnd())) ::DestroyWindow(dialog_.hwnd());
        Drain();
        Module().RemoveMessageLoop();
        MutableOptions() = InstallerOptions();
    }

    // Dispatches everything queued; step messages are recorded and not dispatched.
    std::vector<UINT> Drain() {
        std::vector<UINT> steps;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit_ = static_cast<int>(msg.wParam);
                continue;
            }
            if (msg.hwnd == dialog_.hwnd() && IsStepMessage(msg.message)) {
                steps.push_back(msg.message);
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        return steps;
    }

    // The plan's last step, played: the completed page, its close countdown stopped.
    void PlayFinish() {
        dialog_.run().actionList = {MakeStep(kActionFinish, L"")};
        dialog_.Continue();
        Drain();
        ::SendMessageW(dialog_.hwnd(), WM_STEP_FINISHED, 0, 0);
        ::KillTimer(dialog_.hwnd(), kCloseCountdownTimer);
    }

    CMessageLoop loop_;
    CMainDlg dialog_;
    int quit_ = 1234;
};

}  // namespace orva::test
