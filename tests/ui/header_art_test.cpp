// The header banners drawn at the size they are shown: the gradient's colours at its ends, the
// play mark of the main window's banners, and a banner drawn into a window's DC as rendered.
#include "ui/header_art.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orva {
namespace {

// A capture with four bytes per pixel, rows of width pixels, in blue, green, red, unused order; At
// drops the fractions of its coordinates and builds a COLORREF.
struct Pixels {
    int width, height;
    std::vector<unsigned char> bgrx;
    COLORREF At(double x, double y) const {
        const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
        return RGB(bgrx[i + 2], bgrx[i + 1], bgrx[i]);
    }
};

Pixels Render(HeaderArt art, int width, int height) {
    // The buffer is sized width × height × 4 before RenderHeaderArt fills it.
    Pixels pixels{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 4)};
    RenderHeaderArt(art, width, height, pixels.bgrx.data());
    return pixels;
}

TEST(HeaderArt, EachBannerHasItsColoursAndTheMainWindowsBannersTheirPlayMarkAtAnySize) {
    constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
    const struct {
        const char* name;
        HeaderArt art;
        COLORREF start, end;
        bool mark;
    } arts[] = {
        {"install", HeaderArt::Install, RGB(0x2A, 0xAB, 0x6F), RGB(0x16, 0x7F, 0x9E), true},
        {"uninstall", HeaderArt::Uninstall, RGB(0x4A, 0x5B, 0x6E), RGB(0x2E, 0x3A, 0x48), true},
        {"completed", HeaderArt::Completed, RGB(0x5C, 0xC4, 0x8E), RGB(0x1E, 0x8A, 0x5A), false},
        {"settings", HeaderArt::Settings, RGB(0x2A, 0xAB, 0x6F), RGB(0x16, 0x7F, 0x9E), false},
    };
    // The main window's banner at 100 % and at 200 %, a settings header, and a tiny one.
    const SIZE sizes[] = {{744, 230}, {1488, 461}, {500, 80}, {8, 3}};
    for (const auto& a : arts) {
        for (const SIZE& size : sizes) {
            SCOPED_TRACE(testing::Message() << a.name << " " << size.cx << "x" << size.cy);
            const Pixels pixels = Render(a.art, size.cx, size.cy);
            EXPECT_EQ(pixels.At(0, 0), a.start) << "the gradient starts at the top left";
            // Banners without a mark, and any size under 100 pixels high, check only the first
            // pixel.
            if (!a.mark || size.cy < 100) continue;
            // Positions scale with height over 400: at 230 high, s is 0.575, so the mark's centre
            // sits 132.25 pixels left of the right edge, at y 115.
            const double s = size.cy / 400.0, mx = size.cx - 230 * s, my = size.cy / 2.0;
            EXPECT_EQ(pixels.At(mx - 2 * s, my), a.end) << "the play mark in the gradient's end colour";
            // The point 45 scaled pixels above the centre lies inside the disc, which must be at
            // least 0xF0 in each channel.
            const COLORREF disc = pixels.At(mx, my - 45 * s);
            EXPECT_GE(GetRValue(disc), 0xF0);
            EXPECT_GE(GetGValue(disc), 0xF0);
            EXPECT_GE(GetBValue(disc), 0xF0);
            EXPECT_NE(pixels.At(mx, my - 70 * s), kWhite) << "the gradient shows between the disc and the waves";
            // The disc's edge is sharp: at most two pixels between inside and outside.
            const int top = static_cast<int>(std::lround(my - 56 * s));
            EXPECT_EQ(pixels.At(mx, top + 2), disc);
            EXPECT_NE(pixels.At(mx, top - 2), disc);
        }
    }
}

TEST(HeaderArt, ABannerDrawsIntoTheDcAsRenderedAndFollowsItsSize) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // One 640 by 240 bitmap holds both areas drawn below.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 640, 240);
    ::ReleaseDC(nullptr, screen);
    const HGDIOBJ previous = ::SelectObject(dc, bitmap);

    HeaderBanner banner;
    // The second area is offset and smaller, so Draw must place the banner at the area's corner
    // and render it at 400 by 124.
    for (const RECT& area : {RECT{0, 0, 600, 186}, RECT{20, 30, 420, 154}}) {
        banner.Draw(dc, area, HeaderArt::Install);
        const Pixels pixels = Render(HeaderArt::Install, area.right - area.left, area.bottom - area.top);
        // 399,123 is the last pixel of the smaller area.
        for (const POINT& at : {POINT{0, 0}, POINT{100, 50}, POINT{300, 120}, POINT{399, 123}}) {
            EXPECT_EQ(::GetPixel(dc, area.left + at.x, area.top + at.y), pixels.At(at.x, at.y))
                << area.right - area.left << " wide, at " << at.x << "," << at.y;
        }
    }

    ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

}  // namespace
}  // namespace orva
