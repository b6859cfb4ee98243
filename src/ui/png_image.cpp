/*
 * Loads a "PNG" resource from a module, decodes it with DecodePng into premultiplied BGRA pixels
 * and copies them into a top-down 32-bit DIB section that PngImage then holds. Draw wraps those
 * same DIB bits in a GDI+ bitmap for each call and scales them onto a device context, so a
 * GdiplusSession must be alive while it runs. ControlImageScale gives the DPI-based factor the
 * controls draw their images with.
 */
#include "ui/png_image.h"

#include <gdiplus.h>

#include <cstring>
#include <utility>

#include "base/installer_log.h"
#include "ui/png_decoder.h"
#include "ui/segoe_font.h"

namespace orva {

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    // A failed startup stores 0, so the destructor calls GdiplusShutdown only for a session that
    // really started.
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

GdiplusSession::~GdiplusSession() {
    if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
}

bool PngImage::Load(UINT id, HMODULE module) {
    // The image is cleared first, so any failure below leaves it empty even when it held an
    // earlier image.
    bitmap_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
    if (module == nullptr) module = ::GetModuleHandleW(nullptr);

    const wchar_t* failure = L"not a decodable PNG";
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    // Each step runs only when the one before it succeeded, so any failure leaves bytes null and
    // the checks below pick the reason.
    const DWORD size = found != nullptr ? ::SizeofResource(module, found) : 0;
    HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    DecodedPng decoded;
    if (found == nullptr) {
        failure = L"no such resource";
    } else if (bytes == nullptr || size == 0) {
        failure = L"empty resource";
    } else if (DecodePng(static_cast<const uint8_t*>(bytes), size, decoded)) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = decoded.width;
        info.bmiHeader.biHeight = -decoded.height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        UniqueGdiObject section(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (section && bits != nullptr) {
            // The decoder's buffer is width * height * 4 bytes, which is exactly this DIB's size,
            // because 32-bit rows are never padded.
            std::memcpy(bits, decoded.pixels.data(), decoded.pixels.size());
            bitmap_ = std::move(section);
            bits_ = bits;
            width_ = decoded.width;
            height_ = decoded.height;
            return true;
        }
        // Reached when CreateDIBSection gave no bitmap or no bits.
        failure = L"out of memory";
    }
    LogError(L"PNG image %u could not be loaded: %s", id, failure);
    return false;
}

void PngImage::Draw(HDC dc, int x, int y, int width, int height) const {
    if (empty() || width <= 0 || height <= 0) return;
    // The stride width_ * 4 and the PARGB format match the DIB rows and the premultiplied pixels,
    // so no conversion is needed.
    Gdiplus::Bitmap source(width_, height_, width_ * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits_));
    Gdiplus::Graphics graphics(dc);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
    graphics.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
    Gdiplus::ImageAttributes clamp;
    clamp.SetWrapMode(Gdiplus::WrapModeTileFlipXY);  // no dark seam from outside the edges
    graphics.DrawImage(&source, Gdiplus::Rect(x, y, width, height), 0, 0, width_, height_, Gdiplus::UnitPixel,
                       &clamp);
}

double ControlImageScale() {
    // At 144 DPI this is 144 / 96 × 2/3 = 1.0, so images are drawn at the size they were made; at
    // 96 DPI it is about 0.667.
    return ScreenDpi(LOGPIXELSX) / 96.0 * 2.0 / 3.0;
}

}  // namespace orva
