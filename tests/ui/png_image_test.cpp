/*
 * Checks the installer's PNG resources through PngImage, with each test holding a GdiplusSession
 * for its whole body. It verifies that every image loads at its stated size and that a variant at
 * least as wide as the drawn size exists for 200 %. It also checks that the success mark blends
 * over a filled background. Finally, a missing, empty or undecodable resource must leave the image
 * empty, be logged with its reason, and draw nothing.
 */
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/window_capture.h"
#include "ui/image_ids.h"
#include "res/resource.h"
#include "ui/main_window_look.h"
#include "ui/png_image.h"
#include "ui/segoe_font.h"

namespace orva {
namespace {

TEST(PngImage, EveryImageOfTheInstallerDecodesAtItsSize) {
    GdiplusSession gdiplus;
    struct Case {
        UINT id;
        int width;
        int height;
    };
    const Case cases[] = {
        {kImageCheckCheckedHover, 20, 20}, {kImageCheckChecked, 20, 20},  {kImageCheckUncheckedHover, 20, 20},
        {kImageCheckUnchecked, 20, 20},    {kImageCheckCheckedDisabled, 20, 20}, {kImageChevronUpHover, 24, 24},
        {kImageChevronUp, 24, 24},         {kImageChevronDownHover, 24, 24},  {kImageChevronDown, 24, 24},
        {kImageSuccessMark, 75, 75},
    };
    for (const Case& c : cases) {
        PngImage image;
        EXPECT_TRUE(image.Load(c.id)) << c.id;
        EXPECT_EQ(image.width(), c.width) << c.id;
        EXPECT_EQ(image.height(), c.height) << c.id;
    }
}

// Returns TRUE only for WM_INITDIALOG; every other message is left to the default dialog handling.
INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The client width of the dialog template on this screen.
int TemplateClientWidth(UINT dialogId) {
    // Creating the dialog makes Windows convert its template units into pixels at the current
    // screen DPI; the client width is read and the window is then destroyed.
    HWND dialog = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(dialogId), nullptr, PlainDialog, 0);
    RECT client = {};
    ::GetClientRect(dialog, &client);
    ::DestroyWindow(dialog);
    return client.right;
}

// At 200 % every image is drawn from a resource at least as large as it is drawn, so nothing
// is blown up and blurred; the large variant has the image's proportions.
TEST(PngImage, EveryImageIsDrawnFromAnImageAsLargeAsItIsDrawnAtTwoHundredPercent) {
    GdiplusSession gdiplus;
    constexpr int kDpi = 192;
    // atDpi rescales a width measured at the current screen DPI to 192 dpi. control gives a
    // control's drawn width at 192 dpi as two thirds of its design size scaled from 96 dpi, e.g.
    // control(20) = 20*2*2/3 = 26.
    const auto atDpi = [](int widthHere) { return ::MulDiv(widthHere, kDpi, ScreenDpi(LOGPIXELSX)); };
    const auto control = [](int width) { return static_cast<int>(width * kDpi / 96.0 * 2.0 / 3.0); };
    struct Case {
        UINT id;
        int drawnWidth;  // at 200 %
    };
    // The main window's width at 200 % decides where the success mark goes and so how wide it is
    // drawn.
    const int mainWindow = atDpi(TemplateClientWidth(IDD_MAINDLG));
    const Case cases[] = {
        {kImageCheckCheckedHover, control(20)},  {kImageCheckChecked, control(20)},
        {kImageCheckUncheckedHover, control(20)}, {kImageCheckUnchecked, control(20)},
        {kImageCheckCheckedDisabled, control(20)}, {kImageChevronUpHover, control(24)},
        {kImageChevronUp, control(24)},           {kImageChevronDownHover, control(24)},
        {kImageChevronDown, control(24)},
        {kImageSuccessMark, SuccessMarkRect(mainWindow, kDpi).right - SuccessMarkRect(mainWindow, kDpi).left},
    };
    for (const Case& c : cases) {
        PngImage image, drawn;
        ASSERT_TRUE(image.Load(c.id)) << c.id;
        // ImageIdForWidth picks the resource to draw from for the target width. That resource is
        // loaded to check it is wide enough and keeps the aspect ratio, which is compared by
        // cross-multiplying so no division is needed.
        const UINT source = ImageIdForWidth(c.id, image.width(), c.drawnWidth);
        ASSERT_TRUE(drawn.Load(source)) << source;
        EXPECT_GE(drawn.width(), c.drawnWidth) << c.id << " drawn " << c.drawnWidth << " wide from " << source;
        EXPECT_EQ(drawn.width() * image.height(), drawn.height() * image.width()) << source;
    }
}

TEST(PngImage, TheSuccessMarkIsDrawnWithItsTransparentCornersOverTheBackground) {
    GdiplusSession gdiplus;
    PngImage mark;
    ASSERT_TRUE(mark.Load(kImageSuccessMark));
    HDC dc = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    // A negative height makes a top-down DIB, so pixel[0] is the top-left corner and row y starts
    // at index y*75.
    info.bmiHeader = {sizeof(info.bmiHeader), 75, -75, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    RECT all = {0, 0, 75, 75};
    // 0xFAFAFA has equal red, green and blue bytes, so the COLORREF reads the same as a DIB pixel
    // and can be compared directly.
    HBRUSH page = ::CreateSolidBrush(0xFAFAFA);
    ::FillRect(dc, &all, page);
    mark.Draw(dc, 0, 0, 75, 75);
    ::GdiFlush();
    const auto* pixel = static_cast<const DWORD*>(bits);
    EXPECT_EQ(pixel[0] & 0xFFFFFF, 0xFAFAFAu) << "corner keeps the page colour";
    const DWORD centre = pixel[37 * 75 + 12] & 0xFFFFFF;  // on the green disc, left of the tick
    // In a 32-bit BI_RGB DIB, bits 8 to 15 hold green; the value must lie within 12 of 0xAB.
    EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), 0xAB, 12) << std::hex << centre;
    ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteObject(page);
    ::DeleteDC(dc);
}

TEST(PngImage, AMissingEmptyOrCorruptResourceLeavesTheImageEmptyLogsItAndDrawsNothing) {
    GdiplusSession gdiplus;
    test::LogCapture log;
    struct Case {
        UINT id;
        const wchar_t* logged;
    };
    // The logged reasons show what each id must be in the test binary: no resource, an empty
    // resource, or bytes that are not a decodable PNG.
    const Case cases[] = {
        {4711, L"PNG image 4711 could not be loaded: no such resource"},
        {9002, L"PNG image 9002 could not be loaded: empty resource"},
        {9001, L"PNG image 9001 could not be loaded: not a decodable PNG"},
    };
    for (const Case& c : cases) {
        PngImage image;
        EXPECT_FALSE(image.Load(c.id));
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(image.width(), 0);
        // The captured log accumulates across cases, so each reason is looked for as a substring.
        EXPECT_NE(log.Text().find(c.logged), std::wstring::npos) << c.logged;

        HDC dc = ::CreateCompatibleDC(nullptr);
        image.Draw(dc, 0, 0, 20, 20);  // nothing to draw, nothing to crash
        ::DeleteDC(dc);
    }
}

}  // namespace
}  // namespace orva
