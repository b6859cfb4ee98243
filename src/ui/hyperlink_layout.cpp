/*
 * Measures and places a link label's text with DrawText in DT_CALCRECT mode, without drawing.
 * LayOutTaggedLabel first finds how many lead characters share the lead's last line. CentreLayout
 * or LeftLayout then puts the link after them, and LeftLayout may split it across two lines.
 * TailLayout places the start of the tail on the line where the link ends. The rectangles and
 * character counts go into a LinkLayout that the control paints from and hit-tests against;
 * LayOutPlainLabel and TaggedIdealSize serve plain labels and size requests.
 */
#include "ui/hyperlink_layout.h"

#include <algorithm>
#include <functional>

namespace orva {

namespace {

UINT LineMode(const LinkLayoutInput& input) { return input.singleLine ? DT_SINGLELINE : DT_WORDBREAK; }
UINT Alignment(const LinkLayoutInput& input) { return input.centred ? DT_CENTER : DT_LEFT; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The DC's previous font is put back, so the caller's selection is unchanged.
int FontLineHeight(HDC dc, HFONT font) {
    HGDIOBJ previous = ::SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, previous);
    return metrics.tmHeight;
}

// The largest count in [low, high] for which fits(count) holds, fits(low) being true and fits
// growing false once it is false (heights only grow as characters are added).
int LargestFitting(int low, int high, const std::function<bool(int)>& fits) {
    while (low < high) {
        // middle rounds up, so with low 0 and high 1 it tests 1 and the range always shrinks;
        // rounding down would test low again forever.
        const int middle = low + (high - low + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// Moves the break before position i back to the start of its word: stops at a space before i
// or, in character-wise mode, at a character that is not a Latin letter.
int WordStart(const std::wstring& text, int i, bool wordWise) {
    // With text "go to page" and i = 7, text[6] is 'p', so i becomes 6; text[5] is a space, so the
    // loop stops and the break moves to the start of "page". An i of 0 or at the end of the text
    // is returned unchanged.
    while (i > 0 && i < static_cast<int>(text.size())) {
        if (!wordWise && !IsLatinLetter(text[i])) break;
        if (text[i - 1] == L' ') break;
        --i;
    }
    return i;
}

// The lead's last line: the characters from the first one that reached the lead's full height,
// moved back to the start of their word.
int LastLineCount(const LinkLayoutInput& input, const std::wstring& lead) {
    const int n = static_cast<int>(lead.size());
    if (n == 0) return 0;
    const UINT flags = Alignment(input) | DT_WORDBREAK;
    // Height of the first k lead characters wrapped in the client.
    auto height = [&](int k) { return Height(MeasureText(input.dc, input.normalFont, lead.c_str(), k, input.client, flags)); };
    const int full = height(n);
    // The smallest k whose height is the full height: the last count that stays below it, plus 1.
    const int below = LargestFitting(0, n - 1, [&](int k) { return k == 0 || height(k) < full; });
    // For the lead "one two three", where 10 characters fit one line and 11 wrap, below is 10;
    // WordStart moves index 10 back to 8, giving a count of 13 − 8 = 5, the word "three". A
    // one-line lead gives below 0 and a count of n.
    const int count = n - below;
    return n - WordStart(lead, n - count, input.wordWise);
}

// If the lead's last line and the link fit together on one line, they are centred as a unit;
// otherwise the link gets its own centred line under the last line.
void CentreLayout(const LinkLayoutInput& input, const LinkLabelParts& parts, const RECT& whole, LinkLayout* out) {
    const RECT& c = input.client;
    const int lastStart = static_cast<int>(parts.lead.size()) - out->lastLineCount;
    const std::wstring lastLine = parts.lead.substr(static_cast<size_t>(lastStart));
    // The last lead line sits one line height above the bottom of the whole lead; with no lead it
    // is the client top.
    const int lineTop = parts.lead.empty() ? c.top : whole.bottom - out->lineHeight;
    const int w = out->lastLine.right - out->lastLine.left;
    const std::wstring joined = lastLine + parts.link;
    const RECT m = MeasureText(input.dc, input.normalFont, joined.c_str(), static_cast<int>(joined.size()),
                               {out->lastLine.left, lineTop, c.right, c.bottom}, DT_CENTER | LineMode(input));
    if (Height(m) > out->lineHeight && !lastLine.empty()) {
        // The link goes whole onto its own centred line.
        const int lastWidth = w;
        // The last line keeps its measured width w and is centred on its own, because it no longer
        // shares its line with the link.
        out->lastLine.left = (c.right - c.left - lastWidth) / 2 + c.left;
        out->lastLine.right = c.right;
        RECT link = MeasureText(input.dc, input.linkFont, parts.link.c_str(), static_cast<int>(parts.link.size()),
                                {c.left, out->lastLine.bottom, c.right, c.bottom}, DT_CENTER | LineMode(input));
        const int linkWidth = link.right - link.left;
        link.left = (c.right - c.left - linkWidth) / 2 + c.left;
        link.right = link.left + linkWidth;
        out->firstLink = link;
        out->continuationCount = 0;
        return;
    }
    // x0 is where the joined text starts when centred: a client 200 wide and joined text 120 wide
    // give x0 = left + 40. The last line starts there, and the link follows right after it.
    const int x0 = (c.right - c.left - (m.right - m.left)) / 2 + c.left;
    out->lastLine = MeasureText(input.dc, input.normalFont, lastLine.c_str(), static_cast<int>(lastLine.size()),
                                {x0, lineTop, c.right, c.bottom}, DT_WORDBREAK);
    const int lastWidth = lastLine.empty() ? 0 : out->lastLine.right - out->lastLine.left;
    out->lastLine.right = c.right;
    const RECT link = MeasureText(input.dc, input.linkFont, parts.link.c_str(), static_cast<int>(parts.link.size()),
                                  {x0 + lastWidth, lineTop, c.right, c.bottom}, LineMode(input));
    // The link is at least one normal line tall, so hit-testing covers the whole line even when
    // the link font is smaller.
    out->firstLink = {x0 + lastWidth, lineTop, link.right, std::max<LONG>(link.bottom, lineTop + out->lineHeight)};
}

// The link starts where the lead ends and is split once, at a word start, when it does not fit the
// rest of that line.
void LeftLayout(const LinkLayoutInput& input, const LinkLabelParts& parts, const RECT& whole, LinkLayout* out) {
    const RECT& c = input.client;
    POINT start = {c.left, c.top};
    // A one-line lead ends at its measured right edge on the first line; a longer lead ends at the
    // right of its last line, one line above the lead's bottom.
    if (!parts.lead.empty()) {
        if (Height(whole) <= out->lineHeight) {
            start = {std::min(whole.right, c.right), c.top};
        } else {
            start = {out->lastLine.right, whole.bottom - out->lineHeight};
        }
    }
    const RECT area = {start.x, start.y, c.right, c.bottom};
    const std::wstring& link = parts.link;
    const int length = static_cast<int>(link.size());
    const UINT mode = LineMode(input);
    const int firstHeight = Height(MeasureText(input.dc, input.linkFont, link.c_str(), 1, area, mode));
    // One line that ends inside the client: a word too long for the rest of the line does not
    // wrap when measured, it runs past the right edge.
    auto fitsOnLine = [&](const RECT& r) { return Height(r) <= firstHeight && r.right <= c.right; };
    out->firstLink = MeasureText(input.dc, input.linkFont, link.c_str(), length, area, mode);
    if (fitsOnLine(out->firstLink)) return;

    // Finds the longest prefix that still fits on the starting line; WordStart then pulls the
    // break back so that no word is cut.
    const int fit = LargestFitting(0, length, [&](int t) {
        return t == 0 || fitsOnLine(MeasureText(input.dc, input.linkFont, link.c_str(), t, area, mode));
    });
    const int i = WordStart(link, fit, input.wordWise);
    out->continuationCount = length - i;
    // No word of the link fits, so the first piece is an empty rectangle at the start and the
    // whole link continues on the next line.
    if (i == 0) {
        out->firstLink = {start.x, start.y, start.x, start.y + firstHeight};
    } else {
        out->firstLink = MeasureText(input.dc, input.linkFont, link.c_str(), i, area, DT_SINGLELINE);
    }
    const std::wstring piece = link.substr(static_cast<size_t>(i));
    // The continuation starts at the client's left edge, one link line below the start.
    out->secondLink = MeasureText(input.dc, input.linkFont, piece.c_str(), static_cast<int>(piece.size()),
                                  {c.left, start.y + firstHeight, c.right, c.bottom}, mode);
}

// The first tailFirstCount characters of the tail go on the rest of the line where the link ends,
// and the remainder starts on the next line across the full width. When the link reaches the
// client's right edge, the tail starts on the next line at the left.
void TailLayout(const LinkLayoutInput& input, const LinkLabelParts& parts, LinkLayout* out) {
    const RECT& c = input.client;
    const RECT& last = out->continuationCount > 0 ? out->secondLink : out->firstLink;
    const int line = out->lineHeight;
    POINT start = {last.right, last.bottom - line};
    if (last.right >= c.right) start = {c.left, last.bottom};
    const std::wstring& tail = parts.tail;
    const int length = static_cast<int>(tail.size());
    const RECT area = {start.x, start.y, c.right, c.bottom};
    int g = LargestFitting(0, length, [&](int t) {
        const RECT r = MeasureText(input.dc, input.normalFont, tail.c_str(), t, area, LineMode(input));
        return t == 0 || (Height(r) <= line && r.right <= c.right);
    });
    // When the tail does not all fit, the break steps back one character and then back to just
    // after a space, so a word cut at the edge moves whole to the next line; character-wise mode
    // may stop at any non-Latin character instead.
    if (g < length) {
        g = std::max(0, g - 1);
        while (g > 1 && tail[g - 1] != L' ') {
            if (!input.wordWise && !IsLatinLetter(tail[g - 1])) break;
            --g;
        }
        // A word-wise break never splits the first word of the tail.
        if (g == 1 && input.wordWise && tail[0] != L' ') g = 0;
    }
    out->tailFirstCount = g;
    // tailFirst spans the rest of the line whatever the count, and tailRest covers everything
    // below it.
    out->tailFirst = {start.x, start.y, c.right, start.y + line};
    out->tailRest = {c.left, start.y + line, c.right, c.bottom};
}

}  // namespace

bool IsLatinLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

RECT MeasureText(HDC dc, HFONT font, const wchar_t* text, int count, RECT area, UINT flags) {
    // With no characters the result is an empty rectangle at the area's top-left, which the
    // searches read as height 0.
    if (count <= 0) return {area.left, area.top, area.left, area.top};
    HGDIOBJ previous = ::SelectObject(dc, font);
    ::DrawTextW(dc, text, count, &area, flags | DT_CALCRECT | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    return area;
}

bool LinkLayout::HitsLink(POINT point) const {
    // The continuation counts only when the link was split.
    return ::PtInRect(&firstLink, point) || (continuationCount > 0 && ::PtInRect(&secondLink, point));
}

LinkLayout LayOutTaggedLabel(const LinkLayoutInput& input, const LinkLabelParts& parts) {
    LinkLayout out;
    const RECT& c = input.client;
    out.lineHeight = FontLineHeight(input.dc, input.normalFont);
    out.lastLineCount = LastLineCount(input, parts.lead);
    const RECT whole = MeasureText(input.dc, input.normalFont, parts.lead.c_str(), static_cast<int>(parts.lead.size()),
                                   c, Alignment(input) | LineMode(input));
    const int lastStart = static_cast<int>(parts.lead.size()) - out.lastLineCount;
    // The lead's last line is measured on its own, from one line above the lead's bottom, so that
    // the link can be placed after it; without a link only the lead is laid out.
    const int lastTop = parts.lead.empty() ? c.top : whole.bottom - out.lineHeight;
    out.lastLine = MeasureText(input.dc, input.normalFont, parts.lead.c_str() + lastStart, out.lastLineCount,
                               {c.left, lastTop, c.right, c.bottom}, DT_WORDBREAK);
    // A word longer than the line measures wider than the client; the text is clipped there.
    out.lastLine.right = std::min(out.lastLine.right, c.right);
    if (!parts.hasLink) return out;
    if (input.centred) {
        CentreLayout(input, parts, whole, &out);
    } else {
        LeftLayout(input, parts, whole, &out);
    }
    // Link pieces are clamped to the client's right edge, so hit-testing and the tooltip rectangle
    // stay inside the control.
    for (RECT* r : {&out.firstLink, &out.secondLink}) {
        r->left = std::min(r->left, c.right);
        r->right = std::min(r->right, c.right);
    }
    // Tail placement reads the final link rectangles, so it has to run after the clamping.
    TailLayout(input, parts, &out);
    return out;
}

// DT_CALCRECT returns the rectangle at the area's left whatever the alignment, so it is shifted by
// the free width: a client 200 wide and text 120 wide leave 80, which is a shift of 40 when
// centred and 80 when right-aligned.
RECT LayOutPlainLabel(const LinkLayoutInput& input, const std::wstring& text, bool right) {
    const RECT& c = input.client;
    const UINT align = input.centred ? DT_CENTER : right ? DT_RIGHT : DT_LEFT;
    RECT r = MeasureText(input.dc, input.linkFont, text.c_str(), static_cast<int>(text.size()), c, align | LineMode(input));
    const int free = (c.right - c.left) - (r.right - r.left);
    if (input.centred) ::OffsetRect(&r, free / 2, 0);
    if (right && !input.centred) ::OffsetRect(&r, free, 0);
    return r;
}

// Lead, link and tail are each measured in their own font, each starting at the previous piece's
// right edge on the lead's top line. The width runs from the lead's left to the tail's right, and
// the height reaches down to the lowest piece.
SIZE TaggedIdealSize(const LinkLayoutInput& input, const LinkLabelParts& parts) {
    const RECT& c = input.client;
    const UINT mode = LineMode(input);
    const RECT a = MeasureText(input.dc, input.normalFont, parts.lead.c_str(), static_cast<int>(parts.lead.size()), c, mode);
    const RECT b = MeasureText(input.dc, input.linkFont, parts.link.c_str(), static_cast<int>(parts.link.size()),
                               {a.right, a.top, c.right, c.bottom}, mode);
    const RECT t = MeasureText(input.dc, input.normalFont, parts.tail.c_str(), static_cast<int>(parts.tail.size()),
                               {b.right, a.top, c.right, c.bottom}, mode);
    const int bottom = std::max({a.bottom, b.bottom, t.bottom});
    return {t.right - a.left, bottom - a.top};
}

}  // namespace orva
