// The header banners of the main window and of the settings dialogs: a gradient band with soft
// circles and, on the main window's banners, sound waves around a play mark. They are drawn for
// the size they are shown at rather than scaled from pictures, so they are sharp at any DPI and
// the program carries no banner images.
#pragma once

#include <windows.h>

#include <vector>

namespace orva {

enum class HeaderArt {
    Install,    // the main window's install and update pages
    Uninstall,  // uninstallation and self-update
    Completed,  // the completed page
    Settings,   // the installation settings and statistics information dialogs
};

// One banner, rendered when first drawn and again when its size or art changes.
class HeaderBanner {
public:
    void Draw(HDC dc, const RECT& area, HeaderArt art);

private:
    std::vector<unsigned char> pixels_;  // top-down BGRX
    int width_ = 0;
    int height_ = 0;
    HeaderArt art_ = HeaderArt::Install;
};

// Renders the banner into 32-bit top-down BGRX pixels of the given size (width × height).
void RenderHeaderArt(HeaderArt art, int width, int height, unsigned char* pixels);

}  // namespace orva
