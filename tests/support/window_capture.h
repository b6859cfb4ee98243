// Pixels of windows for tests: a control painted into a bitmap through WM_PRINTCLIENT, or a
// window as it shows on the screen (Xvfb), and PNG files of either for review.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orva::test {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> data;  // rows top-down

    COLORREF At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
    // How many pixels have exactly the colour.
    int Count(COLORREF colour) const;
};

// The control's client area painted by WM_PRINTCLIENT (PRF_CLIENT | PRF_ERASEBKGND) into a
// white bitmap.
Pixels PrintClient(HWND window);

// The window with its children, as it is drawn on the screen.
Pixels CaptureWindow(HWND window);

// The window as the screen shows it now, without asking it to paint again: what an earlier
// paint left there. A window of another thread is read until two reads agree (its last paint
// may still be on its way to the display).
Pixels ReadShownWindow(HWND window);

// The pixels of the rectangle (in the pixels' own coordinates, clipped to them).
Pixels Crop(const Pixels& pixels, const RECT& area);

// How many pixels differ between two pictures of one size (all of them when the sizes differ).
int DifferentPixels(const Pixels& a, const Pixels& b);

// Writes the pixels as a PNG file (folders are created); false on failure.
bool SavePng(const Pixels& pixels, const std::wstring& path);

// <build>/screenshots/<name>.png, from ORVA_BINARY_DIR.
std::wstring ScreenshotPath(const std::wstring& name);

// Brings the window to the front and saves it, as the screen shows it, as a PNG file.
bool SaveWindowPng(HWND window, const std::wstring& path);

// The folder named by ORVA_SCREENSHOT_DIR (a Unix path, as scripts/screenshots.sh sets it), or
// empty text when pictures are not asked for.
std::wstring ScreenshotFolder();

// When pictures are asked for: the window as <ScreenshotFolder>\<name>.png (SaveWindowPng).
void PictureForReview(HWND window, const std::wstring& name);

}  // namespace orva::test
