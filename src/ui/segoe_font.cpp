/*
 * Builds "Segoe UI" fonts sized for the screen. ScreenDpi reads the screen's device context,
 * SegoeLogFont turns a point size into a LOGFONTW pixel height, and CreateSegoeFont makes the GDI
 * font from that LOGFONTW and hands it to a UniqueGdiObject.
 */
#include "ui/segoe_font.h"

#include <cwchar>

namespace orva {

int ScreenDpi(int axis) {
    HDC screen = ::GetDC(nullptr);
    // Without a screen device context the 96 fallback is used, and nothing is released.
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, axis) : 96;
    if (screen != nullptr) ::ReleaseDC(nullptr, screen);
    return dpi;
}

LOGFONTW SegoeLogFont(int points, int weight, BYTE quality, bool underline) {
    LOGFONTW font = {};
    // A negative height asks GDI for this character height in pixels; 9 points at 120 DPI gives
    // -MulDiv(9, 120, 72) = -15.
    font.lfHeight = -::MulDiv(points, ScreenDpi(), 72);
    font.lfWeight = weight;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = quality;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    // Copying at most LF_FACESIZE - 1 characters leaves the last element of the zeroed array as
    // the terminator.
    std::wcsncpy(font.lfFaceName, L"Segoe UI", LF_FACESIZE - 1);
    return font;
}

UniqueGdiObject CreateSegoeFont(int points, int weight, BYTE quality, bool underline) {
    const LOGFONTW font = SegoeLogFont(points, weight, quality, underline);
    return UniqueGdiObject(::CreateFontIndirectW(&font));
}

}  // namespace orva
