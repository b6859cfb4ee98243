#include "config/ini_file.h"

#include <gtest/gtest.h>

#include "config_test_support.h"

namespace orva {
namespace {

using Map = std::map<std::wstring, std::wstring>;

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

TEST(IniFile, LongContentIsCutWithoutHalfLines) {
    test::ScratchFolder folder(L"inifile");
    std::string text = "[setup]\r\n";
    for (int i = 0; i < 300; ++i) text += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\r\n";
    for (int i = 0; i < 400; ++i) text += "[section" + std::to_string(i) + "]\r\nk=v\r\n";
    const std::wstring path = folder / L"long.ini";
    test::WriteBytes(path, text);
    const IniFile ini(path);

    bool complete = true;
    const std::vector<std::wstring> names = ini.ReadSectionNames(&complete);
    EXPECT_FALSE(complete);
    ASSERT_FALSE(names.empty());
    // Every name that came back is whole: the one the limit cut is left out.
    for (size_t i = 1; i < names.size(); ++i) EXPECT_EQ(names[i], L"section" + std::to_wstring(i - 1));

    complete = true;
    const Map setup = ini.ReadSection(L"setup", &complete);
    EXPECT_FALSE(complete);
    ASSERT_FALSE(setup.empty());
    for (const auto& pair : setup) {
        EXPECT_EQ(pair.second, L"value" + pair.first.substr(3)) << "a value was cut: " << WideToUtf8(pair.first);
    }
}

}  // namespace
}  // namespace orva
