/*
 * Answers the main window's questions about its look: which colours each static gets, which header
 * banner to paint, where the success mark goes, and which fonts the controls carry. The colour and
 * geometry functions are plain lookups on ids and sizes. MainWindowFonts creates its fonts in
 * Apply and owns them, handing only raw handles to the controls, so it has to live as long as the
 * window.
 */
#include "ui/main_window_look.h"

#include <algorithm>

#include "base/progress_mode.h"
#include "res/resource.h"
#include "ui/image_cache.h"
#include "ui/image_ids.h"
#include "ui/main_window_controls.h"
#include "ui/segoe_font.h"

namespace orva {

namespace {

// Statics drawn on the page background with the page's text colours.
constexpr int kPageStatics[] = {IDC_EULA_ACCEPT,      IDC_MAIN_TEXT,         IDC_BENCHMARK_LINK,   IDC_PAGE_TITLE,
                                IDC_COUNTDOWN_TEXT,   IDC_STEP_TEXT,         IDC_STATISTICS_OPT_IN,
                                IDC_FILE_ASSOCIATION, IDC_DESKTOP_SHORTCUTS, IDC_LEARN_MORE,       IDC_FREE_SPACE_TEXT,
                                IDC_INSTALL_TO,       IDC_INSTALL_FOLDER,    IDC_PERCENT_TEXT,     IDC_SETTINGS_HINT,
                                // the partner offer's statics and links
                                1094, 1088, 1089, 1090, 1099, 1100};
constexpr int kSlideStatics[] = {IDC_SLIDE_1, IDC_SLIDE_2, IDC_SLIDE_3, IDC_SLIDE_4,
                                 IDC_SLIDE_5, IDC_SLIDE_6, IDC_SLIDE_7};

template <size_t N>
bool In(const int (&ids)[N], int id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

struct FontRow {
    int points;
    int weight;
    bool underline;
    BYTE quality;
    std::initializer_list<int> controls;
};

}  // namespace

StaticColours StaticColoursFor(int controlId, bool lowSpace) {
    // The order of the checks matters: a slide static never gets page colours, and ids in neither
    // list keep the dialog's defaults.
    if (In(kSlideStatics, controlId)) return {StaticPaint::Slide, kSlideTextColour};
    if (!In(kPageStatics, controlId)) return {StaticPaint::Default, kPageTextColour};
    // The low-space check comes before the grey rule. So the free-space static is red when space
    // is low and grey otherwise; 1090, one of the partner offer's statics, is always grey.
    if (controlId == IDC_FREE_SPACE_TEXT && lowSpace) return {StaticPaint::PageColoured, kWarningTextColour};
    if (controlId == IDC_FREE_SPACE_TEXT || controlId == IDC_INSTALL_FOLDER || controlId == 1090) {
        return {StaticPaint::PageColoured, kGreyTextColour};
    }
    return {StaticPaint::PageColoured, kPageTextColour};
}

HeaderArt HeaderArtFor(bool uninstallMode, int progressMode, bool completedPage) {
    // The completed page wins over uninstall mode and over the self-update progress modes.
    if (completedPage) return HeaderArt::Completed;
    if (uninstallMode || progressMode == kProgressSelfUpdateCheck || progressMode == kProgressSelfUpdateDownload) {
        return HeaderArt::Uninstall;
    }
    return HeaderArt::Install;
}

// The result is truncated toward zero: a 500-pixel-wide client gets a 155-pixel header, and a
// 501-pixel one also gets 155 (from 155.31).
int HeaderHeight(int clientWidth) { return static_cast<int>(clientWidth * 0.31); }

RECT SuccessMarkRect(int clientWidth, int dpi) {
    // Scales 75 logical pixels by the DPI. At 192 DPI and a 500-pixel width, the mark is 150
    // pixels square at left 175, top 170.
    const int size = ::MulDiv(75, dpi, 96);
    const int left = (clientWidth - size) / 2;
    const int top = static_cast<int>(clientWidth * 0.34);
    return RECT{left, top, left + size, top + size};
}

void PaintHeaderAndMark(HDC dc, const RECT& client, HeaderBanner& banner, HeaderArt art, bool successMark) {
    const int width = client.right - client.left;
    banner.Draw(dc, RECT{client.left, client.top, client.right, client.top + HeaderHeight(width)}, art);
    if (successMark) {
        const RECT mark = SuccessMarkRect(width, ScreenDpi());
        // The shared image is requested at the mark's width and drawn at that same size.
        SharedImageFor(kImageSuccessMark, mark.right - mark.left)
            .Draw(dc, mark.left, mark.top, mark.right - mark.left, mark.bottom - mark.top);
    }
}

HFONT MainWindowFonts::Make(const LOGFONTW& font) {
    // owned_ keeps every font until this object is destroyed; the handle returned here is only
    // borrowed.
    owned_.emplace_back(::CreateFontIndirectW(&font));
    return static_cast<HFONT>(owned_.back().get());
}

LOGFONTW MainWindowFonts::learnMoreDialogFont() const { return SegoeLogFont(8, FW_NORMAL, DEFAULT_QUALITY); }

void MainWindowFonts::Apply(HWND dialog, MainWindowControls& controls) {
    // Each row makes one font, which every control in that row shares; for example, the main text
    // and the countdown use the same 10-point handle.
    const FontRow rows[] = {
        {18, 500, false, ANTIALIASED_QUALITY, {IDC_PAGE_TITLE}},
        {15, FW_BOLD, false, DEFAULT_QUALITY, {IDC_INSTALL_BUTTON}},
        {13, FW_BOLD, false, DEFAULT_QUALITY, {IDC_FINISH_BUTTON}},
        {10, FW_NORMAL, false, CLEARTYPE_QUALITY, {IDC_MAIN_TEXT, IDC_COUNTDOWN_TEXT}},
        {8, FW_LIGHT, false, CLEARTYPE_QUALITY, {IDC_STEP_TEXT, IDC_PERCENT_TEXT}},
        {9, FW_NORMAL, true, CLEARTYPE_QUALITY, {IDC_BENCHMARK_LINK}},
    };
    for (const FontRow& row : rows) {
        const HFONT handle = Make(SegoeLogFont(row.points, row.weight, row.quality, row.underline));
        for (int id : row.controls) {
            // The handles are recorded even when the dialog lacks the control, because SetLinkFont
            // below and the accessors read them.
            if (id == IDC_MAIN_TEXT) mainText_ = handle;
            if (id == IDC_BENCHMARK_LINK) benchmarkLink_ = handle;
            if (HWND control = ::GetDlgItem(dialog, id)) {
                ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(handle), FALSE);
            }
        }
    }
    // The main text's link span differs by colour only: its link font is its own font.
    controls.mainText.SetLinkFont(mainText_);
    controls.benchmarkLink.SetLinkFont(benchmarkLink_);
}

}  // namespace orva
