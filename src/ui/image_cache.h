// Images shared by every control that shows them, loaded on first use and kept until the
// process ends. UI thread only.
#pragma once

#include <windows.h>

#include "ui/png_image.h"

namespace orva {

// The image with the resource id; an image that failed to load stays empty (logged once).
const PngImage& SharedImage(UINT id);

}  // namespace orva
