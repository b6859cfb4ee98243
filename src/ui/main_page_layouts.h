// Where the controls of the main window's pages go, as pure arithmetic on the client size and
// the controls' heights (pixels). The welcome layout lives with the welcome page; these are the
// progress, completed, updated / up-to-date and download-link layouts.
#pragma once

#include <windows.h>

namespace orva {

// Title 1067 and main text 1022 below the header, as wide as the progress bar.
struct TextBlock {
    RECT title;
    RECT text;
};
TextBlock PageTextBlock(SIZE client, int titleHeight, int textHeight);

struct ProgressLayout {
    RECT bar;      // 1017
    RECT percent;  // 1019
    RECT step;     // 1018
};
// The bar's top at client height / 1.42 with a margin of 3/64 of the width on both sides; the
// percentage right-aligned with the bar, a quarter of the step line's height below it; the step
// line 3 pixels in from the bar's left, below the percentage and 10 pixels more.
ProgressLayout ProgressPageLayout(SIZE client, int barHeight, int percentWidth, int percentHeight, int stepHeight);

struct CompletedLayout {
    RECT title;        // 1067
    RECT text;         // 1022
    RECT countdown;    // 1068
    RECT button;       // 1023
    RECT link;         // 1085
    int neededHeight;  // the client height the page needs; the window grows to it
};
// A centred column: the success mark (from markTop to markBottom; none when they are equal), the
// title 1% of the width below it, the text, the countdown line (height 0 when hidden), the
// completion button and the link.
CompletedLayout CompletedPageLayout(SIZE client, int markTop, int markBottom, int titleHeight, int textHeight,
                                    int countdownHeight, SIZE button, int linkHeight);

// The updated and up-to-date pages: 1023 is 320 × 28 pixels at 96 DPI, in proportion at other
// DPIs, and wider or taller where its caption needs it (captionNeeds), and centred. Updated:
// 1022's top at width / 2.4, 1023's top at h/2 + (h − h/2)/2 − its height. Up to date: 1023's top
// at b + (h − b)/2 − its height, b being the bottom of 1022 where it stands.
SIZE UpdateButtonSize(int dpi, SIZE captionNeeds);
RECT UpdatedButton(SIZE client, SIZE button);
int UpdatedTextTop(SIZE client);
RECT UpToDateButton(SIZE client, int textBottom, SIZE button);
// The download-link page: 1022's top at width / 2.4.
int DownloadLinkTextTop(SIZE client);

}  // namespace orva
