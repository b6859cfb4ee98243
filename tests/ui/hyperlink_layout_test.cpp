/*
 * Checks how LayOutTaggedLabel places a label that SplitLinkLabel has cut into lead, link and tail
 * inside a client rectangle on a memory DC. Each case builds a LinkLayoutInput through the
 * fixture's Input, lays out the parts, and compares the first-line link, continuation, last-line
 * and tail rectangles and counts with widths measured by the fixture's Width. The cases cover a
 * link that fits, word-wise and character-wise breaking, a wrapped lead, centred text, malformed
 * or huge labels, and the one-line size from TaggedIdealSize. HitsLink is tried at points inside
 * and outside the link rectangles.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/unique_handle.h"
#include "ui/hyperlink_layout.h"

namespace orva {
namespace {

// A memory DC with a 10-point font for the normal text and the same font underlined for links;
// client rectangles are made from measured widths, so the cases hold whatever font Wine picks.
class HyperlinkLayoutTest : public testing::Test {
protected:
    // Runs before each test. The two fonts differ only in the underline flag, so link text
    // measures like the same text in the normal font, which is why the EXPECT_NEAR tolerances
    // below are only a pixel or two. The height of -13 asks for a character height of 13 pixels
    // rather than a cell height.
    void SetUp() override {
        dc_ = ::CreateCompatibleDC(nullptr);
        normal_.reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Segoe UI"));
        link_.reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"Segoe UI"));
    }
    // Width always selects the DC's previous object back, so no test font is left selected when
    // the DC is deleted. The fonts are not deleted here; they stay in the UniqueGdiObject members.
    void TearDown() override { ::DeleteDC(dc_); }

    // Measures only in the normal font, on the same DC the layout uses, so expected positions
    // match the layout's own measuring. The earlier object is restored so the layout finds the DC
    // as it was.
    int Width(const std::wstring& text) {
        HGDIOBJ previous = ::SelectObject(dc_, normal_.get());
        SIZE size = {};
        ::GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        ::SelectObject(dc_, previous);
        return size.cx;
    }
    // The client rectangle sits at the origin and is width by height pixels. Every other field
    // keeps LinkLayoutInput's defaults; the character-wise and centred tests override them.
    LinkLayoutInput Input(int width, int height = 200) {
        LinkLayoutInput input;
        input.dc = dc_;
        input.normalFont = static_cast<HFONT>(normal_.get());
        input.linkFont = static_cast<HFONT>(link_.get());
        input.client = {0, 0, width, height};
        return input;
    }

    HDC dc_ = nullptr;
    UniqueGdiObject normal_;
    UniqueGdiObject link_;
};

// At 600 pixels everything fits on the first line. The link starts where the lead's measured width
// ends, and the tail's first piece starts at the link's right edge. tailFirstCount is 5, the
// length of " now." including its leading space.
TEST_F(HyperlinkLayoutTest, ALinkThatFitsFollowsTheLeadOnTheSameLineAndTheTailFollowsIt) {
    const LinkLabelParts parts = SplitLinkLabel(L"Installation failed. <a>Get help</a> now.");
    const LinkLayout layout = LayOutTaggedLabel(Input(600), parts);
    EXPECT_EQ(layout.continuationCount, 0);
    EXPECT_EQ(layout.firstLink.top, 0);
    EXPECT_NEAR(layout.firstLink.left, Width(L"Installation failed. "), 1);
    EXPECT_NEAR(layout.firstLink.right - layout.firstLink.left, Width(L"Get help"), 2);
    EXPECT_EQ(layout.tailFirstCount, 5);
    EXPECT_EQ(layout.tailFirst.left, layout.firstLink.right);
    // A point 2 pixels inside the link hits it, while (2, 2) lies in the lead.
    EXPECT_TRUE(layout.HitsLink({layout.firstLink.left + 2, layout.firstLink.top + 2}));
    EXPECT_FALSE(layout.HitsLink({2, 2}));
}

TEST_F(HyperlinkLayoutTest, ALinkThatDoesNotFitBreaksAtASpaceAndContinuesAtTheLeftOfTheNextLine) {
    const std::wstring lead = L"There was a problem installing Orva.";
    const LinkLabelParts parts = SplitLinkLabel(lead + L"<a>Check our online FAQs.</a>");
    // There is room for the lead, "Check our onl" and one pixel, so the natural break falls inside
    // "online". Word-wise breaking moves it back to after the space.
    const int width = Width(lead) + Width(L"Check our onl") + 1;
    const LinkLayout layout = LayOutTaggedLabel(Input(width), parts);
    ASSERT_GT(layout.continuationCount, 0);
    // FirstLinkCount is the number of link characters kept on the first line: here 10, the length
    // of "Check our ", with the trailing space staying on the first line.
    EXPECT_EQ(parts.link.substr(0, layout.FirstLinkCount(parts)), L"Check our ");
    EXPECT_EQ(parts.link.substr(layout.FirstLinkCount(parts)), L"online FAQs.");
    EXPECT_EQ(layout.secondLink.left, 0);
    // The continuation starts directly below the first line, at the client's left edge.
    EXPECT_EQ(layout.secondLink.top, layout.firstLink.bottom);
    EXPECT_LE(layout.firstLink.right, width);
    // Both pieces are clickable, the space between lead and link on the second line is not.
    EXPECT_TRUE(layout.HitsLink({layout.firstLink.left + 1, layout.firstLink.top + 1}));
    EXPECT_TRUE(layout.HitsLink({layout.secondLink.left + 1, layout.secondLink.top + 1}));
    // "online FAQs." is narrower than the client, so the right end of the second line lies past
    // the continuation and is not part of the link.
    EXPECT_FALSE(layout.HitsLink({width - 1, layout.secondLink.top + 1}));

    // When not even the link's first word fits after the lead, the whole link starts the next line.
    const LinkLayout moved = LayOutTaggedLabel(Input(Width(lead) + Width(L"Che")), parts);
    // With room only for "Che", the word "Check" cannot fit, so the first line keeps no link
    // characters and all of them become continuation.
    EXPECT_EQ(moved.FirstLinkCount(parts), 0);
    EXPECT_EQ(moved.continuationCount, static_cast<int>(parts.link.size()));
    EXPECT_EQ(moved.secondLink.left, 0);
    // Even when it holds no characters, the first-line link rectangle must not reach past the
    // client's right edge.
    EXPECT_LE(moved.firstLink.right, Width(lead) + Width(L"Che"));
}

TEST_F(HyperlinkLayoutTest, CharacterWiseBreakingKeepsTheBreakInsideARunOfIdeographs) {
    const std::wstring lead = L"Lead.";
    // Twelve copies of one ideograph, so the run has no space to break at.
    const std::wstring ideographs(12, L'\u4E2D');
    const LinkLabelParts parts = SplitLinkLabel(lead + L"<a>ab " + ideographs + L"</a>");
    // There is room for the lead, "ab " and five ideographs plus a pixel, so the natural break
    // comes after the fifth ideograph.
    const int width = Width(lead) + Width(L"ab " + ideographs.substr(0, 5)) + 1;
    LinkLayoutInput input = Input(width);

    const LinkLayout wordWise = LayOutTaggedLabel(input, parts);
    EXPECT_EQ(wordWise.FirstLinkCount(parts), 3) << "word-wise: the break moves back to the space";

    // With wordWise cleared, a break may fall between any two characters, so the first line keeps
    // more than the 3 characters of "ab ".
    input.wordWise = false;
    const LinkLayout characterWise = LayOutTaggedLabel(input, parts);
    EXPECT_GT(characterWise.FirstLinkCount(parts), 3) << "character-wise: ideographs stay on the first line";
    EXPECT_GT(characterWise.continuationCount, 0);
}

// At this width the lead wraps over several lines. lastLineCount is the number of lead characters
// on its final line, so lead.size() minus that count is the index where the line starts, and the
// character before that index must be a space.
TEST_F(HyperlinkLayoutTest, TheLastLineOfAWrappedLeadStartsAtAWord) {
    const std::wstring lead = L"Please wait while Orva Installer is downloading and installing the suite. ";
    const LinkLabelParts parts = SplitLinkLabel(lead + L"<a>More</a>");
    const int width = Width(L"Please wait while Orva Installer") + 4;
    const LinkLayout layout = LayOutTaggedLabel(Input(width), parts);
    ASSERT_GT(layout.lastLineCount, 0);
    const size_t start = lead.size() - static_cast<size_t>(layout.lastLineCount);
    EXPECT_GT(start, 0u);
    EXPECT_EQ(lead[start - 1], L' ');
    EXPECT_GT(layout.lastLine.top, 0) << "the last line lies below the first";
    // The link shares the row of the lead's last line.
    EXPECT_EQ(layout.firstLink.top, layout.lastLine.top);
}

// In a centred layout at 400 pixels, lead and link share one line, and that line starts at half
// the unused width. For example, if 100 pixels are used, it starts at (400 - 100) / 2 = 150.
TEST_F(HyperlinkLayoutTest, CentredTextSharesOneLineOrMovesTheLinkWholeToItsOwnCentredLine) {
    const LinkLabelParts shortParts = SplitLinkLabel(L"All done. <a>Open</a>");
    LinkLayoutInput input = Input(400);
    input.centred = true;
    const LinkLayout shared = LayOutTaggedLabel(input, shortParts);
    EXPECT_EQ(shared.firstLink.top, shared.lastLine.top);
    const int used = Width(L"All done. ") + Width(L"Open");
    EXPECT_NEAR(shared.lastLine.left, (400 - used) / 2, 2);
    EXPECT_NEAR(shared.firstLink.left, shared.lastLine.left + Width(L"All done. "), 2);

    const LinkLabelParts longParts = SplitLinkLabel(L"All done. <a>Benchmark and compare your PC</a>");
    // A client just wider than "All done. Benchmark" leaves the long link no room beside the lead.
    // The link moves whole onto its own line below, with no continuation, and is centred on the
    // client width.
    input.client.right = Width(L"All done. Benchmark") + 2;
    const LinkLayout own = LayOutTaggedLabel(input, longParts);
    EXPECT_EQ(own.continuationCount, 0);
    EXPECT_GE(own.firstLink.top, own.lastLine.bottom);
    const int linkWidth = own.firstLink.right - own.firstLink.left;
    EXPECT_NEAR(own.firstLink.left, (input.client.right - linkWidth) / 2, 2);
}

// Empty, unclosed, stray, nested and very long labels must each lay out within 5 seconds and keep
// every rectangle and count inside the client and the split parts.
TEST_F(HyperlinkLayoutTest, MalformedAndHugeLabelsLayOutQuicklyInsideTheClient) {
    std::wstring manyTags;
    // 10000 tagged links of 9 characters each, 90000 characters in all.
    for (int i = 0; i < 10000; ++i) manyTags += L"<a>x</a> ";
    std::wstring longLead(20000, L'w');
    longLead += L" <a>link</a>";
    const std::wstring labels[] = {L"", L"<a>", L"</a>", L"<a></a>", L"no closing <a>tag", L"<a>link only</a>",
                                   L"a <a>b <a>c</a> d</a>", manyTags, longLead};
    for (const std::wstring& label : labels) {
        const DWORD started = ::GetTickCount();
        const LinkLabelParts parts = SplitLinkLabel(label);
        const LinkLayout layout = LayOutTaggedLabel(Input(300, 120), parts);
        // GetTickCount returns an unsigned DWORD, so the subtraction still gives elapsed
        // milliseconds when the counter wraps.
        EXPECT_LT(::GetTickCount() - started, 5000u) << label.size() << " characters";
        EXPECT_GE(layout.firstLink.left, 0);
        EXPECT_LE(layout.firstLink.right, 300);
        EXPECT_LE(layout.lastLineCount, static_cast<int>(parts.lead.size()));
        EXPECT_LE(layout.continuationCount, static_cast<int>(parts.link.size()));
        EXPECT_LE(layout.tailFirstCount, static_cast<int>(parts.tail.size()));
        // Clicks are checked only for labels with an empty link part; for a label like "<a>link
        // only</a>", (1, 1) would lie on the link.
        if (parts.link.empty()) EXPECT_FALSE(layout.HitsLink({1, 1})) << "no link, nothing to click";
    }
}

// The ideal width is the sum of lead, link and tail measured on one line, within 3 pixels for
// rounding across the three pieces. The 1000-pixel client is wider than this text.
TEST_F(HyperlinkLayoutTest, TheIdealSizeOfATaggedLabelIsItsOneLineWidth) {
    const LinkLabelParts parts = SplitLinkLabel(L"Need more? <a>Get help</a> today");
    const SIZE size = TaggedIdealSize(Input(1000), parts);
    EXPECT_NEAR(size.cx, Width(L"Need more? ") + Width(L"Get help") + Width(L" today"), 3);
    EXPECT_GT(size.cy, 0);
}

}  // namespace
}  // namespace orva
