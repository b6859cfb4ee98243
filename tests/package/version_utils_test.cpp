/*
 * Tests three areas: how dotted version strings compare, how version resources are read from files
 * and from the running program, and the text helpers for splitting, case-insensitive prefix and
 * suffix checks, ASCII lowering and random text. Table rows report both inputs when they fail, and
 * each TextUtils check shows how edge inputs behave.
 */
#include "base/version_utils.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"

namespace orva {
namespace {

TEST(CompareDottedVersions, Table) {
    const struct {
        const wchar_t* first;
        const wchar_t* second;
        int expected;
    } cases[] = {
        {L"3.0.2.25", L"3.0.2.25", 0}, {L"3.0.2.26", L"3.0.2.25", 1}, {L"3.0.10", L"3.0.9", 1},
        {L"3.0", L"3.0.2.25", 0},      {L"3.0.2.25", L"3.0", 1},      {L"2.9.9.9", L"3.0", -1},
        {L"1.2b.3", L"1.2.3", 0},      {L"", L"0", 0},                {L"x", L"1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareDottedVersions(c.first, c.second), c.expected)
            << WideToUtf8(c.first) << " vs " << WideToUtf8(c.second);
    }
}

TEST(VersionResources, ReadFromRealFiles) {
    EXPECT_EQ(GetFileVersionString(test::InstallerPath()), L"3.0.2.25");
    test::ScratchFolder folder(L"version");
    // A file whose bytes hold no version resource and a path that does not exist both produce an
    // empty string instead of an error.
    EXPECT_EQ(GetFileVersionString(folder.Write(L"plain.dll", "MZ not really")), L"");
    EXPECT_EQ(GetFileVersionString(folder / L"missing.dll"), L"");
    // Test programs carry the installer's resources, version resource included.
    EXPECT_EQ(OwnVersion(), L"3.0.2.25");
}

TEST(TextUtils, SplitText) {
    std::vector<std::wstring> pieces;
    // Spaces around pieces are trimmed and the empty piece between ",," is dropped, so four
    // separators yield three pieces.
    EXPECT_EQ(SplitText(L"a, b,,c ", L",", pieces), 0);
    EXPECT_EQ(pieces, (std::vector<std::wstring>{L"a", L"b", L"c"}));
    pieces.clear();
    // An empty input or an empty separator returns -3 and adds nothing to the vector.
    EXPECT_EQ(SplitText(L"", L",", pieces), -3);
    EXPECT_EQ(SplitText(L"abc", L"", pieces), -3);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(SplitText(L"one::two", L"::", pieces), 0);
    EXPECT_EQ(pieces, (std::vector<std::wstring>{L"one", L"two"}));
}

TEST(TextUtils, CaseAndRandom) {
    EXPECT_TRUE(StartsWithNoCase(L"OrvaVideo", L"orva"));
    EXPECT_TRUE(EndsWithNoCase(L"Setup.LOG", L".log"));
    EXPECT_FALSE(EndsWithNoCase(L"g", L".log"));
    // Only ASCII letters are lowered; "Ä" keeps its case.
    EXPECT_EQ(LowerAscii(L"ÄB-C"), L"Äb-c");
    const std::wstring a = RandomText8(), b = RandomText8();
    EXPECT_EQ(a.size(), 8u);
    EXPECT_EQ(a.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz0123456789"), std::wstring::npos);
    // Two calls in a row must differ, so the text is not a fixed value.
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace orva
