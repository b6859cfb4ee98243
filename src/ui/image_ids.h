// The installer's PNG images (resource type "PNG"), drawn by tools/make_images.py.
#pragma once

#include <windows.h>

namespace orva {

enum ImageId : UINT {
    kImageCheckCheckedHover = 213,    // blue frame and tick
    kImageCheckChecked = 214,         // grey frame, dark tick
    kImageCheckUncheckedHover = 215,  // blue frame
    kImageCheckUnchecked = 216,       // grey frame on light grey
    kImageCheckCheckedDisabled = 368,
    kImageChevronUpHover = 235,
    kImageChevronUp = 236,
    kImageChevronDownHover = 237,
    kImageChevronDown = 238,
    kImageSettingsHeader = 312,    // 500 x 80
    kImageHeader = 320,            // 1280 x 400
    kImageHeaderUninstall = 322,   // 1280 x 400, uninstall and self-update
    kImageHeaderCompleted = 359,   // 1280 x 400
    kImageSuccessMark = 360,       // 75 x 75
};

// Every image also comes larger, with this much added to its id, large enough for a screen at
// 200 % (tools/make_images.py): the control images and the success mark at twice their size,
// the settings header 1200 × 192 and the main window's banners 1536 × 480. Where an image is
// drawn wider than it is (the success mark and the headers above 100 %, the control images above
// 150 %), the large one is drawn, scaled down, so the picture stays sharp.
constexpr UINT kLargeImageOffset = 1000;
constexpr int kSettingsHeaderWidth = 500;

// The resource to draw the image from when it is drawn drawnWidth pixels wide and is width
// pixels wide itself.
constexpr UINT ImageIdForWidth(UINT id, int width, int drawnWidth) {
    return drawnWidth > width ? id + kLargeImageOffset : id;
}

}  // namespace orva
