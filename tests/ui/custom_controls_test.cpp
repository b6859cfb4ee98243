/*
 * Drives the custom-drawn Windows controls attached to real child windows of a test window, then
 * checks either the state the control reports or the colours in a printed copy of its client area.
 * Messages are sent straight to each child. Each test builds its own ControlTestWindow, adds a
 * plain BUTTON or progress child, and attaches the control object to it. Dominant picks the colour
 * held by most pixels of a capture, so fill checks are not thrown off by text or borders.
 * Notifications sent to the owner collect in the test window and are read after pumping messages.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "support/control_test_window.h"
#include "support/window_capture.h"
#include "ui/custom_button.h"
#include "ui/custom_image_button.h"
#include "ui/custom_image_check.h"
#include "ui/custom_main_button.h"
#include "ui/custom_progress_bar.h"
#include "ui/image_ids.h"

namespace orva {
namespace {

using test::ControlTestWindow;
using test::PrintClient;

// The colour that most pixels of the control show.
COLORREF Dominant(const test::Pixels& pixels) {
    // Starts from black with a count of -1, so the first candidate always wins, even in a
    // one-pixel capture; an empty capture returns 0.
    COLORREF best = 0;
    int bestCount = -1;
    // Recounts every pixel's colour, including repeated colours, so the cost grows with the square
    // of the pixel count.
    for (COLORREF candidate : pixels.data) {
        const int count = pixels.Count(candidate);
        if (count > bestCount) {
            best = candidate;
            bestCount = count;
        }
        // Stops once one colour holds more than half the pixels, since no other colour can then
        // beat it; for example, 1200 of 2000 pixels gives 2400 > 2000.
        if (bestCount * 2 > static_cast<int>(pixels.data.size())) break;
    }
    return best;
}

TEST(CustomControls, TheMainButtonDarkensOnHoverAndPressAndTurnsGreyWhenDisabled) {
    ControlTestWindow window(320, 120);
    // Id 1008 is the id checked below in the BN_CLICKED notification; BS_DEFPUSHBUTTON is given so
    // the test can see that Attach replaces the button type.
    HWND child = window.AddChild(L"BUTTON", L"Install Now", BS_DEFPUSHBUTTON | WS_TABSTOP, 1008, {10, 10, 210, 50});
    CCustomMainButtonCtrlT button;
    ASSERT_TRUE(button.Attach(child));
    // Attaching turns the child into an owner-draw button, and that type is checked again after
    // BM_SETSTYLE at the end of the test.
    EXPECT_EQ(::GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);

    EXPECT_EQ(Dominant(PrintClient(child)), kMainButtonFill);
    ::SendMessageW(child, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    ::SendMessageW(child, WM_MOUSEHOVER, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(Dominant(PrintClient(child)), kMainButtonActiveFill);
    ::SendMessageW(child, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(Dominant(PrintClient(child)), kMainButtonFill);

    // A press and release over the button: the owner hears BN_CLICKED, the look comes back.
    ::SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    // fill() reports the state directly, so press and release are checked without printing the
    // control.
    EXPECT_EQ(button.fill(), kMainButtonActiveFill);
    ::SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(button.fill(), kMainButtonFill);
    // The notification is read only after 20 ms of pumping, so it is found whether it was sent or
    // posted.
    ControlTestWindow::Pump(20);
    ASSERT_FALSE(window.notifications.empty());
    EXPECT_EQ(window.notifications.back().id, 1008);
    EXPECT_EQ(window.notifications.back().code, static_cast<UINT>(BN_CLICKED));

    ::EnableWindow(child, FALSE);
    EXPECT_EQ(Dominant(PrintClient(child)), kMainButtonDisabledFill);
    // The dialog manager's default-button style keeps the button self-drawn.
    ::SendMessageW(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // BM_SETSTYLE writes the button style, so without the control's own handling the owner-draw
    // type could be replaced here.
    EXPECT_EQ(::GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
}

// No WM_MOUSEHOVER is sent in this test: the hover state has to come from the system's own
// tracking while the real cursor rests inside the child.
TEST(CustomControls, AReallyRestingPointerHoversTheButtonThroughTrackMouseEvent) {
    ControlTestWindow window(320, 120);
    HWND child = window.AddChild(L"BUTTON", L"...", 0, 1013, {10, 10, 110, 50});
    CCustomButtonCtrlT button;
    button.corner = 0;
    ASSERT_TRUE(button.Attach(child));
    EXPECT_EQ(Dominant(PrintClient(child)), button.normal.fill);

    // Parent client point {60,30} lies inside the child placed at {10,10,110,50}, at 50,20 in the
    // child's coordinates, which matches the move message below.
    POINT inside = {60, 30};
    ::ClientToScreen(window.hwnd(), &inside);
    ::SetCursorPos(inside.x, inside.y);
    ::SendMessageW(child, WM_MOUSEMOVE, 0, MAKELPARAM(50, 20));  // arms the 40 ms hover tracking
    // Waits up to 2000 ms, pumping 20 ms at a time, for the hover timer to fire; the loop ends
    // early once current() shows the hover fill, and the check below fails if it never does.
    const DWORD started = ::GetTickCount();
    while (button.current().fill != button.hover.fill && ::GetTickCount() - started < 2000) ControlTestWindow::Pump(20);
    EXPECT_EQ(Dominant(PrintClient(child)), button.hover.fill);
    ::SetCursorPos(0, 0);
}

TEST(CustomControls, TheImageCheckBoxShowsItsFiveImagesByStateHoverAndEnable) {
    ControlTestWindow window(320, 120);
    HWND child = window.AddChild(L"BUTTON", L"I accept the terms", BS_AUTOCHECKBOX | WS_TABSTOP, 1015, {10, 10, 300, 40});
    CCustomImageCheckCtrlT box;
    ASSERT_TRUE(box.Attach(child));
    // The images are loaded after Attach, and currentImage reports which of the five is selected.
    box.LoadImages();
    using Box = CCustomImageCheckCtrlT;
    EXPECT_EQ(box.currentImage(), Box::kUnchecked);

    ::SendMessageW(child, WM_MOUSEHOVER, 0, 0);
    EXPECT_EQ(box.currentImage(), Box::kUncheckedHover);
    // Captured while the box is hovered and unchecked, for the blue-frame count further down.
    const test::Pixels hovered = PrintClient(child);
    ::SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // A press and release inside the box ticks it, as a BS_AUTOCHECKBOX does.
    EXPECT_EQ(::SendMessageW(child, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(box.currentImage(), Box::kChecked);
    ::SendMessageW(child, WM_MOUSEHOVER, 0, 0);
    EXPECT_EQ(box.currentImage(), Box::kCheckedHover);
    ::SendMessageW(child, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(box.currentImage(), Box::kChecked);

    // The hover frame is blue; the resting one is not.
    auto blueish = [](const test::Pixels& p) {
        int count = 0;
        // A pixel counts when its blue channel is above 150 and its red channel is below 80; more
        // than 10 such pixels mark the hover frame.
        for (COLORREF c : p.data) count += GetBValue(c) > 150 && GetRValue(c) < 80 ? 1 : 0;
        return count;
    };
    EXPECT_GT(blueish(hovered), 10);
    ::SendMessageW(child, BM_SETCHECK, BST_UNCHECKED, 0);
    // After the leave and the uncheck, the print must contain no blue pixels at all.
    EXPECT_EQ(blueish(PrintClient(child)), 0);

    struct Case {
        bool checked;
        bool enabled;
        int image;
    };
    // The checked-disabled image appears only when the box is checked; an unchecked, disabled box
    // shows the plain unchecked image.
    for (const Case& c : {Case{true, false, Box::kCheckedDisabled}, Case{false, false, Box::kUnchecked},
                          Case{true, true, Box::kChecked}}) {
        ::EnableWindow(child, c.enabled);
        box.SetCheck(c.checked);
        EXPECT_EQ(box.currentImage(), c.image) << c.checked << c.enabled;
    }

    // An owner that toggles itself gets the click but not a changed box.
    box.ownerToggles = true;
    ::SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The last case left the box checked, so it staying checked after a click shows the control
    // did not toggle itself.
    EXPECT_TRUE(box.checked());
}

TEST(CustomControls, LabelsAreBlackLinksBlueAndTheCountdownRedWhetherEnabledOrNot) {
    ControlTestWindow window(420, 200);
    struct Case {
        int id;
        bool plain;
        COLORREF colour;
    };
    // Each row pairs a control id with whether it is a plain label and the colour its text must
    // show.
    const Case cases[] = {{1067, true, 0x000000}, {1004, false, kLinkBlue}, {1068, true, kLabelRed}};
    int row = 0;
    for (const Case& c : cases) {
        // Each row gets its own 30-pixel-high strip, 40 pixels below the previous one; the wide
        // letters give enough text pixels to pass the count of 5.
        HWND child = window.AddChild(L"BUTTON", L"MMMMMMMMMMMM", 0, c.id, {10, 10 + row * 40, 400, 40 + row * 40});
        ++row;
        CCustomImageCheckCtrlT label;
        label.labelMode = true;
        label.plainLabel = c.plain;
        ASSERT_TRUE(label.Attach(child));
        for (bool enabled : {true, false}) {
            ::EnableWindow(child, enabled);
            // The colour is required both enabled and disabled, so a disabled label must not grey
            // its text.
            EXPECT_GT(PrintClient(child).Count(c.colour), 5) << c.id << " enabled " << enabled;
        }
        // Detached in every iteration before the object goes out of scope; the child window stays
        // with the test window.
        label.Detach();
    }
}

TEST(CustomControls, TheImageButtonTogglesItsChevronOnEachClick) {
    ControlTestWindow window(320, 120);
    HWND child = window.AddChild(L"BUTTON", L"Customize", 0, 1007, {10, 10, 200, 40});
    CCustomImageButtonCtrlT button;
    ASSERT_TRUE(button.Attach(child));
    EXPECT_EQ(button.currentImage(), kImageChevronDown);
    ::SendMessageW(child, WM_MOUSEHOVER, 0, 0);
    EXPECT_EQ(button.currentImage(), kImageChevronDownHover);
    ::SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.expanded());
    EXPECT_EQ(button.currentImage(), kImageChevronUp);
    ::SendMessageW(child, WM_MOUSEHOVER, 0, 0);
    EXPECT_EQ(button.currentImage(), kImageChevronUpHover);
    // Released outside: no click, no toggle.
    ::SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    // The press is inside, but the release at x 500 lies beyond the 190-pixel-wide child, so no
    // click registers and the button stays expanded.
    EXPECT_TRUE(button.expanded());
}

TEST(CustomControls, TheProgressBarIsPaintedWhiteGreenAndFramedAtZeroHalfAndFull) {
    ControlTestWindow window(320, 120);
    // The child is 202 by 20 pixels; its range is set to 0 to 100 before attaching.
    HWND child = window.AddChild(PROGRESS_CLASSW, L"", 0, 1017, {10, 10, 212, 30});
    ::SendMessageW(child, PBM_SETRANGE32, 0, 100);
    CCustomProgressBarCtrlT bar;
    ASSERT_TRUE(bar.Attach(child));
    RECT client = {};
    ::GetClientRect(child, &client);
    // client.right is the width, because a client rectangle starts at 0.
    const int width = client.right;
    for (int position : {0, 50, 100}) {
        ::SendMessageW(child, PBM_SETPOS, position, 0);
        const test::Pixels pixels = PrintClient(child);
        const int middle = pixels.height / 2;
        EXPECT_EQ(pixels.At(0, middle), kProgressFrame) << position;
        EXPECT_EQ(pixels.At(width - 1, middle), kProgressFrame) << position;
        EXPECT_EQ(pixels.At(width / 2, 0), kProgressFrame) << position;
        int green = 0;
        // Counts fill pixels along the middle row, skipping the first and last columns, which are
        // the frame.
        for (int x = 1; x < width - 1; ++x) green += pixels.At(x, middle) == kProgressFill ? 1 : 0;
        // Expects ProgressFillWidth minus one whenever the position is above zero, with one pixel
        // of slack either way.
        EXPECT_NEAR(green, ProgressFillWidth(width, position, 0, 100) - (position == 0 ? 0 : 1), 1) << position;
        // The last column inside the frame shows fill only at the full position.
        EXPECT_EQ(pixels.At(width - 2, middle), position == 100 ? kProgressFill : kProgressBackground) << position;
    }
    // A range of 0 to 0 gives 0; a position above the range gives the full width of 200, and one
    // below it gives 0.
    EXPECT_EQ(ProgressFillWidth(200, 50, 0, 0), 0);
    EXPECT_EQ(ProgressFillWidth(200, 150, 0, 100), 200);
    EXPECT_EQ(ProgressFillWidth(200, -5, 0, 100), 0);
}

}  // namespace
}  // namespace orva
