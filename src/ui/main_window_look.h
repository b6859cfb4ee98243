// How the main window looks apart from its controls' own drawing: the colours its statics get
// (WM_CTLCOLORSTATIC), the fonts of its controls, and the parts it paints itself (background,
// header image, the completed page's success mark).
#pragma once

#include <windows.h>

#include <vector>

#include "ui/header_art.h"
#include "base/unique_handle.h"

namespace orva {

struct MainWindowControls;

constexpr COLORREF kPageTextColour = 0x333333;
constexpr COLORREF kGreyTextColour = 0x7D7D7D;
constexpr COLORREF kWarningTextColour = 0x0000FF;  // red
constexpr COLORREF kSlideTextColour = 0xFFFFFF;

// What WM_CTLCOLORSTATIC answers for a child.
enum class StaticPaint {
    Default,      // the dialog's default colours
    Slide,        // white text, transparent background
    PageColoured  // text colour below, background 0xFAFAFA, null brush
};
struct StaticColours {
    StaticPaint paint = StaticPaint::Default;
    COLORREF text = kPageTextColour;
};
// lowSpace: the free-space line 1069 warns (less than 3 GiB free).
StaticColours StaticColoursFor(int controlId, bool lowSpace);

// The header banner: the completed one on the completed page, the uninstall one in uninstall
// mode and while the installer checks for or downloads a newer copy of itself (progress modes 4
// and 5), else the install one.
HeaderArt HeaderArtFor(bool uninstallMode, int progressMode, bool completedPage);
// The header is as wide as the client area and 0.31 of it tall.
int HeaderHeight(int clientWidth);
// The success mark of the completed page: 75 × 75 at 96 DPI, centred, its top at 0.34 × width.
RECT SuccessMarkRect(int clientWidth, int dpi);

// Draws the header over the top of the client area, and the success mark.
void PaintHeaderAndMark(HDC dc, const RECT& client, HeaderBanner& banner, HeaderArt art, bool successMark);

// The fonts of the main window's controls, made once and kept as long as the window.
class MainWindowFonts {
public:
    // Gives the title, the buttons, the main text, the progress lines, the countdown and the
    // completed page's link their fonts (the settings area's controls have theirs from
    // MainWindowControls).
    void Apply(HWND dialog, MainWindowControls& controls);
    // The 10-point font of the main text 1022, which is also its link font.
    HFONT mainText() const { return mainText_; }
    // The 9-point underlined font of the completed page's link 1085.
    HFONT benchmarkLink() const { return benchmarkLink_; }
    // The completion button's face at 8 points, weight 400: the statistics information dialog's.
    LOGFONTW learnMoreDialogFont() const;

private:
    HFONT Make(const LOGFONTW& font);

    std::vector<UniqueGdiObject> owned_;
    HFONT mainText_ = nullptr;
    HFONT benchmarkLink_ = nullptr;
};

}  // namespace orva
