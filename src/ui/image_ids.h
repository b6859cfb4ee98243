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
    kImageSuccessMark = 360,  // 75 x 75
};

// Every image also comes larger, with this much added to its id, large enough for a screen at
// 200 % (tools/make_images.py): twice its size. Where an image is drawn wider than it is (the
// success mark above 100 %, the control images above 150 %), the large one is drawn, scaled
// down, so the picture stays sharp. The header banners are no images: ui/header_art.h draws them.
constexpr UINT kLargeImageOffset = 1000;

// The resource to draw the image from when it is drawn drawnWidth pixels wide and is width
// pixels wide itself.
constexpr UINT ImageIdForWidth(UINT id, int width, int drawnWidth) {
    return drawnWidth > width ? id + kLargeImageOffset : id;
}

}  // namespace orva
