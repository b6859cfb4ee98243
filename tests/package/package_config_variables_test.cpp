/*
 * Tests how configuration variables are built and expanded. ExpandVariables replaces each "%name%"
 * key with its value in a single scan and logs an Info line when the result still looks unparsed.
 * BuildConfigVariables adds built-in folder variables first, then one variable per usable
 * top-level member of the JSON document. It then expands member values a second time, so a value
 * can refer to a member that comes later in name order.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/log_capture.h"
#include "package/package_config.h"

namespace orva {
namespace {

// Reads an environment variable so the tests can compare built-ins against the live process
// environment.
std::wstring Env(const wchar_t* name) {
    // Zero-initialised, so an unset variable comes back as an empty string.
    wchar_t value[MAX_PATH] = {};
    ::GetEnvironmentVariableW(name, value, MAX_PATH);
    return value;
}

TEST(ExpandVariables, ReplacesEveryOccurrenceInNameOrder) {
    const ConfigVariables variables = {
        {L"%a%", L"A"}, {L"%b%", L"B"}, {L"%self%", L"x%self%y"}, {L"%p%", L"100%"}, {L"%v%", L"%a%"}};
    const struct {
        const wchar_t* text;
        const wchar_t* expanded;
        // Whether this input should produce the Info line checked below. A leftover "%1" or "%L"
        // does not produce it, but a stray "%" that is not a key does.
        bool logged;  // "not fully parsed"
    } cases[] = {
        {L"no variables", L"no variables", false},
        {L"%a%\\%b%", L"A\\B", false},
        {L"%a%%a%-%a%", L"AA-A", false},
        {L"%self%+%self%", L"x%self%y+x%self%y", true},  // inserted once per occurrence, never again
        {L"%unknown%\\%a%", L"%unknown%\\A", true},
        {L"\"%1\" %a%", L"\"%1\" A", false},  // "%1" is left for the shell
        {L"%L %a%", L"%L A", false},
        {L"%p% done", L"100% done", true},
        {L"%v%", L"%a%", true},  // values are not expanded again
        {L"50%", L"50%", true},
    };
    // A new LogCapture in each case keeps one case's log line from satisfying the check of another
    // case.
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(ExpandVariables(c.text, variables), c.expanded) << c.text;
        // The logged text quotes the original input, not the expanded result.
        EXPECT_EQ(log.Has(L"Info", std::wstring(L"It seems the original str is not fully parsed, oriStr: ") + c.text),
                  c.logged)
            << c.text;
    }
}

TEST(ConfigVariables, BuiltInsComeFirstAndTheDocumentCanReplaceThem) {
    const nlohmann::json document = nlohmann::json::parse(R"({
        "name": "Orva App", "count": 42, "ratio": 2.9, "negative": -3.7, "yes": true, "no": false,
        "empty": "", "list": [1, 2], "object": {"a": 1}, "nothing": null, "public": "C:\\Mine"
    })");
    const ConfigVariables variables = BuildConfigVariables(L"C:\\Program Files\\Orva\\App\\orvapack.bin", document);

    // %~dp0 is the folder of the given file, keeping its trailing backslash.
    EXPECT_EQ(variables.at(L"%~dp0"), L"C:\\Program Files\\Orva\\App\\");
    EXPECT_EQ(variables.at(L"%ProgramData%"), Env(L"ProgramData"));
    EXPECT_EQ(variables.at(L"%systemroot%"), Env(L"systemroot"));
    // The message names the condition this expectation depends on.
    EXPECT_EQ(variables.at(L"%commonfiles%"), Env(L"CommonProgramFiles(x86)")) << "the test prefix is 64-bit";
    EXPECT_FALSE(variables.at(L"%appdata%").empty());
    // The length of the timestamp text is fixed at 19 characters.
    EXPECT_EQ(variables.at(L"%Timestamp%").size(), 19u);
    EXPECT_EQ(variables.at(L"%public%"), L"C:\\Mine") << "a document member replaces a built-in";

    EXPECT_EQ(variables.at(L"%name%"), L"Orva App");
    EXPECT_EQ(variables.at(L"%count%"), L"42");
    // Numbers are truncated toward zero: 2.9 gives "2" and -3.7 gives "-3".
    EXPECT_EQ(variables.at(L"%ratio%"), L"2");
    EXPECT_EQ(variables.at(L"%negative%"), L"-3");
    // Booleans become the words "yes" and "no".
    EXPECT_EQ(variables.at(L"%yes%"), L"yes");
    EXPECT_EQ(variables.at(L"%no%"), L"no");
    // Empty strings, arrays, objects and null values create no variable at all.
    for (const wchar_t* absent : {L"%empty%", L"%list%", L"%object%", L"%nothing%"}) {
        EXPECT_EQ(variables.count(absent), 0u) << absent;
    }
    // A path with no folder part yields no %~dp0 entry.
    EXPECT_EQ(BuildConfigVariables(L"orvapack.bin", nlohmann::json::object()).count(L"%~dp0"), 0u);
}

// "bin" comes before "top" in name order: its first expansion misses %top%, the second pass
// completes it, and an item path using %bin% names the folder below ProgramData.
TEST(ConfigVariables, SecondPassCompletesReferencesToLaterMembers) {
    // The capture starts before the build because the unresolved first pass of "bin" is logged
    // during it.
    test::LogCapture log;
    const nlohmann::json document = nlohmann::json::parse(R"({
        "bin": "%top%\\bin", "top": "%ProgramData%\\Orva\\X", "pair": "%a%\\%b%", "a": "A", "b": "%top%"
    })");
    const ConfigVariables variables = BuildConfigVariables(L"C:\\p\\orvapack.bin", document);
    const std::wstring top = Env(L"ProgramData") + L"\\Orva\\X";
    EXPECT_EQ(variables.at(L"%top%"), top);
    EXPECT_EQ(variables.at(L"%bin%"), top + L"\\bin");
    // "pair" expands to "A\%top%" on the first pass because "b" is still unresolved then. The
    // second pass replaces %top%, and values are not expanded again within a pass.
    EXPECT_EQ(variables.at(L"%pair%"), L"A\\" + top);
    EXPECT_TRUE(log.Has(L"Info", L"It seems the original str is not fully parsed, oriStr: %top%\\bin"));
    EXPECT_EQ(ExpandVariables(L"%bin%\\a.dll", variables), top + L"\\bin\\a.dll");
}

}  // namespace
}  // namespace orva
