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

}  // namespace orva
