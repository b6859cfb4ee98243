// The pages a run ends on: the finished page's button and the error page's texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "flow/main_window_fixture.h"
#include "res/resource.h"

namespace orva {
namespace {

class EndPages : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        Options().silent = 0;  // a silent run would close the window at once
    }
    std::wstring Text(int control) const {
        wchar_t text[512] = {};
        ::GetDlgItemTextW(dialog_.hwnd(), control, text, 512);
        return text;
    }
    void Show(UINT step) {
        dialog_.actionList = {test::MakeStep(step == WM_STEP_FINISHED ? kActionFinish : kActionErrorPage, L"")};
        dialog_.Continue();
        Drain();
        ::SendMessageW(dialog_.hwnd(), step, 0, 0);
        ::KillTimer(dialog_.hwnd(), kCloseCountdownTimer);
    }
};

TEST_F(EndPages, FinishedPageOffersStartOnlyWhenSomethingWillStart) {
    const struct {
        int uninstallMode;
        int launchId;
        const wchar_t* launchFile;
        const wchar_t* button;
    } table[] = {
        {0, 7, L"", L"Start"},
        {0, -1, L"OrvaLauncher.exe", L"Start"},
        {0, -1, L"", L"Close"},
        {1, 7, L"OrvaLauncher.exe", L"Close"},
    };
    for (const auto& row : table) {
        Options().uninstallMode = row.uninstallMode;
        dialog_.setupValues.launchId = row.launchId;
        dialog_.setupValues.launchFile = row.launchFile;
        Show(WM_STEP_FINISHED);
        EXPECT_EQ(Text(IDC_FINISH_BUTTON), row.button) << row.launchId << " " << row.uninstallMode;
    }
}

TEST_F(EndPages, ErrorPageNamesTheProductAndRepeatsItsButtonAsTitle) {
    dialog_.setupValues.productName = L"Orva Demo Suite";
    Show(WM_STEP_ERROR_PAGE);
    EXPECT_EQ(Text(IDC_INSTALL_BUTTON), L"Send report");
    EXPECT_EQ(Text(IDC_PAGE_TITLE), L"Send report");
    EXPECT_EQ(Text(IDC_MAIN_TEXT).rfind(L"There was a problem installing Orva Demo Suite.", 0), 0u) << Text(IDC_MAIN_TEXT);
}

}  // namespace
}  // namespace orva
