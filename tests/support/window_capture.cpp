/*
 * Captures window pixels into BitmapCanvas, a white 32-bit DIB section held in a memory DC. The
 * pixels come either from a control painting itself (PrintClient) or from a copy of the window's
 * image on the screen (ReadScreen, used by CaptureWindow and ReadShownWindow). The canvas bytes
 * become COLORREF values, which Crop and DifferentPixels compare and SavePng encodes with zlib
 * into a single IDAT chunk. Output paths come from environment variables, and PictureForReview
 * saves only when ORVA_SCREENSHOT_DIR is set and not empty.
 */
#include "support/window_capture.h"

#include <shlobj.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/unique_handle.h"
#include "support/test_process.h"

namespace orva::test {

namespace {

// A top-down 32-bit DIB section selected into a memory DC for as long as the object lives.
class BitmapCanvas {
public:
    BitmapCanvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row 0 of bits_ is the top row and Read can
        // index it as y * width + x, matching Pixels::At.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = ::CreateCompatibleDC(nullptr);
        bitmap_.reset(::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        // The previous object is kept so the destructor can select it back before deleting the DC,
        // which leaves bitmap_ unselected when it is released.
        previous_ = ::SelectObject(dc_, bitmap_.get());
        RECT all = {0, 0, width, height};
        ::FillRect(dc_, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    ~BitmapCanvas() {
        ::SelectObject(dc_, previous_);
        ::DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    Pixels Read() const {
        Pixels pixels;
        pixels.width = width_;
        pixels.height = height_;
        ::GdiFlush();
        const auto* bgra = static_cast<const BYTE*>(bits_);
        for (int i = 0; i < width_ * height_; ++i) {
            // Memory holds each pixel as blue, green, red, unused, and RGB() reorders them: the
            // bytes 10,20,30,0 give RGB(30,20,10).
            pixels.data.push_back(RGB(bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4]));
        }
        return pixels;
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    UniqueGdiObject bitmap_;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

void AppendChunk(std::string* png, const char* kind, const std::string& data) {
    auto be32 = [](uLong v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The CRC covers the four-byte chunk type plus the data but not the length, which comes first
    // in big-endian order.
    const std::string body = std::string(kind, 4) + data;
    *png += be32(static_cast<uLong>(data.size())) + body +
            be32(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

Pixels ReadScreen(HWND window) {
    RECT box = {};
    ::GetWindowRect(window, &box);
    // Uses the window rectangle rather than the client area, so the copy from GetWindowDC includes
    // the frame and title bar.
    BitmapCanvas canvas(box.right - box.left, box.bottom - box.top);
    HDC source = ::GetWindowDC(window);
    ::BitBlt(canvas.dc(), 0, 0, box.right - box.left, box.bottom - box.top, source, 0, 0, SRCCOPY);
    ::ReleaseDC(window, source);
    return canvas.Read();
}

}  // namespace

int Pixels::Count(COLORREF colour) const {
    int count = 0;
    for (COLORREF c : data) count += c == colour ? 1 : 0;
    return count;
}

Pixels PrintClient(HWND window) {
    RECT client = {};
    ::GetClientRect(window, &client);
    BitmapCanvas canvas(client.right, client.bottom);
    ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT | PRF_ERASEBKGND);
    return canvas.Read();
}

Pixels CaptureWindow(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return ReadShownWindow(window);
}

Pixels Crop(const Pixels& pixels, const RECT& area) {
    Pixels part;
    const int left = std::max<int>(0, area.left), top = std::max<int>(0, area.top);
    const int right = std::min<int>(pixels.width, area.right), bottom = std::min<int>(pixels.height, area.bottom);
    // An area that lies wholly outside the picture gives an empty 0×0 result. For a 10×10 picture
    // and the area {-2,3,4,20}, the crop spans x 0..3 and y 3..9, which is 4×7.
    if (right <= left || bottom <= top) return part;
    part.width = right - left;
    part.height = bottom - top;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) part.data.push_back(pixels.At(x, y));
    }
    return part;
}

int DifferentPixels(const Pixels& a, const Pixels& b) {
    // When the sizes differ, every pixel of the larger picture counts: 4×4 against 5×5 gives 25.
    if (a.width != b.width || a.height != b.height) return std::max(a.width * a.height, b.width * b.height);
    int count = 0;
    for (size_t i = 0; i < a.data.size(); ++i) count += a.data[i] != b.data[i] ? 1 : 0;
    return count;
}

Pixels ReadShownWindow(HWND window) {
    Pixels pixels = ReadScreen(window);
    if (::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId()) return pixels;
    // A window of another thread (or process) finishes its painting, and its surface reaches the
    // display, a little later: a read right after the redraw can show the erased page without
    // some controls (a modal dialog's message text, a form's buttons). Read until two reads agree.
    for (int attempt = 0; attempt < 20; ++attempt) {
        ::Sleep(100);
        // Each read is compared with the previous one. After 20 reads 100 ms apart that never
        // agree, the last read is returned anyway, so the wait is about two seconds at most.
        Pixels again = ReadScreen(window);
        const bool settled = again.width == pixels.width && again.height == pixels.height && again.data == pixels.data;
        pixels = std::move(again);
        if (settled) break;
    }
    return pixels;
}

bool SavePng(const Pixels& pixels, const std::wstring& path) {
    std::string raw;
    for (int y = 0; y < pixels.height; ++y) {
        // Each scanline starts with a filter byte of zero, followed by its R, G and B bytes, so
        // the raw stream is height × (1 + 3 × width) bytes.
        raw += '\0';
        for (int x = 0; x < pixels.width; ++x) {
            const COLORREF c = pixels.At(x, y);
            raw += static_cast<char>(GetRValue(c));
            raw += static_cast<char>(GetGValue(c));
            raw += static_cast<char>(GetBValue(c));
        }
    }
    // compressBound gives the worst-case size. compress writes the actual length back into size,
    // which the resize below then uses.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK) {
        return false;
    }
    packed.resize(size);
    std::string header;
    // Width and height go in big-endian order as the first eight bytes of the IHDR data.
    for (int v : {pixels.width, pixels.height}) {
        header += {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    }
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(&png, "IHDR", header);
    AppendChunk(&png, "IDAT", packed);
    AppendChunk(&png, "IEND", "");

    const size_t slash = path.find_last_of(L"\\/");
    // Creates every missing parent folder. Its result is not checked, and a failure here surfaces
    // as _wfopen returning null.
    if (slash != std::wstring::npos) ::SHCreateDirectoryExW(nullptr, path.substr(0, slash).c_str(), nullptr);
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (file == nullptr) return false;
    const bool written = fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose runs even when the write fell short, so the file is closed in both cases.
    return fclose(file) == 0 && written;
}

std::wstring ScreenshotPath(const std::wstring& name) {
    const char* binary = std::getenv("ORVA_BINARY_DIR");
    // Forward slashes become backslashes after a Z: prefix, with each byte widened on its own.
    // ORVA_BINARY_DIR=/b/out gives Z:\b\out\screenshots\name.png, and when the variable is unset
    // the result is Z:\screenshots\name.png.
    std::wstring folder = L"Z:";
    if (binary != nullptr) {
        for (const char* c = binary; *c != '\0'; ++c) folder += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    }
    return folder + L"\\screenshots\\" + name + L".png";
}

bool SaveWindowPng(HWND window, const std::wstring& path) {
    if (window == nullptr) return false;
    ::SetForegroundWindow(window);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(300);
    const Pixels pixels = CaptureWindow(window);
    // An empty capture returns false without writing a file.
    return pixels.width > 0 && pixels.height > 0 && SavePng(pixels, path);
}

std::wstring ScreenshotFolder() {
    const char* folder = std::getenv("ORVA_SCREENSHOT_DIR");
    // An unset or empty variable gives empty text, which PictureForReview takes to mean that no
    // picture is wanted.
    return folder == nullptr || *folder == '\0' ? std::wstring() : FromUnixPath(folder);
}

void PictureForReview(HWND window, const std::wstring& name) {
    const std::wstring folder = ScreenshotFolder();
    if (!folder.empty()) SaveWindowPng(window, folder + L"\\" + name + L".png");
}

}  // namespace orva::test
