#include "ui/png_image.h"

#include <objbase.h>
#include <gdiplus.h>

#include <cstring>
#include <utility>

#include "base/installer_log.h"
#include "ui/segoe_font.h"

namespace orva {

namespace {

using UniqueStream = UniqueCom<IStream>;

// The resource bytes in a movable global block for CreateStreamOnHGlobal; null when there are none.
HGLOBAL CopyResourceToGlobal(UINT id, HMODULE module, const wchar_t** failure) {
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (found == nullptr) {
        *failure = L"no such resource";
        return nullptr;
    }
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0) {
        *failure = L"empty resource";
        return nullptr;
    }
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* target = block != nullptr ? ::GlobalLock(block) : nullptr;
    if (target == nullptr) {
        if (block != nullptr) ::GlobalFree(block);
        *failure = L"out of memory";
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    ::GlobalUnlock(block);
    return block;
}

}  // namespace

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

GdiplusSession::~GdiplusSession() {
    if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
}

bool PngImage::Load(UINT id, HMODULE module) {
    bitmap_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
    if (module == nullptr) module = ::GetModuleHandleW(nullptr);

    const wchar_t* failure = L"not a decodable PNG";
    HGLOBAL block = CopyResourceToGlobal(id, module, &failure);
    UniqueStream stream;
    // The stream frees the block when it is released (fDeleteOnRelease).
    if (block != nullptr && FAILED(::CreateStreamOnHGlobal(block, TRUE, stream.put()))) {
        ::GlobalFree(block);
        failure = L"no stream";
    }
    if (stream) {
        Gdiplus::Bitmap decoded(stream.get());
        const int w = static_cast<int>(decoded.GetWidth());
        const int h = static_cast<int>(decoded.GetHeight());
        if (decoded.GetLastStatus() == Gdiplus::Ok && w > 0 && h > 0) {
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = w;
            info.bmiHeader.biHeight = -h;  // top-down rows
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            UniqueGdiObject section(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
            Gdiplus::Rect all(0, 0, w, h);
            Gdiplus::BitmapData data = {};
            data.Width = w;
            data.Height = h;
            data.Stride = w * 4;
            data.PixelFormat = PixelFormat32bppPARGB;
            data.Scan0 = bits;
            if (section && decoded.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                            PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
                decoded.UnlockBits(&data);
                bitmap_ = std::move(section);
                bits_ = bits;
                width_ = w;
                height_ = h;
                return true;
            }
        }
    }
    LogError(L"PNG image %u could not be loaded: %s", id, failure);
    return false;
}

void PngImage::Draw(HDC dc, int x, int y, int width, int height) const {
    if (empty() || width <= 0 || height <= 0) return;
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
    return ScreenDpi(LOGPIXELSX) / 96.0 * 2.0 / 3.0;
}

}  // namespace orva
