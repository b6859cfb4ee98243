// The installer's windows write in "Segoe UI", sized in points at the screen's vertical DPI.
#pragma once

#include <windows.h>

#include "base/unique_handle.h"

namespace orva {

// The screen's dots per inch along the axis (LOGPIXELSY or LOGPIXELSX); 96 without a screen.
int ScreenDpi(int axis = LOGPIXELSY);

// A "Segoe UI" LOGFONT of the point size and weight (Swiss family, default character set).
LOGFONTW SegoeLogFont(int points, int weight, BYTE quality = CLEARTYPE_QUALITY, bool underline = false);

// The font of SegoeLogFont; the owner keeps it while a window uses it.
UniqueGdiObject CreateSegoeFont(int points, int weight, BYTE quality = CLEARTYPE_QUALITY, bool underline = false);

}  // namespace orva
