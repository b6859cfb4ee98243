/*
 * Drives CHyperLink attached to STATIC children of a ControlTestWindow by sending mouse, keyboard
 * and text messages straight to the control, then checks what the parent receives, what is painted
 * and what would be opened. A click at a position taken from link.layout() must reach the parent
 * as a WM_NOTIFY carrying NM_CLICK, and a click elsewhere must not. RecordingStarter is installed
 * as the unelevated starter, so opening a target only stores its command line. Other cases cover
 * tooltips made on the first mouse move, anchor colours read from the per-user registry, malformed
 * markup and ideal sizes.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "support/control_test_window.h"
#include "support/window_capture.h"
#include "ui/hyperlink.h"
#include "ui/link_opener.h"

namespace orva {
namespace {

using test::ControlTestWindow;

// A function-local static, so the list lives across tests and RecordingStarter, a plain function
// pointer, can reach it without captures.
std::vector<std::wstring>& Started() {
    static std::vector<std::wstring> lines;
    return lines;
}
// Given to SetUnelevatedStarter. It records the command line and reports success, so each opened
// web target leaves exactly one entry.
bool RecordingStarter(const std::wstring& commandLine) {
    Started().push_back(commandLine);
    return true;
}

// The midpoint uses integer division: for {10, 4, 51, 17} it is (30, 10).
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Both messages are sent synchronously, so the control has handled the whole click before Click
// returns.
void Click(HWND window, POINT point) {
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

TEST(HyperlinkWindow, AClickOnTheLinkSpanNotifiesTheParentAndAClickBesideItDoesNot) {
    ControlTestWindow window(460, 120);
    HWND text = window.AddChild(L"STATIC", L"There was a problem installing Orva. <a>Check our online FAQs.</a>", 0,
                                1022, {10, 10, 450, 90});
    CHyperLink link;
    link.linkStyle = kMainTextLinkStyle;
    ASSERT_TRUE(link.Attach(text));
    EXPECT_EQ(link.label(), L"There was a problem installing Orva. <a>Check our online FAQs.</a>");
    // A static control without SS_NOTIFY returns HTTRANSPARENT on hit tests, so real mouse input
    // would pass through it to the parent.
    EXPECT_NE(::GetWindowLongPtrW(text, GWL_STYLE) & SS_NOTIFY, 0);

    Click(text, {2, 2});
    EXPECT_TRUE(window.notifications.empty()) << "the lead is not the link";

    // layout() gives the rectangles computed for the current client, so the click lands inside the
    // link whatever width the font produces.
    Click(text, Centre(link.layout().firstLink));
    ASSERT_EQ(window.notifications.size(), 1u);
    EXPECT_EQ(window.notifications[0].message, static_cast<UINT>(WM_NOTIFY));
    EXPECT_EQ(window.notifications[0].id, 1022);
    EXPECT_EQ(window.notifications[0].code, static_cast<UINT>(NM_CLICK));
    EXPECT_EQ(window.notifications[0].from, text);

    // Space and Enter on the focused control navigate like a click.
    ::SendMessageW(text, WM_CHAR, VK_SPACE, 0);
    ::SendMessageW(text, WM_CHAR, VK_RETURN, 0);
    // One notification for the click and one each for Space and Enter make three.
    EXPECT_EQ(window.notifications.size(), 3u);
}

// linkColour is set before Attach. The printed client must show that colour for the link and the
// parent's text colour for the lead, and the bottom-right pixel must be the window background.
TEST(HyperlinkWindow, ANewTextReplacesTheLabelAndNoRawTagIsPainted) {
    ControlTestWindow window(460, 120);
    HWND text = window.AddChild(L"STATIC", L"", 0, 1022, {10, 10, 450, 90});
    CHyperLink link;
    link.linkStyle = kMainTextLinkStyle;
    link.linkColour = 0xFF0000;
    ASSERT_TRUE(link.Attach(text));
    ::SetWindowTextW(text, L"Done. <a>Open</a> it");
    EXPECT_EQ(link.label(), L"Done. <a>Open</a> it");
    const test::Pixels pixels = test::PrintClient(text);
    EXPECT_GT(pixels.Count(0xFF0000), 3) << "the link span in the link colour";
    EXPECT_GT(pixels.Count(0x333333), 3) << "the lead in the parent's text colour";
    EXPECT_EQ(pixels.At(pixels.width - 1, pixels.height - 1), ControlTestWindow::kBackground);

    // A label without a link has nothing to click (no area left from an earlier label).
    ::SetWindowTextW(text, L"Please wait while the suite is installed.");
    ::SendMessageW(text, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 8));
    ::SendMessageW(text, WM_LBUTTONUP, 0, MAKELPARAM(60, 8));
    EXPECT_TRUE(window.notifications.empty());
    EXPECT_EQ(test::PrintClient(text).Count(0xFF0000), 0);
}

// Each malformed or huge label must be set, printed and clicked within 5 seconds. The test passes
// by finishing, and GetIdealSize must still succeed for the last label, which is 30000 characters
// long.
TEST(HyperlinkWindow, MalformedMarkupPaintsAsTextWithoutCrashOrHang) {
    ControlTestWindow window(360, 140);
    HWND text = window.AddChild(L"STATIC", L"", 0, 1022, {10, 10, 350, 130});
    CHyperLink link;
    link.linkStyle = kMainTextLinkStyle;
    ASSERT_TRUE(link.Attach(text));
    std::wstring manyTags;
    // Opening tags alternate with upper-case closing tags, 10000 tags in all.
    for (int i = 0; i < 10000; ++i) manyTags += (i % 2 == 0) ? L"<a>" : L"</A>";
    const std::wstring labels[] = {L"", L"<a>", L"</a>", L"open <a>never closed", L"<a>nested <a>twice</a></a>",
                                   L"<A HREF=x>no href here</A>", manyTags, std::wstring(30000, L'x')};
    for (const std::wstring& label : labels) {
        const DWORD started = ::GetTickCount();
        ::SetWindowTextW(text, label.c_str());
        test::PrintClient(text);
        Click(text, {5, 5});
        EXPECT_LT(::GetTickCount() - started, 5000u) << label.size() << " characters";
    }
    SIZE size = {};
    EXPECT_TRUE(link.GetIdealSize(&size));
}

// Started() is cleared first because it is shared by every test, and the starter is reset to
// nullptr at the end so later tests record nothing.
TEST(HyperlinkWindow, APlainLinkOpensItsWebTargetUnelevatedAndBecomesVisited) {
    SetUnelevatedStarter(&RecordingStarter);
    Started().clear();
    ControlTestWindow window(360, 80);
    HWND text = window.AddChild(L"STATIC", L"Get help", 0, 1087, {10, 10, 200, 30});
    CHyperLink link;
    link.linkStyle = kLinkNoTooltip | kLinkSingleLine;
    ASSERT_TRUE(link.Attach(text));
    link.SetTarget(L"https://support.orva-suite.com/kb/?p=42683");
    Click(text, {5, 5});
    ASSERT_EQ(Started().size(), 1u);
    // The recorded line must be exactly what BrowserCommandLine builds for the target.
    EXPECT_EQ(Started()[0], BrowserCommandLine(L"https://support.orva-suite.com/kb/?p=42683"));
    EXPECT_TRUE(link.visited());
    // Once opened, the link paints in kDefaultVisitedColour.
    EXPECT_GT(test::PrintClient(text).Count(kDefaultVisitedColour), 3);

    CHyperLink other;
    HWND second = window.AddChild(L"STATIC", L"Run", 0, 1088, {10, 40, 200, 60});
    ASSERT_TRUE(other.Attach(second));
    // A program path is refused: nothing is recorded and the link does not become visited.
    other.SetTarget(L"C:\\Windows\\System32\\cmd.exe");
    Click(second, {5, 5});
    EXPECT_EQ(Started().size(), 1u) << "a program path is not opened";
    EXPECT_FALSE(other.visited());
    SetUnelevatedStarter(nullptr);
}

// The tooltip window is made when the mouse first comes over a link, and then names its target;
// a link without tooltips, or with nothing to open, never makes one.
TEST(HyperlinkWindow, TheTooltipComesWithTheMouseAndNamesTheTarget) {
    ControlTestWindow window(360, 110);
    struct Case {
        const char* name;
        const wchar_t* text;
        DWORD style;
        const wchar_t* target;
        bool tooltip;
    };
    const Case cases[] = {
        {"a link with a target", L"Orva", kLinkSingleLine, L"https://www.orva-suite.com/", true},
        {"a link that shows no tooltip", L"Orva", kLinkNoTooltip | kLinkSingleLine, L"https://www.orva-suite.com/", false},
        {"a link without text or target", L"", kLinkSingleLine, L"", false},
    };
    int row = 0;
    for (const Case& c : cases) {
        // row is incremented after top is computed and before the id is, so the rows start at 10,
        // 40 and 70 and the ids are 1101, 1102 and 1103.
        const int top = 10 + 30 * row++;
        HWND text = window.AddChild(L"STATIC", c.text, 0, 1100 + row, {10, top, 200, top + 25});
        CHyperLink link;
        link.linkStyle = c.style;
        ASSERT_TRUE(link.Attach(text)) << c.name;
        // An empty target is never set, so the third case has neither text nor target.
        if (*c.target != L'\0') link.SetTarget(c.target);
        EXPECT_EQ(link.tooltip(), nullptr) << c.name << ": no tooltip window before the mouse comes";
        ::SendMessageW(text, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(link.tooltip() != nullptr, c.tooltip) << c.name;
        // Only a created tooltip is looked at further; it must hold exactly one tool whose text is
        // the target.
        if (link.tooltip() == nullptr) continue;
        EXPECT_EQ(::SendMessageW(link.tooltip(), TTM_GETTOOLCOUNT, 0, 0), 1) << c.name;
        // TTM_ENUMTOOLSW copies the tool text into the buffer that lpszText points to, so the
        // pointer must be set before the call.
        wchar_t shown[128] = {};
        TOOLINFOW tool = {};
        tool.cbSize = sizeof(tool);
        tool.lpszText = shown;
        ASSERT_TRUE(::SendMessageW(link.tooltip(), TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool))) << c.name;
        EXPECT_STREQ(shown, c.target) << c.name;
    }
}

// Anchor colours are written as comma-separated RGB strings before Attach. "0,128,0" is read as
// RGB(0, 128, 0), while "1,2" has only two parts, so the visited colour stays
// kDefaultVisitedColour. Both values are deleted at the end.
TEST(HyperlinkWindow, TheUsersAnchorColoursFromTheRegistryColourTheLink) {
    const wchar_t* key = L"Software\\Microsoft\\Internet Explorer\\Settings";
    HKEY settings = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &settings, nullptr),
              ERROR_SUCCESS);
    const std::wstring link = L"0,128,0", visited = L"1,2";  // the second is not a colour
    ::RegSetValueExW(settings, L"Anchor Color", 0, REG_SZ, reinterpret_cast<const BYTE*>(link.c_str()),
                     static_cast<DWORD>((link.size() + 1) * sizeof(wchar_t)));
    ::RegSetValueExW(settings, L"Anchor Color Visited", 0, REG_SZ, reinterpret_cast<const BYTE*>(visited.c_str()),
                     static_cast<DWORD>((visited.size() + 1) * sizeof(wchar_t)));

    ControlTestWindow window(360, 80);
    HWND text = window.AddChild(L"STATIC", L"Get help", 0, 1087, {10, 10, 200, 30});
    CHyperLink coloured;
    ASSERT_TRUE(coloured.Attach(text));
    EXPECT_EQ(coloured.linkColour, RGB(0, 128, 0));
    EXPECT_EQ(coloured.visitedColour, kDefaultVisitedColour);
    EXPECT_GT(test::PrintClient(text).Count(RGB(0, 128, 0)), 3);

    ::RegDeleteValueW(settings, L"Anchor Color");
    ::RegDeleteValueW(settings, L"Anchor Color Visited");
    ::RegCloseKey(settings);
}

// In a control 340 pixels wide, the ideal size of this single-line text must be between 50 and 340
// pixels wide. An empty label has no ideal size, so GetIdealSize returns false.
TEST(HyperlinkWindow, TheIdealSizeOfASingleLineLinkFitsItsText) {
    ControlTestWindow window(360, 80);
    HWND text = window.AddChild(L"STATIC", L"Benchmark and compare your PC", 0, 1085, {10, 10, 350, 30});
    CHyperLink link;
    link.linkStyle = kSingleLinkStyle;
    ASSERT_TRUE(link.Attach(text));
    SIZE size = {};
    ASSERT_TRUE(link.GetIdealSize(&size));
    EXPECT_GT(size.cx, 50);
    EXPECT_LT(size.cx, 340);
    EXPECT_GT(size.cy, 5);

    CHyperLink empty;
    HWND blank = window.AddChild(L"STATIC", L"", 0, 1086, {10, 40, 350, 60});
    ASSERT_TRUE(empty.Attach(blank));
    EXPECT_FALSE(empty.GetIdealSize(&size));
}

}  // namespace
}  // namespace orva
