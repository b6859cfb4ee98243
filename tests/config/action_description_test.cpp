/*
 * Tests how ParseActionDescription turns a description text into a list of item maps in its two
 * modes. In Install mode a JSON object or an array of objects becomes items of string values, and
 * anything else gives nothing. In Uninstall mode a plain text is one uninstall id, an object gives
 * its uninstallid or looks one up from installfolder among the products that
 * test::RegisteredProducts registers, and all lists the registered products. LogCapture collects
 * the log lines each call writes, so the tests can check which errors were reported.
 */
#include "config/action_description.h"

#include <gtest/gtest.h>

#include "config_test_support.h"
#include "support/registry_fixture.h"

namespace orva {
namespace {

using Items = std::vector<ItemMap>;

TEST(ParseActionDescription, InstallObjectValues) {
    // Every JSON value type appears once, to pin down how each of them converts to text.
    const Items items = ParseActionDescription(
        LR"({"filename":"Video.zip","size":52,"neg":-3,"big":18446744073709551615,"ratio":1.5,)"
        LR"("is64BitOnly":true,"subaction":false,"none":null,"obj":{"a":1},"list":[1],"name":"Orva Vid\u00e9o"})",
        DescriptionMode::Install);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (ItemMap{{L"filename", L"Video.zip"},
                                 {L"size", L"52"},
                                 {L"neg", L"-3"},
                                 {L"big", L"18446744073709551615"},
                                 {L"ratio", L"1.500000"},
                                 {L"is64BitOnly", L"yes"},
                                 {L"subaction", L"no"},
                                 {L"none", L""},
                                 {L"obj", L""},
                                 {L"list", L""},
                                 {L"name", L"Orva Vid\x00E9o"}}));
}

// Only text that starts directly with { or [ is parsed: a plain id or a leading space gives no
// items and no error. Broken JSON, trailing text and nesting past the parser's depth are logged
// together with the text or its start.
TEST(ParseActionDescription, InstallForms) {
    const struct {
        const char* name;
        std::wstring description;
        Items items;
        const wchar_t* error;  // expected Error line, or null for none
    } cases[] = {
        {"array elements convert like the object form",
         LR"([{"uninstallid":"vcredist","size":7},{"uninstallid":"Orva Hub","shortcut":true}])",
         {{{L"uninstallid", L"vcredist"}, {L"size", L"7"}}, {{L"uninstallid", L"Orva Hub"}, {L"shortcut", L"yes"}}},
         nullptr},
        {"array elements that are no objects are left out", LR"([{"id":"a"},5,"x",null,[],{"id":"b"}])",
         {{{L"id", L"a"}}, {{L"id", L"b"}}}, L"cannot parse action element of type number"},
        {"empty array", L"[]", {}, nullptr},
        {"plain id", L"Orva Video", {}, nullptr},
        {"leading space", LR"( {"id":"a"})", {}, nullptr},
        {"empty", L"", {}, nullptr},
        {"malformed", LR"({"id":"a",})", {}, LR"(cannot parse action: {"id":"a",})"},
        {"trailing text", LR"({"id":"a"} x)", {}, LR"(cannot parse action: {"id":"a"} x)"},
        {"nested within the bound", LR"([[{"id":"a"}],{"id":"b"}])", {{{L"id", L"b"}}},
         L"cannot parse action element of type array"},
        {"nested too deep to parse", std::wstring(100000, L'[') + std::wstring(100000, L']'), {},
         L"cannot parse action: [[[["},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so that one case's error lines cannot count for the next.
        test::LogCapture log;
        EXPECT_EQ(ParseActionDescription(c.description, DescriptionMode::Install), c.items) << c.name;
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Has(L"Error", c.error)) << c.name;
        } else {
            // Cases that expect no error must log none at all.
            EXPECT_EQ(log.Count(L" Error "), 0u) << c.name;
        }
    }
}

