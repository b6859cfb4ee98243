// Pictures of real windows for review: what the screen shows inside a window's rectangle, as PNG.
#pragma once

#include <windows.h>

#include <string>

namespace orva::test {

// Brings the window to the front and saves the screen's pixels of its rectangle as a PNG file.
bool SaveWindowPng(HWND window, const std::wstring& path);

// The folder named by ORVA_SCREENSHOT_DIR (a Unix path, as scripts/screenshots.sh sets it), or
// empty text when pictures are not asked for.
std::wstring ScreenshotFolder();

}  // namespace orva::test
