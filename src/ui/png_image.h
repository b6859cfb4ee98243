// A PNG image from the program's resources, decoded (png_decoder.h) into a 32-bit DIB section
// with premultiplied alpha, so that drawing keeps the image's soft edges over any background.
// GDI+ draws it, and must be started (GdiplusSession) while images are drawn.
#pragma once

#include <windows.h>

#include "base/unique_handle.h"

namespace orva {

// GDI+ for as long as the scope lasts.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR token_ = 0;
};

class PngImage {
public:
    // Decodes resource type "PNG" with the id from the module (the program's own when null).
    // A missing, empty or undecodable resource leaves the image empty and logs
    // "PNG image %u could not be loaded: %s"; false then.
    bool Load(UINT id, HMODULE module = nullptr);

    bool empty() const { return !bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws the image scaled into the rectangle with smooth (bicubic) resampling and its alpha
    // channel; an empty image draws nothing.
    void Draw(HDC dc, int x, int y, int width, int height) const;

private:
    UniqueGdiObject bitmap_;
    void* bits_ = nullptr;  // owned by bitmap_
    int width_ = 0;
    int height_ = 0;
};

// The screen's horizontal DPI / 96 × 2/3: the factor the controls draw their images with (the
// images are made at 1.5 times their size on a 96-DPI screen).
double ControlImageScale();

}  // namespace orva