// Any text that is not a JSON object becomes one uninstallid item, the empty text included; ALL in
// capitals stays a plain id, unlike all.
TEST(ParseActionDescription, UninstallForms) {
    test::RegisteredProducts registry;
    // Two folders where one name is a prefix of the other, so the lookup must match whole path
    // components and not just leading characters.
    registry.Add(L"C:\\Program Files\\Orva\\App", L"Orva App", nullptr);
    registry.Add(L"C:\\Program Files\\Orva\\Application", L"Orva Application", nullptr);

    // From an object only uninstallid and id survive. A non-string uninstallid makes the object
    // name nothing, a non-string id is merely dropped, and an array is refused in this mode.
    const struct {
        const char* name;
        std::wstring description;
        Items items;
    } cases[] = {
        {"plain id", L"Orva Video", {{{L"uninstallid", L"Orva Video"}}}},
        {"empty text is an empty id", L"", {{{L"uninstallid", L""}}}},
        {"ALL is a plain id", L"ALL", {{{L"uninstallid", L"ALL"}}}},
        {"object with id", LR"({"uninstallid":"Orva Video","id":"7","other":1})",
         {{{L"uninstallid", L"Orva Video"}, {L"id", L"7"}}}},
        {"folder lookup ignores letter case and slashes", LR"({"installfolder":"c:/program files/orva/app/sub","id":"x"})",
         {{{L"uninstallid", L"Orva App"}, {L"id", L"x"}}}},
        {"folder lookup stops at folder boundaries", LR"({"installfolder":"C:\\Program Files\\Orva\\Application"})",
         {{{L"uninstallid", L"Orva Application"}}}},
        {"unknown folder", LR"({"installfolder":"D:\\Elsewhere"})", {}},
        {"uninstallid wins over installfolder", LR"({"uninstallid":"U","installfolder":"C:\\Program Files\\Orva\\App"})",
         {{{L"uninstallid", L"U"}}}},
        {"only id", LR"({"id":"7"})", {}},
        {"uninstallid that is not a string counts as absent", LR"({"uninstallid":5,"id":"7"})", {}},
        {"id that is not a string is left out", LR"({"uninstallid":"U","id":7})", {{{L"uninstallid", L"U"}}}},
        {"array", LR"([{"uninstallid":"U"}])", {}},
        {"malformed", LR"({"uninstallid":)", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseActionDescription(c.description, DescriptionMode::Uninstall), c.items) << c.name;
    }
}

// A NUL inside a description, raw or escaped in JSON, would let Win32 calls see a shorter text than
// the one checked ("Orva Video\0x" is the id "Orva Video" to the registry, "\u0000" the whole
// Uninstall key): such descriptions name nothing, in both modes.
TEST(ParseActionDescription, TextsWithANulNameNothing) {
    // The registered product makes the text before each NUL a real match, so a parse that stopped
    // at the NUL would return Orva App instead of nothing.
    test::RegisteredProducts registry;
    registry.Add(L"C:\\Program Files\\Orva\\App", L"Orva App", nullptr);
    const std::wstring descriptions[] = {
        std::wstring(L"Orva App\0x", 10),
        std::wstring(L"\0", 1),
        LR"({"uninstallid":"\u0000"})",
        LR"({"uninstallid":"Orva App\u0000\\..\\Other"})",
        LR"({"installfolder":"C:\\Program Files\\Orva\\App\u0000x"})",
        LR"({"uninstallid":"Orva App","id":"7\u0000"})",
        LR"([{"uninstallid":"U","displayname":"Orva\u0000"}])",
        LR"({"filename":"App.zip","na\u0000me":"x"})",
    };
    for (const std::wstring& description : descriptions) {
        test::LogCapture log;
        // Both modes must refuse every form and log the refusal once each, which is why the count
        // below is two per description.
        for (const DescriptionMode mode : {DescriptionMode::Install, DescriptionMode::Uninstall}) {
            // A failure shows only the first 20 characters of the description, converted to UTF-8.
            EXPECT_EQ(ParseActionDescription(description, mode), Items{}) << WideToUtf8(description.substr(0, 20));
        }
        EXPECT_EQ(log.Count(L"description refused, it holds a NUL character"), 2u);
    }
}

// all gives each display name once, leaves out the product with an empty name, and puts Orva
// Common last even though it was added second.
TEST(ParseActionDescription, UninstallAllKeepsSharedComponentsForLast) {
    test::RegisteredProducts registry;
    // Added in name order, so that creation order and name order agree.
    registry.Add(L"C:\\Orva\\Burn", L"Orva Burn", nullptr);
    registry.Add(L"C:\\Orva\\Common", L"Orva Common", nullptr);
    registry.Add(L"C:\\Orva\\Empty", L"", nullptr);
    registry.Add(L"C:\\Orva\\Video", L"Orva Video", nullptr);
    // A second folder with the same display name, which must not add a second item.
    registry.Add(L"D:\\Orva\\Video", L"Orva Video", nullptr);
    EXPECT_EQ(ParseActionDescription(L"all", DescriptionMode::Uninstall),
              (Items{{{L"uninstallid", L"Orva Burn"}}, {{L"uninstallid", L"Orva Video"}},
                     {{L"uninstallid", L"Orva Common"}}}));
}

TEST(ParseActionDescription, UninstallAllWithNothingRegistered) {
    test::RegisteredProducts registry;
    // With no product registered, all gives an empty list rather than an item whose id is all.
    EXPECT_TRUE(ParseActionDescription(L"all", DescriptionMode::Uninstall).empty());
}

}  // namespace
}  // namespace orva
