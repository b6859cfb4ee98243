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
    EXPECT_EQ(NumberText(static_cast<std::int64_t>(-9223372036854775807LL - 1)), L"-9223372036854775808");
    EXPECT_EQ(NumberText(static_cast<size_t>(65536)), L"65536");
    EXPECT_EQ(NumberText(static_cast<short>(-32768)), L"-32768");
    EXPECT_EQ(NumberText(static_cast<unsigned short>(65535)), L"65535");
}

TEST(HexText, WritesUpperCaseDigitsZeroFilledToTheWidth) {
    const struct {
        unsigned long value;
        int minDigits;
        const wchar_t* text;
    } cases[] = {
        {0, 2, L"00"}, {0x4, 2, L"04"}, {0xB0, 2, L"B0"}, {0x409, 4, L"0409"}, {0x1F, 1, L"1F"},
        {0xABCDE, 4, L"ABCDE"}, {0xFFFFFFFFUL, 8, L"FFFFFFFF"}, {0, 0, L"0"},
    };
    for (const auto& c : cases) EXPECT_EQ(HexText(c.value, c.minDigits), c.text) << c.text;
}

}  // namespace
}  // namespace orva
