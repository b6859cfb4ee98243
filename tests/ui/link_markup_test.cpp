/*
 * Checks SplitLinkLabel on fixed labels and on very long runs of tags. Each case gives the
 * expected lead, link, tail and hasLink. Markup that is not a well-formed anchor shows as plain
 * text, and stray or nested tags are dropped. The timing cases bound the work done on 10000 tags.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ui/link_markup.h"

namespace orva {
namespace {

struct SplitCase {
    const wchar_t* label;
    const wchar_t* lead;
    const wchar_t* link;
    const wchar_t* tail;
    bool hasLink;
};

// hasLink becomes true once an opening tag is found, even an unclosed or empty one such as a
// trailing "<a>"; a lone closing tag does not set it.
TEST(LinkMarkup, SplitsLeadLinkAndTailAndShowsMalformedMarkupAsText) {
    const SplitCase cases[] = {
        {L"Plain text only.", L"Plain text only.", L"", L"", false},
        {L"", L"", L"", L"", false},
        {L"Problem. <a>Check our online FAQs.</a>", L"Problem. ", L"Check our online FAQs.", L"", true},
        {L"Lead <A>link</A> tail", L"Lead ", L"link", L" tail", true},
        {L"Mixed <a>case</A> tags", L"Mixed ", L"case", L" tags", true},
        {L"<a>Link first</a> then text", L"", L"Link first", L" then text", true},
        // An unclosed anchor: no link, the rest is shown as plain text.
        {L"Lead <a>never closed", L"Lead ", L"", L"never closed", true},
        {L"Ends with tag<a>", L"Ends with tag", L"", L"", true},
        // Nested and stray tags are dropped from what is shown.
        {L"A <a>one <a>two</a> three</a> end", L"A ", L"one two", L" three end", true},
        {L"Stray </a> close", L"Stray  close", L"", L"", false},
        {L"x</a>y<a>z</a>", L"xy", L"z", L"", true},
        {L"<a></a>", L"", L"", L"", true},
        // Things that only look like tags stay text.
        {L"a < b <b> <a href=x>c</a>", L"a < b <b> <a href=x>c", L"", L"", false},
        {L"trailing <", L"trailing <", L"", L"", false},
        {L"<", L"<", L"", L"", false},
        {L"<a", L"<a", L"", L"", false},
    };
    for (const SplitCase& c : cases) {
        // The trace gives only the label's length; each failing check prints the full label.
        SCOPED_TRACE(testing::Message() << "label: " << std::wstring(c.label).size() << " chars");
        const LinkLabelParts parts = SplitLinkLabel(c.label);
        EXPECT_EQ(parts.lead, c.lead) << "label " << testing::PrintToString(std::wstring(c.label));
        EXPECT_EQ(parts.link, c.link) << "label " << testing::PrintToString(std::wstring(c.label));
        EXPECT_EQ(parts.tail, c.tail) << "label " << testing::PrintToString(std::wstring(c.label));
        EXPECT_EQ(parts.hasLink, c.hasLink) << "label " << testing::PrintToString(std::wstring(c.label));
    }
}

// 10000 unclosed opening tags leave an empty lead, with the text after them as the tail. In 10000
// pairs, the first "x" is the link and the other 9999 are joined into the tail.
TEST(LinkMarkup, TenThousandTagsAreSplitInLinearTime) {
    std::wstring many;
    for (int i = 0; i < 10000; ++i) many += L"<a>";
    many += L"end";
    const DWORD started = ::GetTickCount();
    const LinkLabelParts parts = SplitLinkLabel(many);
    EXPECT_LT(::GetTickCount() - started, 2000u);
    EXPECT_EQ(parts.lead, L"");
    EXPECT_EQ(parts.tail, L"end");

    std::wstring pairs;
    for (int i = 0; i < 10000; ++i) pairs += L"<a>x</a>";
    EXPECT_EQ(SplitLinkLabel(pairs).tail, std::wstring(9999, L'x'));
}

}  // namespace
}  // namespace orva
