/*
 * Renders the header banner in software. RenderHeaderArt paints a gradient and three faint white
 * circles into a Canvas of floating-point RGB; for looks with a mark it adds three rings, a disc
 * and a rounded triangle. It then packs the result into 32-bit bytes. HeaderBanner keeps the last
 * rendered pixels, re-renders only when the size or art changes, and blits them as a top-down DIB.
 * Shapes scale with height / 400, so the picture keeps its proportions at any height.
 */
#include "ui/header_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orva {

namespace {

// The picture is drawn while the window first paints: the square root inlines where hypot is a
// library call, and no edge comes near where the two differ.
inline double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Channels are kept as doubles, so blending never rounds until CopyTo.
struct Rgb {
    double r, g, b;
};

constexpr Rgb kGreen = {0x2A, 0xAB, 0x6F};
constexpr Rgb kGreenDark = {0x1E, 0x8A, 0x5A};
constexpr Rgb kGreenLight = {0x5C, 0xC4, 0x8E};
constexpr Rgb kTeal = {0x16, 0x7F, 0x9E};
constexpr Rgb kSlate = {0x4A, 0x5B, 0x6E};
constexpr Rgb kSlateDark = {0x2E, 0x3A, 0x48};
constexpr Rgb kWhite = {0xFF, 0xFF, 0xFF};

struct Look {
    Rgb start, end;
    bool mark;
};

Look LookOf(HeaderArt art) {
    switch (art) {
        case HeaderArt::Install: return {kGreen, kTeal, true};
        case HeaderArt::Uninstall: return {kSlate, kSlateDark, true};
        case HeaderArt::Completed: return {kGreenLight, kGreenDark, false};
        case HeaderArt::Settings: return {kGreen, kTeal, false};
    }
    // Fallback for a value outside the four enumerators.
    return {kGreen, kTeal, true};
}

// Opaque RGB pixels painted source-over; shapes are given by signed distances (negative inside),
// which gives every edge one pixel of anti-aliasing.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), px_(static_cast<size_t>(width) * height) {}

    // A linear gradient along the angle over the whole canvas.
    void Gradient(const Rgb& start, const Rgb& end, double degrees) {
        // (ax, ay) is the unit direction. span is the length of the canvas's projection onto it,
        // and base is that projection's minimum, so t runs from 0 to about 1 across the canvas.
        // Example: 20 degrees on 600 by 100 gives span about 564 + 34 = 598 and base 0.
        const double ax = std::cos(degrees * kPi / 180.0), ay = std::sin(degrees * kPi / 180.0);
        const double span = std::fabs(ax) * width_ + std::fabs(ay) * height_;
        const double base = std::min(0.0, ax * width_) + std::min(0.0, ay * height_);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const double t = ((x * ax + y * ay) - base) / span;
                px_[Index(x, y)] = {start.r + (end.r - start.r) * t, start.g + (end.g - start.g) * t,
                                    start.b + (end.b - start.b) * t};
            }
        }
    }

    // Paints where distance(x, y) < 0 within the box (x0, y0, x1, y1).
    template <typename Distance>
    void Fill(Distance distance, const Rgb& colour, double x0, double y0, double x1, double y1, double opacity = 1.0) {
        // The box is widened by a pixel on each side, one more on the right and bottom for
        // truncation, so anti-aliased edges are not cut; it is then clamped to the canvas.
        const int left = std::max(0, static_cast<int>(x0) - 1), top = std::max(0, static_cast<int>(y0) - 1);
        const int right = std::min(width_, static_cast<int>(x1) + 2), bottom = std::min(height_, static_cast<int>(y1) + 2);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                // Sampled at the pixel centre: a distance of -0.5 or less covers fully, and +0.5
                // or more is skipped. Example: a distance of 0.1 gives cover 0.4, so alpha is 0.4
                // times opacity.
                const double cover = 0.5 - distance(x + 0.5, y + 0.5);
                if (cover <= 0.0) continue;
                const double alpha = std::min(1.0, cover) * opacity;
                Rgb& p = px_[Index(x, y)];
                p = {colour.r * alpha + p.r * (1.0 - alpha), colour.g * alpha + p.g * (1.0 - alpha),
                     colour.b * alpha + p.b * (1.0 - alpha)};
            }
        }
    }

    void CopyTo(unsigned char* pixels) const {
        for (const Rgb& p : px_) {
            *pixels++ = Byte(p.b);
            *pixels++ = Byte(p.g);
            *pixels++ = Byte(p.r);
            *pixels++ = 0xFF;
        }
    }

