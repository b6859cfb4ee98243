// Images shared by every control that shows them, loaded on first use and kept until the
// process ends. UI thread only.
#pragma once

#include <windows.h>

#include "ui/png_image.h"

namespace orva {

// The image with the resource id; an image that failed to load stays empty (logged once).
const PngImage& SharedImage(UINT id);

// The image to draw drawnWidth pixels wide: its large variant when it is drawn wider than the
// image itself (ImageIdForWidth) and that could be loaded, else the image. Sizes and places are
// computed from SharedImage(id), the image's own size.
const PngImage& SharedImageFor(UINT id, int drawnWidth);

}  // namespace orva
