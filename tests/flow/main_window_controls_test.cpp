// The main window's children are the self-drawn controls: the error page's link span is a link,
// the check boxes answer like check boxes, the buttons stay self-drawn. The window is shown on
// Xvfb once and saved as build/screenshots/main_window_error.png.
#include <windows.h>

#include <gtest/gtest.h>

#include "flow/main_window_fixture.h"
#include "res/resource.h"
#include "support/window_capture.h"

namespace orva {
namespace {

class MainWindowControls : public test::MainWindowFixture {
protected:
    HWND Item(int id) const { return ::GetDlgItem(dialog_.hwnd(), id); }
};

TEST_F(MainWindowControls, TheErrorPageShowsItsFaqSpanAsALinkAndTheWindowKeepsWorking) {
    Options().silent = 0;
    dialog_.setupValues.productName = L"Orva Demo Suite";
    ::PostMessageW(dialog_.hwnd(), WM_STEP_ERROR_PAGE, 0, 0);
    MSG msg;
    while (::PeekMessageW(&msg, dialog_.hwnd(), WM_STEP_ERROR_PAGE, WM_STEP_ERROR_PAGE, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
    Drain();

    const CHyperLink& mainText = dialog_.controls.mainText;
    EXPECT_EQ(mainText.label().find(L"<a>Check our online FAQs.</a>") != std::wstring::npos, true) << mainText.label();
    EXPECT_GT(mainText.layout().firstLink.right, mainText.layout().firstLink.left) << "the span has an area";
    const test::Pixels text = test::PrintClient(Item(IDC_MAIN_TEXT));
    EXPECT_GT(text.Count(mainText.linkColour), 3) << "the span is drawn in the link colour";

    for (int id : {IDC_INSTALL_BUTTON, IDC_FINISH_BUTTON, IDC_BROWSE_FOLDER, IDC_EULA_ACCEPT}) {
        EXPECT_EQ(::GetWindowLongPtrW(Item(id), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW) << id;
    }
    ::CheckDlgButton(dialog_.hwnd(), IDC_STATISTICS_OPT_IN, BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(dialog_.hwnd(), IDC_STATISTICS_OPT_IN), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dialog_.controls.statisticsOptIn.currentImage(), CCustomImageCheckCtrlT::kChecked);

    ::ShowWindow(dialog_.hwnd(), SW_SHOWNOACTIVATE);
    Drain();
    EXPECT_TRUE(test::SavePng(test::CaptureWindow(dialog_.hwnd()), test::ScreenshotPath(L"main_window_error")));
    ::ShowWindow(dialog_.hwnd(), SW_HIDE);
}

}  // namespace
}  // namespace orva