private:
    static constexpr double kPi = 3.14159265358979323846;
    static unsigned char Byte(double value) {
        // The value is clamped to 0..255, and adding 0.5 before truncation rounds to the nearest
        // byte.
        return static_cast<unsigned char>(std::max(0.0, std::min(255.0, value)) + 0.5);
    }
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

    int width_, height_;
    std::vector<Rgb> px_;
};

}  // namespace

void RenderHeaderArt(HeaderArt art, int width, int height, unsigned char* pixels) {
    const Look look = LookOf(art);
    Canvas canvas(width, height);
    canvas.Gradient(look.start, look.end, 20);
    // All mark sizes are in units of a 400-pixel-high banner; a 100-pixel banner gives s = 0.25.
    const double s = height / 400.0;
    const struct {
        double cx, cy, r, opacity;
    } soft[] = {{0.08, 1.05, 0.55, 0.10}, {0.30, -0.25, 0.45, 0.08}, {0.62, 1.15, 0.40, 0.07}};
    for (const auto& c : soft) {
        const double x = c.cx * width, y = c.cy * height, r = c.r * height;
        canvas.Fill([=](double px, double py) { return Length(px - x, py - y) - r; }, kWhite, x - r, y - r, x + r,
                    y + r, c.opacity);
    }
    if (look.mark) {
        // The mark centre sits 230 scaled pixels from the right edge, halfway down.
        const double mx = width - 230 * s, my = height * 0.5;
        const double waves[] = {0.28, 0.18, 0.10};
        for (int i = 0; i < 3; ++i) {
            // The ring radii are 78, 122 and 166 scaled pixels, each 7 pixels thick. |distance -
            // r| - half is negative only within that band, and pad covers the ring plus a margin.
            const double r = (78 + 44 * i) * s, half = 3.5 * s, pad = r + 8 * s;
            canvas.Fill([=](double px, double py) { return std::fabs(Length(px - mx, py - my) - r) - half; }, kWhite,
                        mx - pad, my - pad, mx + pad, my + pad, waves[i]);
        }
        const double disc = 56 * s;
        // The box extends 57 scaled pixels from the centre, just past the 56-pixel disc.
        canvas.Fill([=](double px, double py) { return Length(px - mx, py - my) - disc; }, kWhite, mx - 57 * s,
                    my - 57 * s, mx + 57 * s, my + 57 * s, 0.95);
        // The play mark: a triangle with rounded corners.
        const double tx[] = {mx - 16 * s, mx + 28 * s, mx - 16 * s};
        const double ty[] = {my - 26 * s, my, my + 26 * s};
        // (nx, ny) is each edge's outward normal, so the largest signed edge distance is negative
        // only inside. Subtracting 4s grows the triangle by 4 scaled pixels, which rounds its
        // corners.
        const auto triangle = [=](double px, double py) {
            double inside = -HUGE_VAL;
            for (int i = 0; i < 3; ++i) {
                const int j = (i + 1) % 3;
                const double nx = ty[j] - ty[i], ny = tx[i] - tx[j];
                inside = std::max(inside, ((px - tx[i]) * nx + (py - ty[i]) * ny) / Length(nx, ny));
            }
            return inside - 4 * s;
        };
        // The triangle uses the gradient's end colour, so it shows on the white disc.
        canvas.Fill(triangle, look.end, tx[0] - 6 * s, ty[0] - 6 * s, tx[1] + 6 * s, ty[2] + 6 * s);
    }
    canvas.CopyTo(pixels);
}

void HeaderBanner::Draw(HDC dc, const RECT& area, HeaderArt art) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    // An empty area draws nothing and leaves the cache as it was.
    if (width <= 0 || height <= 0) return;
    // The buffer is re-rendered only when it is empty or the size or art changed; it holds 4 bytes
    // per pixel.
    if (pixels_.empty() || width != width_ || height != height_ || art != art_) {
        pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
        RenderHeaderArt(art, width, height, pixels_.data());
        width_ = width;
        height_ = height;
        art_ = art;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // The negative height makes rows run top-down, matching the Canvas row order.
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, area.left, area.top, width, height, 0, 0, 0, height, pixels_.data(), &info,
                        DIB_RGB_COLORS);
}

}  // namespace orva
