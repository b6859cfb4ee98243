// The welcome page of an interactive installation of the demo suite, driven like a person by
// messages to the real controls: the licence box unlocks the main button.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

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
    bool Visible(int id) const { return ::IsWindowVisible(Control(id)) != FALSE; }
    RECT ClientRect(int id) const {
        RECT rect = {};
        ::GetWindowRect(Control(id), &rect);
        ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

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

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The settings area is open on the welcome page: the folder row with its free space and the
// check boxes lie below the licence box, inside the grown window, none over another.
TEST_F(DemoSuite, TheWelcomePageOpensItsSettingsBelowTheLicenceBox) {
    const std::wstring id = L"ptwelcomelayout";
    Publish(id, Configuration());
    WelcomeRun run(id);
    ASSERT_NE(run.window(), nullptr);

    const int shown[] = {IDC_EULA_ACCEPT,       IDC_INSTALL_BUTTON, IDC_INSTALL_TO,  IDC_INSTALL_FOLDER,
                         IDC_BROWSE_FOLDER,     IDC_FREE_SPACE_TEXT, IDC_FILE_ASSOCIATION,
                         IDC_STATISTICS_OPT_IN, IDC_LEARN_MORE};
    const int hidden[] = {IDC_CUSTOMIZE_BUTTON, IDC_DESKTOP_SHORTCUTS, IDC_SETTINGS_BUTTON, IDC_SETTINGS_HINT,
                          IDC_PAGE_TITLE, IDC_PROGRESS_BAR};
    RECT client = {};
    ::GetClientRect(run.window(), &client);
    for (int control : shown) {
        EXPECT_TRUE(run.Visible(control)) << control;
        const RECT r = run.ClientRect(control);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom && r.right > r.left)
            << control << " at " << Describe(r) << " in " << Describe(client);
    }
    for (int control : hidden) EXPECT_FALSE(run.Visible(control)) << control;
    for (size_t a = 0; a < std::size(shown); ++a) {
        for (size_t b = a + 1; b < std::size(shown); ++b) {
            RECT both = {};
            const RECT ra = run.ClientRect(shown[a]), rb = run.ClientRect(shown[b]);
            EXPECT_FALSE(::IntersectRect(&both, &ra, &rb))
                << shown[a] << " " << Describe(ra) << " overlaps " << shown[b] << " " << Describe(rb);
        }
    }
    const RECT accept = run.ClientRect(IDC_EULA_ACCEPT);
    for (int control : {IDC_INSTALL_FOLDER, IDC_FILE_ASSOCIATION, IDC_STATISTICS_OPT_IN}) {
        EXPECT_GT(run.ClientRect(control).top, accept.top) << control;
    }
    EXPECT_EQ(WindowText(run.Control(IDC_INSTALL_FOLDER)), SuiteFolder());
    const std::wstring freeSpace = WindowText(run.Control(IDC_FREE_SPACE_TEXT));
    EXPECT_TRUE(std::regex_match(WideToUtf8(freeSpace), std::regex("[0-9]+ GB free of [0-9]+ GB"))) << WideToUtf8(freeSpace);
    EXPECT_EQ(WindowText(run.Control(IDC_LEARN_MORE)), L"Learn more...");
    EXPECT_TRUE(run.Checked(IDC_STATISTICS_OPT_IN));
    EXPECT_TRUE(run.Checked(IDC_FILE_ASSOCIATION));
}

}  // namespace
}  // namespace orva
