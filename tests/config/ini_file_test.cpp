/*
 * Tests the wide-string INI reader: TrimToken strips a token from both ends of a string, and
 * IniFile lists section names and reads one section into a map of keys to values. Each read can
 * report through an optional flag whether the whole content was read. A missing file or section
 * yields an empty result instead of an error.
 */
#include "config/ini_file.h"

#include <gtest/gtest.h>

#include "config_test_support.h"

namespace orva {
namespace {

using Map = std::map<std::wstring, std::wstring>;

// TrimToken removes repeated whole copies of the token, so ;;a;; loses all four semicolons, while
// any other character, including a space beside the token, stays in place.
TEST(TrimToken, EndsFirstThenStart) {
    const struct {
        const wchar_t* text;
        const wchar_t* token;
        const wchar_t* trimmed;
    } cases[] = {
        {L"abc ;", L";", L"abc "},   // only the semicolon goes, the space before it stays
        {L"; abc", L";", L" abc"},   // only the semicolon goes, the space after it stays
        {L";;a;;", L";", L"a"},
        {L"   ", L" ", L""},
        {L"", L";", L""},
        {L"xyxyaxy", L"xy", L"a"},   // a longer token is removed as a whole
        {L"xya", L"", L"xya"},       // an empty token removes nothing
    };
    for (const auto& c : cases) EXPECT_EQ(TrimToken(c.text, c.token), c.trimmed) << WideToUtf8(c.text);
}

TEST(IniFile, TrimsNamesKeysAndValuesFirstKeyWins) {
    const IniFile ini(test::FixturePath(L"trimming.ini"));
    bool complete = false;
    EXPECT_EQ(ini.ReadSectionNames(&complete), (std::vector<std::wstring>{L"setup", L"names", L"both", L"keys"}));
    EXPECT_TRUE(complete);

    const Map keys = ini.ReadSection(L"keys", &complete);
    EXPECT_TRUE(complete);
    // The expected entries show that a line without = maps to itself, a value is split at the
    // first = only, a duplicate key keeps its first value, and keys that differ only in letter
    // case stay separate. The inner spaces kept in abc and semi match the first two TrimToken
    // cases.
    EXPECT_EQ(keys, (Map{{L"spaced key", L"spaced value"},
                         {L"key", L"value"},
                         {L"abc ", L"abc "},
                         {L"semi", L" abc"},
                         {L"noequals", L"noequals"},
                         {L"first", L"one"},
                         {L"First", L"upper"},
                         {L"empty", L""},
                         {L"two", L"a=b"}}));
}

TEST(IniFile, MissingFileOrSectionGivesNothing) {
    const IniFile missing(test::FixturePath(L"no-such-file.ini"));
    EXPECT_TRUE(missing.ReadSectionNames().empty());
    EXPECT_TRUE(missing.ReadSection(L"setup").empty());
    EXPECT_TRUE(IniFile(test::FixturePath(L"trimming.ini")).ReadSection(L"nosuchsection").empty());
}

TEST(IniFile, LongContentIsReadWhole) {
    test::ScratchFolder folder(L"inifile");
    std::string text = "[setup]\r\n";
    // 3000 keys plus 3000 extra sections give 3001 section names in all, counting setup, with
    // section2999 last; both reads must still report complete for this size.
    for (int i = 0; i < 3000; ++i) text += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\r\n";
    for (int i = 0; i < 3000; ++i) text += "[section" + std::to_string(i) + "]\r\nk=v\r\n";
    const std::wstring path = folder / L"long.ini";
    test::WriteBytes(path, text);
    const IniFile ini(path);

    bool complete = false;
    const std::vector<std::wstring> names = ini.ReadSectionNames(&complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(names.size(), 3001u);
    EXPECT_EQ(names.back(), L"section2999");

    complete = false;
    const Map setup = ini.ReadSection(L"setup", &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(setup.size(), 3000u);
    EXPECT_EQ(setup.at(L"key2999"), L"value2999");
}

}  // namespace
}  // namespace orva
