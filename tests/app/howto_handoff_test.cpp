/*
 * Checks that the how-to hand-over is taken from clipboard JSON only when its tag matches exactly.
 * An interactive command line copies it into the installer options and empties the clipboard.
 * Silent, uninstall and daemon runs, and a tag that does not match, leave the clipboard as it was.
 * Each test resets the global options before parsing.
 */
#include "app/howto_handoff.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "app/command_line.h"
#include "base/unique_handle.h"
#include "support/clipboard_text.h"

namespace orva {
namespace {

using test::PutOnClipboard;

std::wstring ClipboardText() {
    ClipboardSession clipboard;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) return std::wstring();
    // The locked text is copied into the string before unlocking, so the result no longer depends
    // on the clipboard memory.
    std::wstring text = static_cast<const wchar_t*>(::GlobalLock(data));
    ::GlobalUnlock(data);
    return text;
}

const std::wstring kHandOver =
    L"{\"howtoTag\":\"7A3EB4A6-2595-24E5-EFE1-37FD57459882\",\"appName\":\"Orva Vid\\u00e9o\","
    L"\"usecaseId\":\"uc-42\",\"startApp\":\"yes\"}";

TEST(HowToHandOver, ParsesOnlyTaggedObjects) {
    const struct {
        const wchar_t* text;
        bool taken;
        const wchar_t* appName;
        const wchar_t* usecaseId;
    } cases[] = {
        {kHandOver.c_str(), true, L"Orva Vid\u00e9o", L"uc-42"},
        {L"{\"howtoTag\":\"7a3eb4a6-2595-24e5-efe1-37fd57459882\",\"appName\":\"x\"}", false, L"", L""},
        {L"{\"appName\":\"x\"}", false, L"", L""},
        {L"{\"howtoTag\":42,\"appName\":\"x\"}", false, L"", L""},
        {L"[\"7A3EB4A6-2595-24E5-EFE1-37FD57459882\"]", false, L"", L""},
        {L"{\"howtoTag\":\"7A3EB4A6-2595-24E5-EFE1-37FD57459882\"", false, L"", L""},
        {L"just some copied text", false, L"", L""},
        {L"", false, L"", L""},
        // Keys that are not strings are left alone; the hand-over still counts.
        {L"{\"howtoTag\":\"7A3EB4A6-2595-24E5-EFE1-37FD57459882\",\"appName\":7,\"usecaseId\":\"u\"}", true, L"",
         L"u"},
    };
    // Options start empty for each case, so a rejected text must leave both fields empty. The
    // lower-case case shows that the tag comparison is case-sensitive.
    for (const auto& c : cases) {
        InstallerOptions options;
        EXPECT_EQ(ParseHowToHandOver(c.text, options), c.taken) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(options.howToAppName, c.appName);
        EXPECT_EQ(options.howToUsecaseId, c.usecaseId);
    }
}

TEST(HowToHandOver, InteractiveInstallTakesItOnceFromTheRealClipboard) {
    PutOnClipboard(kHandOver);
    MutableOptions() = InstallerOptions();
    // A command line with no switches counts as an interactive install, so the clipboard is read.
    ParseCommandLineText(L"C:\\OrvaInstaller.exe");
    EXPECT_EQ(Options().howToAppName, L"Orva Vid\u00e9o");
    EXPECT_EQ(Options().howToUsecaseId, L"uc-42");
    EXPECT_EQ(Options().howToStartApp, L"yes");
    EXPECT_EQ(ClipboardText(), L"") << "the hand-over is used once";
}

TEST(HowToHandOver, ClipboardIsNeverReadInSilentOrUninstallRuns) {
    for (const wchar_t* commandLine : {L"C:\\OrvaInstaller.exe /silent", L"C:\\OrvaInstaller.exe /uninstall X",
                                       L"C:\\OrvaInstaller.exe /daemon 5"}) {
        // The clipboard is refilled and the options reset for each command line, so one run cannot
        // affect the next.
        PutOnClipboard(kHandOver);
        MutableOptions() = InstallerOptions();
        ParseCommandLineText(commandLine);
        EXPECT_EQ(Options().howToAppName, L"");
        EXPECT_EQ(ClipboardText(), kHandOver) << commandLine;
    }
}

TEST(HowToHandOver, WrongTagLeavesTheClipboardAlone) {
    const std::wstring foreign = L"{\"howtoTag\":\"7a3eb4a6-2595-24e5-efe1-37fd57459882\",\"appName\":\"x\"}";
    PutOnClipboard(foreign);
    MutableOptions() = InstallerOptions();
    ParseCommandLineText(L"C:\\OrvaInstaller.exe");
    EXPECT_EQ(Options().howToAppName, L"");
    EXPECT_EQ(ClipboardText(), foreign);
}

}  // namespace
}  // namespace orva
