// The hub channel's texts: the command payload as the worker reads it, the settings of command 1,
// the reply's JSON, the rule for a command with nothing to do, and the progress percentage.
#include "flow/hub_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace orva {
namespace {

// The cases fix the rules: empty input gives an empty text rather than nothing, decoding stops at
// the first NUL (so a leading NUL also gives an empty text), and an invalid byte, a truncated
// two-byte sequence or an encoded surrogate makes the whole result nullopt.
TEST(HubPayload, IsTheUtf8TextUpToTheFirstNulAndNothingWhenItIsNotUtf8) {
    const struct {
        std::string bytes;
        std::optional<std::wstring> expected;
    } cases[] = {
        {"", std::wstring()},
        {"{\"a\":1}", std::wstring(L"{\"a\":1}")},
        {std::string("all\0{\"x\":1}", 11), std::wstring(L"all")},
        {std::string("\0all", 4), std::wstring()},
        {"Orva \xC3\xA9t\xC3\xA9", std::wstring(L"Orva \u00e9t\u00e9")},
        {"Orva \xFF", std::nullopt},
        {"\xC3", std::nullopt},
        {"\xED\xA0\x80", std::nullopt},  // an encoded surrogate
    };
    // Each row is traced by its raw bytes, so a failing row shows which input it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecodeHubPayload(c.bytes.data(), c.bytes.size()), c.expected);
    }
    // A null pointer with a size of 5 is read as no text at all, giving an empty string rather
    // than nullopt.
    EXPECT_EQ(DecodeHubPayload(nullptr, 5), std::wstring());
}

// installFolder is kept only as a non-empty string, while launchFile keeps any string, even an
// empty one. A non-string value, a non-object document, text that is not JSON, or a control
// character (NUL, newline, BEL) in either value drops both fields, even the launch file "a.exe"
// beside a folder that holds a NUL.
TEST(HubSettings, TakeAnInstallFolderThatIsNotEmptyAndAnyLaunchFileText) {
    using Text = std::optional<std::wstring>;
    const struct {
        const wchar_t* payload;
        Text folder;
        Text launchFile;
    } cases[] = {
        {LR"({"installfolder":"D:\\Apps","launchfile":"OrvaLauncher.exe"})", L"D:\\Apps", L"OrvaLauncher.exe"},
        {LR"({"installfolder":"","launchfile":""})", std::nullopt, L""},
        {LR"({"launchfile":"a.exe","other":1})", std::nullopt, L"a.exe"},
        {LR"({"installfolder":5,"launchfile":true})", std::nullopt, std::nullopt},
        {LR"(["installfolder","D:\\Apps"])", std::nullopt, std::nullopt},
        {L"not json", std::nullopt, std::nullopt},
        {L"", std::nullopt, std::nullopt},
        {LR"({"installfolder":"D:\\Apps\u0000\\..\\Windows","launchfile":"a.exe"})", std::nullopt, std::nullopt},
        {LR"({"installfolder":"D:\\Apps\n","launchfile":"a\u0007.exe"})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The wide payload is narrowed one character at a time for the trace, which reads right
        // for these ASCII payloads.
        SCOPED_TRACE(std::string(c.payload, c.payload + wcslen(c.payload)));
        const HubSettings settings = ParseHubSettings(c.payload);
        EXPECT_EQ(settings.installFolder, c.folder);
        EXPECT_EQ(settings.launchFile, c.launchFile);
    }
}

// Ready, EmptyCommand and StartPressed give an empty text whatever the value, so 7 is ignored.
// Progress adds "progress" and InstallFailed adds "installError", negative values included. The id
// is written as UTF-8 with its quotes escaped.
TEST(HubReply, IsCompactJsonWithTheIdAndOnlyTheKeysItsCodeCarries) {
    const struct {
        hub::Reply code;
        const wchar_t* id;
        int value;
        const char* expected;
    } cases[] = {
        {hub::kReplyReady, L"", 0, ""},
        {hub::kReplyEmptyCommand, L"", 0, ""},
        {hub::kReplyStartPressed, L"", 7, ""},
        {hub::kReplyDownloadBegins, L"musicstudio", 0, R"({"id":"musicstudio"})"},
        {hub::kReplyDownloadProgress, L"musicstudio", 0, R"({"id":"musicstudio","progress":0})"},
        {hub::kReplyDownloadProgress, L"musicstudio", 100, R"({"id":"musicstudio","progress":100})"},
        {hub::kReplyInstallSucceeded, L"hub", 0, R"({"id":"hub"})"},
        {hub::kReplyInstallFailed, L"hub", 1603, R"({"id":"hub","installError":1603})"},
        {hub::kReplyInstallFailed, L"hub", -1, R"({"id":"hub","installError":-1})"},
        {hub::kReplyUninstallFailed, L"Orva \u00e9\"x\"", 0, "{\"id\":\"Orva \xC3\xA9\\\"x\\\"\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(HubReplyText(c.code, c.id, c.value), c.expected);
    }
}

// An empty plan, or a plan holding only a configuration error or only an error page, counts as
// nothing to do. A finish step, or a download followed by an install, counts as work.
TEST(HubCommand, GivesNothingToDoWhenOnlyAConfigurationErrorIsPlanned) {
    EXPECT_TRUE(NothingToDo({}));
    EXPECT_TRUE(NothingToDo({MakeAction(kActionConfigurationError)}));
    EXPECT_TRUE(NothingToDo({MakeAction(kActionErrorPage)}));
    EXPECT_FALSE(NothingToDo({MakeAction(kActionFinish)}));
    EXPECT_FALSE(NothingToDo({MakeAction(kActionDownloadPackage), MakeAction(kActionInstallPackage)}));
}

// The total is offset plus length, so a part resumed at 500 of 500 starts at 50%. Fractions are
// truncated (999 of 1000 gives 99), a length of zero or below gives 0, and an overrun is capped at
// 100. The last row, 3·2^31 received of 3·2^32, needs 64-bit arithmetic to reach 50.
TEST(DownloadPercent, RunsFromZeroToAFullHundredCountingAResumedPart) {
    const struct {
        int64_t offset, received, length;
        int expected;
    } cases[] = {
        {0, 0, 1000, 0},       {0, 999, 1000, 99},  {0, 1000, 1000, 100}, {500, 0, 500, 50},
        {500, 500, 500, 100},  {0, 10, 0, 0},       {0, 10, -1, 0},       {0, 2000, 1000, 100},
        {0, int64_t(3) << 31, int64_t(3) << 32, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadPercent(c.offset, c.received, c.length), c.expected)
            << c.offset << " + " << c.received << " of " << c.length;
    }
}

}  // namespace
}  // namespace orva
