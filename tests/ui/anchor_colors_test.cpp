/*
 * Checks ParseAnchorColor on comma-separated values. Each of the three numbers keeps only its low
 * 8 bits, so 256, 257 and 511 give 0, 1 and 255. A non-numeric third item reads as 0, but it must
 * be there.
 */
#include <gtest/gtest.h>

#include "ui/anchor_colors.h"

namespace orva {
namespace {

TEST(AnchorColors, ValueWithTwoCommasAndTextAfterThemIsAColour) {
    struct Case {
        const wchar_t* value;
        bool parsed;
        COLORREF colour;
    };
    const Case cases[] = {
        {L"0,0,255", true, RGB(0, 0, 255)},
        {L"128,0,128", true, RGB(128, 0, 128)},
        {L"256,257,511", true, RGB(0, 1, 255)},  // low 8 bits of each number
        {L"10, 20, 30", true, RGB(10, 20, 30)},
        {L"1,2,x", true, RGB(1, 2, 0)},
        {L"1,2,", false, 0},
        {L"1,2", false, 0},
        {L"", false, 0},
        {L"red", false, 0},
    };
    for (const Case& c : cases) {
        // Seeded with 0x123456 so the check catches any write on failure: a false parse must leave
        // the colour untouched.
        COLORREF colour = 0x123456;
        EXPECT_EQ(ParseAnchorColor(c.value, &colour), c.parsed) << testing::PrintToString(std::wstring(c.value));
        EXPECT_EQ(colour, c.parsed ? c.colour : 0x123456u) << testing::PrintToString(std::wstring(c.value));
    }
}

}  // namespace
}  // namespace orva
