/*
 * Tests what the self-drawn controls tell accessibility clients. Each test creates plain child
 * windows, attaches one of the custom control classes to each and then asks for its accessible
 * object. Ask reads the object's name, role, state and value into a Heard, which is compared with
 * the expected bits. The first test builds every control kind as its page would, setting label and
 * link options before Attach. The second holds one object while the box is clicked, renamed and
 * disabled, then destroyed.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <string>

#include "base/com_scope.h"
#include "support/accessible_query.h"
#include "support/control_test_window.h"
#include "ui/custom_button.h"
#include "ui/custom_image_check.h"
#include "ui/custom_main_button.h"
#include "ui/custom_progress_bar.h"
#include "ui/hyperlink.h"

namespace orva {
namespace {

using test::AccessiblePtr;
using test::Ask;
using test::ControlTestWindow;
using test::Heard;

// Every kind of self-drawn control on one window, each built as its page builds it.
class ControlAccessible : public ::testing::Test {
protected:
    // First member, so COM is set up before the window and controls are built and released only
    // after they are destroyed.
    ComScope com_;
    ControlTestWindow window_{480, 360};
    CCustomMainButtonCtrlT mainButton_;
    CCustomButtonCtrlT button_;
    CCustomImageCheckCtrlT box_;
    CCustomImageCheckCtrlT linkLabel_;
    CCustomImageCheckCtrlT plainLabel_;
    CCustomProgressBarCtrlT bar_;
    CHyperLink singleLink_;
    CHyperLink taggedText_;
    CHyperLink plainTaggedText_;
};

TEST_F(ControlAccessible, EachSelfDrawnControlReportsItsNameRoleAndStateAsShown) {
    // The & before N marks a mnemonic and must not appear in the accessible name, which is checked
    // as "Install Now". The box's "& " is expected in its name as typed.
    HWND main = window_.AddChild(L"BUTTON", L"Install &Now", WS_TABSTOP, 1008, {10, 10, 150, 50});
    HWND button = window_.AddChild(L"BUTTON", L"Browse...", WS_TABSTOP, 1013, {160, 10, 260, 50});
    HWND box = window_.AddChild(L"BUTTON", L"I accept the terms & conditions", BS_AUTOCHECKBOX | WS_TABSTOP, 1015,
                                {10, 60, 300, 90});
    HWND linkLabel = window_.AddChild(L"BUTTON", L"Learn more...", 0, 1004, {10, 100, 200, 120});
    HWND plainLabel = window_.AddChild(L"BUTTON", L"Installing", 0, 1067, {10, 130, 200, 150});
    HWND bar = window_.AddChild(PROGRESS_CLASSW, L"", 0, 1017, {10, 160, 300, 180});
    HWND singleLink = window_.AddChild(L"STATIC", L"Open the log", SS_NOTIFY, 1085, {10, 190, 300, 210});
    HWND taggedText = window_.AddChild(L"STATIC", L"", SS_NOTIFY, 1022, {10, 220, 400, 260});
    HWND plainTaggedText = window_.AddChild(L"STATIC", L"", SS_NOTIFY, 1088, {10, 270, 400, 300});
    ASSERT_TRUE(mainButton_.Attach(main));
    ASSERT_TRUE(button_.Attach(button));
    ASSERT_TRUE(box_.Attach(box));
    // labelMode with the link colour makes this label report as a link; with plainLabel also set,
    // the next one reports as static text.
    linkLabel_.labelMode = true;
    linkLabel_.textColour = kLinkBlue;
    ASSERT_TRUE(linkLabel_.Attach(linkLabel));
    plainLabel_.labelMode = true;
    plainLabel_.plainLabel = true;
    ASSERT_TRUE(plainLabel_.Attach(plainLabel));
    // Range 0 to 200 with position 84, so the value must read 84/200 = 42% of the range, not the
    // raw position.
    ASSERT_TRUE(bar_.Attach(bar));
    ::SendMessageW(bar, PBM_SETRANGE32, 0, 200);
    ::SendMessageW(bar, PBM_SETPOS, 84, 0);
    singleLink_.linkStyle = kSingleLinkStyle;
    ASSERT_TRUE(singleLink_.Attach(singleLink));
    // Text with <a> tags reports as a link named without the tags ("Done. Open it"). The same
    // style over untagged text reports as static text.
    taggedText_.linkStyle = kMainTextLinkStyle;
    ASSERT_TRUE(taggedText_.Attach(taggedText));
    ::SetWindowTextW(taggedText, L"Done. <a>Open</a> it");
    plainTaggedText_.linkStyle = kMainTextLinkStyle;
    ASSERT_TRUE(plainTaggedText_.Attach(plainTaggedText));
    ::SetWindowTextW(plainTaggedText, L"Orva was installed.");
    ::EnableWindow(main, FALSE);
    ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    ::ShowWindow(window_.hwnd(), SW_SHOWNOACTIVATE);

    struct Case {
        HWND window;
        const wchar_t* name;
        long role;
        // A zero mask checks nothing.
        long stateOn;   // these bits are set
        long stateOff;  // these are not
        const wchar_t* value;
    } const cases[] = {
        {main, L"Install Now", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_FOCUSABLE, nullptr},
        {button, L"Browse...", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_UNAVAILABLE, nullptr},
        {box, L"I accept the terms & conditions", ROLE_SYSTEM_CHECKBUTTON, STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSABLE,
         STATE_SYSTEM_UNAVAILABLE, nullptr},
        {linkLabel, L"Learn more...", ROLE_SYSTEM_LINK, STATE_SYSTEM_LINKED, STATE_SYSTEM_CHECKED, nullptr},
        {plainLabel, L"Installing", ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY, STATE_SYSTEM_LINKED, nullptr},
        {bar, nullptr, ROLE_SYSTEM_PROGRESSBAR, STATE_SYSTEM_READONLY, 0, L"42%"},
        {singleLink, L"Open the log", ROLE_SYSTEM_LINK, STATE_SYSTEM_LINKED, 0, nullptr},
        {taggedText, L"Done. Open it", ROLE_SYSTEM_LINK, STATE_SYSTEM_LINKED, 0, nullptr},
        {plainTaggedText, L"Orva was installed.", ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY, STATE_SYSTEM_LINKED,
         nullptr},
    };
    // The control id is streamed with each failure to show which case it is.
    for (const Case& c : cases) {
        const int id = ::GetDlgCtrlID(c.window);
        AccessiblePtr object = test::AccessibleObjectOf(c.window);
        ASSERT_NE(object, nullptr) << id;
        const Heard heard = Ask(object.get());
        // The progress bar has no name to compare; it is checked by its value instead.
        if (c.name != nullptr) {
            EXPECT_EQ(heard.name, c.name) << id;
        }
        EXPECT_EQ(heard.role, c.role) << id;
        EXPECT_EQ(heard.state & c.stateOn, c.stateOn) << id << " state " << std::hex << heard.state;
        EXPECT_EQ(heard.state & c.stateOff, 0) << id << " state " << std::hex << heard.state;
        // Each control must be visible, since the window is shown, without being activated, before
        // any question.
        EXPECT_EQ(heard.state & STATE_SYSTEM_INVISIBLE, 0) << id;
        if (c.value != nullptr) {
            EXPECT_EQ(heard.value, c.value) << id;
        }
    }
}

TEST_F(ControlAccessible, AHeldObjectFollowsTheControlAndOutlivesItsWindow) {
    HWND box = window_.AddChild(L"BUTTON", L"Desktop shortcuts", BS_AUTOCHECKBOX | WS_TABSTOP, 1086, {10, 10, 300, 40});
    ASSERT_TRUE(box_.Attach(box));
    ::ShowWindow(window_.hwnd(), SW_SHOW);
    AccessiblePtr object = test::AccessibleObjectOf(box);
    ASSERT_NE(object, nullptr);
    // A fresh box is neither checked nor focused.
    EXPECT_EQ(Ask(object.get()).state & (STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSED), 0);

    // A click as the user makes it ticks the box; focus and disabling show at the next question.
    ::SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ::SetFocus(box);
    Heard heard = Ask(object.get());
    EXPECT_EQ(heard.state & STATE_SYSTEM_CHECKED, STATE_SYSTEM_CHECKED);
    // Focus may not land when the test window is not in the foreground, so it is checked only if
    // SetFocus took effect.
    if (::GetFocus() == box) {
        EXPECT_EQ(heard.state & STATE_SYSTEM_FOCUSED, STATE_SYSTEM_FOCUSED);
    }
    ::SetWindowTextW(box, L"Shortcuts for all users");
    ::EnableWindow(box, FALSE);
    heard = Ask(object.get());
    EXPECT_EQ(heard.name, L"Shortcuts for all users");
    // Once disabled, the box reports unavailable and no longer focusable.
    EXPECT_EQ(heard.state & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSABLE), STATE_SYSTEM_UNAVAILABLE);

    // The window goes; the object a reader still holds answers a failure, not a crash.
    ::DestroyWindow(box);
    // After DestroyWindow the held object must answer with a failing result and an empty name.
    heard = Ask(object.get());
    EXPECT_TRUE(FAILED(heard.result));
    EXPECT_TRUE(heard.name.empty());
}

}  // namespace
}  // namespace orva
