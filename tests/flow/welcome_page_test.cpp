// The welcome pages of a real main window in the test's process: the uninstall page's title and
// button, the settings area giving its height back when the welcome page is left, and pictures
// of the update and uninstall welcome pages for review.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/com_scope.h"
#include "base/file_utils.h"
#include "flow/main_window_fixture.h"
#include "res/resource.h"
#include "support/accessible_query.h"
#include "support/window_capture.h"
#include "support/window_driver.h"

namespace orva {
namespace {

class WelcomePages : public test::MainWindowFixture {
protected:
    HWND Item(int id) const { return ::GetDlgItem(dialog_.hwnd(), id); }
    // The control's own visibility; the window itself stays hidden.
    bool Visible(int id) const { return (::GetWindowLongPtrW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    int WindowHeight() const {
        RECT rect = {};
        ::GetWindowRect(dialog_.hwnd(), &rect);
        return rect.bottom - rect.top;
    }
    // Shows the hidden window, saves it as <screenshots>/<name>.png and hides it again.
    void Picture(const std::wstring& name) {
        ::ShowWindow(dialog_.hwnd(), SW_SHOWNOACTIVATE);
        Drain();
        EXPECT_TRUE(test::SavePng(test::CaptureWindow(dialog_.hwnd()), test::ScreenshotFolder() + L"\\" + name + L".png"));
        ::ShowWindow(dialog_.hwnd(), SW_HIDE);
    }
};

// The title names what the command line removes; the button needs no licence.
TEST_F(WelcomePages, TheUninstallPageNamesWhatIsRemoved) {
    const struct {
        const wchar_t* description;
        const wchar_t* title;
    } cases[] = {
        {L"Orva Music Studio", L"Uninstall Orva Music Studio"},
        {L"{\"uninstallid\":\"Orva Video\",\"id\":\"video\"}", L"Uninstall Orva Video"},
        {L"{\"installfolder\":\"C:/Orva/Orva Video\"}", L"Uninstall Orva"},
        {L"all", L"Uninstall Orva"},
    };
    MutableOptions().uninstallMode = 1;
    dialog_.ReadRunPolicy();
    for (const auto& c : cases) {
        MutableOptions().targetProduct = c.description;
        dialog_.ShowUninstallWelcome(true);
        EXPECT_EQ(test::WindowText(Item(IDC_PAGE_TITLE)), c.title) << test::WindowText(Item(IDC_PAGE_TITLE)).size();
    }
    EXPECT_EQ(test::WindowText(Item(IDC_INSTALL_BUTTON)), L"Uninstall Now");
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_INSTALL_BUTTON)));
    EXPECT_EQ(dialog_.view().pages.state().page, PageId::UninstallWelcome);
    for (int id : {IDC_EULA_ACCEPT, IDC_EULA_VIEW, IDC_INSTALL_FOLDER, IDC_CUSTOMIZE_BUTTON}) EXPECT_FALSE(Visible(id)) << id;
}

// The settings area grows the window on the install welcome page; another page takes the room
// and the settings away, and the welcome page shown again opens them again.
TEST_F(WelcomePages, LeavingTheInstallWelcomePageGivesTheSettingsHeightBack) {
    ASSERT_EQ(dialog_.view().pages.state().page, PageId::InstallWelcome);
    ASSERT_TRUE(dialog_.view().settings.expanded);
    const int expanded = WindowHeight();
    dialog_.view().pages.ShowProgress();
    EXPECT_FALSE(dialog_.view().settings.expanded);
    EXPECT_LT(WindowHeight(), expanded);
    for (int id : {IDC_INSTALL_FOLDER, IDC_BROWSE_FOLDER, IDC_FREE_SPACE_TEXT, IDC_STATISTICS_OPT_IN, IDC_LEARN_MORE}) {
        EXPECT_FALSE(Visible(id)) << id;
    }
    dialog_.ResetPages();
    EXPECT_EQ(WindowHeight(), expanded);
    EXPECT_TRUE(Visible(IDC_BROWSE_FOLDER));
}

// Through oleacc, as a screen reader asks: Install Now is a push button that is unavailable until
// the licence box, a check box, is ticked by a click.
TEST_F(WelcomePages, AScreenReaderHearsInstallNowAsAButtonAndTheLicenceBoxAsACheckBox) {
    ComScope com;
    ASSERT_EQ(dialog_.view().pages.state().page, PageId::InstallWelcome);
    HWND box = Item(IDC_EULA_ACCEPT);
    test::Heard install = test::Ask(Item(IDC_INSTALL_BUTTON));
    test::Heard licence = test::Ask(box);
    EXPECT_EQ(install.name, L"Install Now");
    EXPECT_EQ(install.role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(install.state & STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_UNAVAILABLE);
    EXPECT_EQ(licence.name, test::WindowText(box));
    EXPECT_NE(licence.name.find(L"license agreement"), std::wstring::npos) << licence.name;
    EXPECT_EQ(licence.role, ROLE_SYSTEM_CHECKBUTTON);
    EXPECT_EQ(licence.state & (STATE_SYSTEM_CHECKED | STATE_SYSTEM_UNAVAILABLE), 0);

    ::SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Drain();
    install = test::Ask(Item(IDC_INSTALL_BUTTON));
    licence = test::Ask(box);
    EXPECT_EQ(licence.state & STATE_SYSTEM_CHECKED, STATE_SYSTEM_CHECKED);
    EXPECT_EQ(install.state & STATE_SYSTEM_UNAVAILABLE, 0);
}

TEST_F(WelcomePages, UpdateAndUninstallPagesArePicturedForReview) {
    if (test::ScreenshotFolder().empty()) GTEST_SKIP() << "scripts/screenshots.sh asks for the pictures";
    N_CreateFolder(test::ScreenshotFolder());
    dialog_.ShowUpdateWelcome(true);
    EXPECT_EQ(test::WindowText(Item(IDC_INSTALL_BUTTON)), L"Update Now");
    Picture(L"welcome_update");

    MutableOptions().uninstallMode = 1;
    MutableOptions().targetProduct = L"Orva Music Studio";
    dialog_.ReadRunPolicy();
    dialog_.ResetPages();
    Picture(L"welcome_uninstall");
}

}  // namespace
}  // namespace orva
