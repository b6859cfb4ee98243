/*
 * Tests NumberText, which writes each integer type as std::to_wstring does. It also checks the
 * zero-filled forms that NumberText, HexText and LowerHexText write with a minimum digit count,
 * against what the wide printf conversions give.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace orva {
namespace {

// Each integer type the installer writes, at its ends and in between, as std::to_wstring writes it.
TEST(NumberText, WritesEveryIntegerAsToWstringDoes) {
    EXPECT_EQ(NumberText(0), L"0");
    EXPECT_EQ(NumberText(-7), L"-7");
    // The ends of each type are included; INT_MIN and LLONG_MIN have a magnitude that the signed
    // type itself cannot hold.
    for (const int value : {0, 1, 9, 10, 42, -1, -10, 1000000, INT_MAX, INT_MIN}) {
        EXPECT_EQ(NumberText(value), std::to_wstring(value)) << value;
    }
    for (const long long value : {0LL, 4294967296LL, -4294967296LL, 999999999999LL, LLONG_MAX, LLONG_MIN}) {
        EXPECT_EQ(NumberText(value), std::to_wstring(value)) << value;
    }
    for (const unsigned long long value : {0ULL, 10ULL, 18446744073709551615ULL, 10000000000000000000ULL}) {
        EXPECT_EQ(NumberText(value), std::to_wstring(value)) << value;
    }
    EXPECT_EQ(NumberText(static_cast<unsigned long>(4294967295UL)), L"4294967295");
    // The smallest 64-bit value is written as -max - 1, because 9223372036854775808 as a literal
    // does not fit a signed 64-bit integer.
    EXPECT_EQ(NumberText(static_cast<std::int64_t>(-9223372036854775807LL - 1)), L"-9223372036854775808");
    EXPECT_EQ(NumberText(static_cast<size_t>(65536)), L"65536");
    EXPECT_EQ(NumberText(static_cast<short>(-32768)), L"-32768");
    EXPECT_EQ(NumberText(static_cast<unsigned short>(65535)), L"65535");
}

// Zero-filled texts as the wide printf conversions write them.
TEST(NumberText, ZeroFillsDecimalAndHexadecimalDigitsAsPrintfDoes) {
    // The digit count only pads and never cuts: 0xABCDE with 4 gives five hex digits, and 0 with 0
    // still writes "0".
    const struct {
        unsigned long value;
        int minDigits;
        const wchar_t* decimal;  // "%0*u"
        const wchar_t* upper;    // "%0*X"
        const wchar_t* lower;    // "%0*x"
    } cases[] = {
        {0, 2, L"00", L"00", L"00"},
        {0, 0, L"0", L"0", L"0"},
        {4, 2, L"04", L"04", L"04"},
        {0xB0, 2, L"176", L"B0", L"b0"},
        {0x409, 4, L"1033", L"0409", L"0409"},
        {0x1F, 1, L"31", L"1F", L"1f"},
        {2024, 4, L"2024", L"07E8", L"07e8"},
        {0xABCDE, 4, L"703710", L"ABCDE", L"abcde"},
        {0xFFFFFFFFUL, 8, L"4294967295", L"FFFFFFFF", L"ffffffff"},
        {0x800B0100UL, 8, L"2148204800", L"800B0100", L"800b0100"},
    };
    for (const auto& c : cases) {
        // The decimal column shows that padding counts decimal digits, so 0x409 with 4 gives
        // "1033" with no filling.
        EXPECT_EQ(NumberText(c.value, c.minDigits), c.decimal) << c.decimal;
        EXPECT_EQ(HexText(c.value, c.minDigits), c.upper) << c.upper;
        EXPECT_EQ(LowerHexText(c.value, c.minDigits), c.lower) << c.lower;
    }
}

}  // namespace
}  // namespace orva
