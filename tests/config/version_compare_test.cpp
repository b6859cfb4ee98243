#include "config/version_compare.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"

namespace orva {
namespace {

TEST(CompareVersions, InstalledAgainstMinimum) {
    const struct {
        const wchar_t* installed;
        const wchar_t* minimum;
        bool atLeast;
    } cases[] = {
        {L"14.29.30133.0", L"14.20.27508", true},   // greater at the second part, the rest does not matter
        {L"14.20", L"14.20.27508", false},          // fewer parts and equal so far: smaller
        {L"14.0", L"14.0.0", false},
        {L"14.0.0.1", L"14.0.0", true},
        {L"14.0.0", L"14.0.0", true},
        {L"14.0.0.0", L"14.0.0.0", true},
        {L"13.99.99999.9", L"14.0", false},
        {L"14.1", L"14.0.9.9", true},
        {L"10.0", L"9.9", true},                    // numbers, not texts: 10 > 9
        {L"2.10", L"2.9", true},
        {L"1.0.a", L"1.0.0", true},                 // a part without digits counts as 0
        {L"1.0.0", L"1.0.b", true},
        {L"1.0.7abc", L"1.0.7", true},              // leading digits only
        {L"", L"", true},
        {L"", L"0", true},                          // one empty part against one part 0
        {L"", L"0.0", false},
        {L"1..2", L"1.0.2", true},
        {L"99999999999999999999.0", L"1.0", true},  // huge parts do not wrap around
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersions(c.installed, c.minimum), c.atLeast)
            << WideToUtf8(c.installed) << " >= " << WideToUtf8(c.minimum);
    }
}

}  // namespace
}  // namespace orva
