// The welcome page of an interactive installation of the demo suite, driven like a person by
// messages to the real controls: the licence box unlocks the main button.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/text_utils.h"
#include "flow/demo_suite_fixture.h"
#include "res/resource.h"
#include "support/installer_log_reader.h"
#include "support/test_process.h"
#include "support/window_driver.h"

namespace orva {
namespace {

using namespace test;  // the demo suite's fixture and places

constexpr DWORD kWindowTimeoutMs = 60000;
constexpr wchar_t kMainWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;

// An interactive run of the installer on the demo suite's configuration, on its welcome page.
class WelcomeRun {
public:
    explicit WelcomeRun(const std::wstring& installerId, const std::wstring& arguments = L"")
        : installerId_(installerId) {
        process_ = TestProcess::Start(InstallerPath(), L"/nomutexcheck /noselfupdate /installid " + installerId +
                                                           (arguments.empty() ? L"" : L" " + arguments));
        window_ = WaitForWindow({process_.id(), kMainWindowTitle, L"#32770", true}, kWindowTimeoutMs);
    }
    HWND window() const { return window_; }
    HWND Control(int id) const { return ::GetDlgItem(window_, id); }
    TestProcess& process() { return process_; }
    std::wstring Log() const { return NewestLogText(installerId_); }
    bool Enabled(int id) const { return ::IsWindowEnabled(Control(id)) != FALSE; }
    bool Checked(int id) const {
        DWORD_PTR state = 0;
        ::SendMessageTimeoutW(Control(id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
        return state == BST_CHECKED;
    }
    void Click(int id) const { ClickButton(window_, id); }

private:
    std::wstring installerId_;
    TestProcess process_;
    HWND window_ = nullptr;
};

TEST_F(DemoSuite, TheLicenceBoxUnlocksInstallNow) {
    const std::wstring id = L"ptwelcomelicence";
    Publish(id, Configuration());
    WelcomeRun run(id);
    ASSERT_NE(run.window(), nullptr);

    EXPECT_EQ(WindowText(run.Control(IDC_INSTALL_BUTTON)), L"Install Now");
    EXPECT_FALSE(run.Checked(IDC_EULA_ACCEPT));
    EXPECT_FALSE(run.Enabled(IDC_INSTALL_BUTTON)) << "no installation before the licence is accepted";

    run.Click(IDC_EULA_ACCEPT);
    EXPECT_TRUE(run.Checked(IDC_EULA_ACCEPT));
    EXPECT_TRUE(run.Enabled(IDC_INSTALL_BUTTON));

    run.Click(IDC_EULA_ACCEPT);
    EXPECT_FALSE(run.Checked(IDC_EULA_ACCEPT)) << "a second click takes the acceptance back";
    EXPECT_FALSE(run.Enabled(IDC_INSTALL_BUTTON));

    // The other boxes turn on a click too, and leave the main button alone.
    const bool optIn = run.Checked(IDC_STATISTICS_OPT_IN);
    run.Click(IDC_STATISTICS_OPT_IN);
    EXPECT_NE(run.Checked(IDC_STATISTICS_OPT_IN), optIn);
    EXPECT_FALSE(run.Enabled(IDC_INSTALL_BUTTON));
    EXPECT_FALSE(run.process().WaitForExit(0).has_value());
}

}  // namespace
}  // namespace orva
