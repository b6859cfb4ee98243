// Where the parts of a hyperlink's label go in its client rectangle: the lead's last line, the
// link in one or two rectangles (the second when the link continues on the next line), and the
// tail after the link. Measured with DrawTextW in a real device context and fonts; every search
// over a text's length is a binary search, so a long label costs a few dozen measurements.
#pragma once

#include <windows.h>

#include <string>

#include "ui/link_markup.h"

namespace orva {

struct LinkLayoutInput {
    HDC dc = nullptr;
    HFONT normalFont = nullptr;
    HFONT linkFont = nullptr;
    RECT client = {};
    bool centred = false;
    bool singleLine = false;
    // Word-wise line breaking; off for Chinese, Japanese and Thai, where only runs of Latin
    // letters are kept together.
    bool wordWise = true;
};

struct LinkLayout {
    RECT lastLine = {};      // where the lead's last line is drawn
    int lastLineCount = 0;   // characters of the lead on that line
    RECT firstLink = {};     // the link, or its part on the lead's last line
    RECT secondLink = {};    // the link's continuation on the next line
    int continuationCount = 0;  // link characters in secondLink; 0 when the link is one piece
    int lineHeight = 0;      // of the normal font
    // The tail: its first tailFirstCount characters after the link on the link's line, the rest
    // from the left edge below.
    RECT tailFirst = {};
    int tailFirstCount = 0;
    RECT tailRest = {};

    // The link characters drawn in firstLink.
    int FirstLinkCount(const LinkLabelParts& parts) const {
        return static_cast<int>(parts.link.size()) - continuationCount;
    }
    // True when the point lies on the link.
    bool HitsLink(POINT point) const;
};

LinkLayout LayOutTaggedLabel(const LinkLayoutInput& input, const LinkLabelParts& parts);

// The rectangle a label without tags takes in the link font: aligned by centred/right and
// moved across the free width as the static would draw it.
RECT LayOutPlainLabel(const LinkLayoutInput& input, const std::wstring& text, bool right);

// The size the tagged label needs (lead, then link, then tail, each from the previous one's
// right edge).
SIZE TaggedIdealSize(const LinkLayoutInput& input, const LinkLabelParts& parts);

// Measures count characters of text with DT_CALCRECT in the area.
RECT MeasureText(HDC dc, HFONT font, const wchar_t* text, int count, RECT area, UINT flags);

bool IsLatinLetter(wchar_t c);

}  // namespace orva
