/*
 * Computes the rectangles of the main window's pages as plain arithmetic. Each function takes the
 * client size and the controls' sizes and returns boxes; the callers place the controls and read
 * no window state here. All columns share a side margin of 3/64 of the client width. For example,
 * a client 640 wide gets a margin of 30 and a column 580 wide.
 */
#include "ui/main_page_layouts.h"

#include <algorithm>

#include "ui/main_window_look.h"

namespace orva {

namespace {

// Multiplies before dividing so integer division loses only the final fraction: 640 * 3 / 64 = 30.
int Margin(SIZE client) { return client.cx * 3 / 64; }

// Builds a RECT from its top-left corner and its size; right and bottom lie just past the box.
RECT Box(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

// A box of the width centred in the client.
RECT Centred(SIZE client, int top, int width, int height) { return Box((client.cx - width) / 2, top, width, height); }

// Sizes at 96 DPI; UpdateButtonSize scales them to the screen's DPI.
constexpr int kUpdateButtonWidth = 320;
constexpr int kUpdateButtonHeight = 28;

}  // namespace

// The title starts width/25 below the header and the text 6 pixels below the title. With a width
// of 640 the gap is 25 pixels.
TextBlock PageTextBlock(SIZE client, int titleHeight, int textHeight) {
    const int margin = Margin(client);
    const int width = client.cx - 2 * margin;
    TextBlock block;
    block.title = Box(margin, HeaderHeight(client.cx) + client.cx / 25, width, titleHeight);
    block.text = Box(margin, block.title.bottom + 6, width, textHeight);
    return block;
}

// q is a quarter of the step line's height. For a 640 × 480 client the bar's top is 480 / 1.42 =
// 338.03, truncated to 338.
ProgressLayout ProgressPageLayout(SIZE client, int barHeight, int percentWidth, int percentHeight, int stepHeight) {
    const int q = stepHeight / 4;
    const int margin = Margin(client);
    ProgressLayout layout;
    layout.bar = Box(margin, static_cast<int>(client.cy / 1.42), client.cx - 2 * margin, barHeight);
    // The percentage box ends at the bar's right edge, so its left is bar.right minus its width.
    layout.percent = Box(layout.bar.right - percentWidth, layout.bar.bottom + q, percentWidth, percentHeight);
    layout.step = Box(layout.bar.left + 3, layout.bar.bottom + percentHeight + q + 10,
                      layout.bar.right - layout.bar.left, stepHeight);
    return layout;
}

CompletedLayout CompletedPageLayout(SIZE client, int markTop, int markBottom, int titleHeight, int textHeight,
                                    int countdownHeight, SIZE button, int linkHeight) {
    const int margin = Margin(client);
    const int width = client.cx - 2 * margin;
    CompletedLayout layout;
    // Without a success mark (uninstall mode) the column starts where the mark would.
    const int first = markBottom > markTop ? markBottom + client.cx / 100 : markTop;
    layout.title = Box(margin, first, width, titleHeight);
    layout.text = Box(margin, layout.title.bottom + 4, width, textHeight);
    layout.countdown = Box(margin, layout.text.bottom + 6, width, countdownHeight);
    // With the countdown hidden, the button is measured from the text's bottom. This skips the
    // 6-pixel gap that the zero-height countdown box would still add.
    const int above = countdownHeight > 0 ? layout.countdown.bottom : layout.text.bottom;
    layout.button = Centred(client, above + client.cx / 40, button.cx, button.cy);
    layout.link = Box(margin, layout.button.bottom + 10, width, linkHeight);
    // The link's bottom plus a bottom gap of width/40. The caller compares this with the client
    // height to decide whether the window must grow.
    layout.neededHeight = layout.link.bottom + client.cx / 40;
    return layout;
}

// MulDiv scales with rounding: at 144 DPI the button becomes 480 × 42. A larger caption need wins
// on either side.
SIZE UpdateButtonSize(int dpi, SIZE captionNeeds) {
    return SIZE{std::max<LONG>(::MulDiv(kUpdateButtonWidth, dpi, 96), captionNeeds.cx),
                std::max<LONG>(::MulDiv(kUpdateButtonHeight, dpi, 96), captionNeeds.cy)};
}

RECT UpdatedButton(SIZE client, SIZE button) {
    const int h = client.cy;
    // h/2 + (h − h/2)/2 is the three-quarter point of the height; subtracting the button's height
    // puts the button's bottom there. For h = 481 the point is 240 + 120 = 360.
    return Centred(client, h / 2 + (h - h / 2) / 2 - button.cy, button.cx, button.cy);
}

// Truncated to an integer: for a width of 640, 640 / 2.4 = 266.
int UpdatedTextTop(SIZE client) { return static_cast<int>(client.cx / 2.4); }

RECT UpToDateButton(SIZE client, int textBottom, SIZE button) {
    // Puts the button's bottom halfway between the text's bottom and the client's bottom.
    return Centred(client, textBottom + (client.cy - textBottom) / 2 - button.cy, button.cx, button.cy);
}

int DownloadLinkTextTop(SIZE client) { return static_cast<int>(client.cx / 2.4); }

}  // namespace orva
