// Renders the self-drawn controls, the hyperlink and the images together on Xvfb and saves the
// picture as build/screenshots/controls.png for review.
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
#include "ui/hyperlink.h"
#include "ui/image_cache.h"
#include "ui/header_art.h"
#include "ui/image_ids.h"

namespace orva {
namespace {

using test::ControlTestWindow;

// Builds a font of the given point size at the screen's DPI; the negative height asks for
// character height. At 96 DPI, 8 points gives -MulDiv(8, 96, 72) = -11. The caller owns the font,
// and all five are deleted at the end.
HFONT SegoeFont(int points, int weight, bool underline = false) {
    HDC screen = ::GetDC(nullptr);
    const int height = -::MulDiv(points, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    return ::CreateFontW(height, 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Segoe UI");
}

// Copies the font's description for the controls' SetFont, which takes a LOGFONTW, while the HFONT
// stays owned here.
LOGFONTW LogFontOf(HFONT font) {
    LOGFONTW logFont = {};
    ::GetObjectW(font, sizeof(logFont), &logFont);
    return logFont;
}

TEST(ControlGallery, EveryControlAndImageIsRenderedAndSavedAsAScreenshot) {
    // constexpr, so the captureless background lambda can use it.
    constexpr int kWidth = 640;
    ControlTestWindow window(kWidth, 760);
    HWND parent = window.hwnd();
    HFONT body = SegoeFont(8, FW_NORMAL);
    HFONT text = SegoeFont(10, FW_NORMAL);
    HFONT title = SegoeFont(18, FW_MEDIUM);
    HFONT mainLabel = SegoeFont(15, FW_BOLD);
    HFONT link = SegoeFont(9, FW_NORMAL, true);

    // The header banners and the success mark, drawn on the window's background as the pages do.
    window.paintBackground = [](HDC dc) {
        // Static, so the captureless lambda can reach the banners and they persist across
        // repaints.
        static HeaderBanner banners[4];
        // Banner height is 0.31 of the width: 640 × 0.31 = 198.4, truncated to 198, just above the
        // title at 206.
        banners[0].Draw(dc, RECT{0, 0, kWidth, static_cast<int>(kWidth * 0.31)}, HeaderArt::Install);
        banners[1].Draw(dc, RECT{0, 600, kWidth / 2, 700}, HeaderArt::Completed);
        banners[2].Draw(dc, RECT{0, 700, kWidth / 4, 760}, HeaderArt::Uninstall);
        banners[3].Draw(dc, RECT{kWidth / 4, 700, kWidth / 2, 740}, HeaderArt::Settings);
        SharedImage(kImageSuccessMark).Draw(dc, kWidth / 2 + 40, 620, 75, 75);
    };
    ::InvalidateRect(parent, nullptr, TRUE);

    CCustomImageCheckCtrlT pageTitle;
    pageTitle.labelMode = pageTitle.plainLabel = true;
    pageTitle.Attach(window.AddChild(L"BUTTON", L"Welcome", 0, 1067, {24, 206, 600, 246}));
    pageTitle.SetFont(LogFontOf(title));

    CHyperLink mainText;
    mainText.linkStyle = kMainTextLinkStyle;
    mainText.linkColour = kLinkBlue;
    HWND mainTextWindow = window.AddChild(
        L"STATIC", L"There was a problem installing Orva Music Studio. Please try again later, or read what others did. <a>Check our online FAQs.</a>",
        0, 1022, {24, 250, 616, 300});
    ::SendMessageW(mainTextWindow, WM_SETFONT, reinterpret_cast<WPARAM>(text), FALSE);
    mainText.Attach(mainTextWindow);
    // The link font is the body text's font, so the link differs only in colour and style.
    mainText.SetLinkFont(text);

    CCustomImageCheckCtrlT boxes[4];
    const wchar_t* captions[4] = {L"I accept the terms in the license agreement", L"Send anonymous usage statistics",
                                  L"Open .orvaproj files with Orva", L"Create desktop shortcuts for all users"};
    // Four boxes with ids 1015 to 1018, rows 26 pixels apart; only the first is framed.
    for (int i = 0; i < 4; ++i) {
        boxes[i].textColour = 0x333333;
        boxes[i].framed = i == 0;
        boxes[i].Attach(window.AddChild(L"BUTTON", captions[i], BS_AUTOCHECKBOX, 1015 + i, {24, 306 + i * 26, 400, 330 + i * 26}));
        boxes[i].LoadImages();
        boxes[i].SetFont(LogFontOf(body));
    }
    // Shows the other states: checked, hovered and disabled-but-checked.
    boxes[1].SetCheck(true);
    ::SendMessageW(boxes[2].hwnd(), WM_MOUSEHOVER, 0, 0);
    ::EnableWindow(boxes[3].hwnd(), FALSE);
    boxes[3].SetCheck(true);

    CCustomImageCheckCtrlT learnMore;
    learnMore.labelMode = true;
    learnMore.Attach(window.AddChild(L"BUTTON", L"Learn more...", 0, 1004, {400, 332, 600, 356}));
    learnMore.SetFont(LogFontOf(body));

    CCustomImageButtonCtrlT customize;
    customize.Attach(window.AddChild(L"BUTTON", L"Customize", 0, 1007, {24, 420, 200, 446}));
    customize.SetFont(LogFontOf(body));
    CCustomImageButtonCtrlT customizeOpen;
    customizeOpen.Attach(window.AddChild(L"BUTTON", L"Customize", 0, 1070, {210, 420, 400, 446}));
    customizeOpen.SetFont(LogFontOf(body));
    // The two Customize buttons show the collapsed and expanded looks side by side.
    customizeOpen.SetExpanded(true);

    CCustomButtonCtrlT browse;
    browse.corner = 0;
    browse.Attach(window.AddChild(L"BUTTON", L"...", 0, 1013, {420, 420, 460, 446}));
    browse.SetFont(LogFontOf(body));

    CCustomProgressBarCtrlT bar;
    HWND barWindow = window.AddChild(PROGRESS_CLASSW, L"", 0, 1017, {24, 460, 616, 476});
    ::SendMessageW(barWindow, PBM_SETRANGE32, 0, 100);
    ::SendMessageW(barWindow, PBM_SETPOS, 62, 0);
    bar.Attach(barWindow);

    CHyperLink single;
    single.linkStyle = kSingleLinkStyle;
    single.linkColour = kLinkBlue;
    HWND singleWindow = window.AddChild(L"STATIC", L"Benchmark and compare your PC with Orva Score", 0, 1085,
                                        {24, 490, 400, 510});
    ::SendMessageW(singleWindow, WM_SETFONT, reinterpret_cast<WPARAM>(link), FALSE);
    single.Attach(singleWindow);

    CCustomMainButtonCtrlT install;
    install.Attach(window.AddChild(L"BUTTON", L"Install Now", 0, 1008, {376, 530, 616, 586}));
    install.SetFont(LogFontOf(mainLabel));
    CCustomMainButtonCtrlT disabled;
    disabled.Attach(window.AddChild(L"BUTTON", L"Start", WS_DISABLED, 1023, {24, 530, 264, 586}));
    disabled.SetFont(LogFontOf(mainLabel));

    // Pumps messages for 100 ms so every control paints before the capture.
    ControlTestWindow::Pump(100);
    const test::Pixels shot = test::CaptureWindow(parent);
    EXPECT_TRUE(test::SavePng(shot, test::ScreenshotPath(L"controls")));
    // Pixel counts of the fill colours are the evidence that each control painted.
    EXPECT_GT(shot.Count(kMainButtonFill), 500) << "the main button is painted";
    EXPECT_GT(shot.Count(kProgressFill), 1000) << "the progress bar is painted";
    // A pixel near the top-right corner must differ from the plain background, which shows that
    // the banner was drawn there.
    EXPECT_EQ(shot.At(kWidth - 10, 10) == ControlTestWindow::kBackground, false) << "the header is drawn";

    for (HFONT font : {body, text, title, mainLabel, link}) ::DeleteObject(font);
}

}  // namespace
}  // namespace orva
