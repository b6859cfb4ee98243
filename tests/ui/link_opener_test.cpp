/*
 * Checks which targets the link opener accepts, and that an accepted web address reaches the
 * unelevated starter as a browser command line while a refused one starts nothing.
 * RecordingStarter is installed through SetUnelevatedStarter in place of process creation: it
 * appends each command line to a shared static list and reports success. The second test must
 * therefore clear that list after installing the starter, and it uninstalls the starter at the
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/link_opener.h"

namespace orva {
namespace {

// Function-local static, so the list exists on first use and lasts across tests; a test clears it
// before it counts entries.
std::vector<std::wstring>& Started() {
    static std::vector<std::wstring> lines;
    return lines;
}

bool RecordingStarter(const std::wstring& commandLine) {
    Started().push_back(commandLine);
    return true;
}

// The page is registered first, so the only local path accepted is that exact one; a sibling file
// in the same folder stays refused.
TEST(LinkOpener, OnlyWebAddressesAndRegisteredPagesAreOpenable) {
    RegisterOwnPage(L"C:\\Temp\\OrvaInstaller\\run.Log");
    struct Case {
        const wchar_t* target;
        bool openable;
    };
    const Case cases[] = {
        {L"https://support.orva-suite.com/en/support/solutions", true},
        {L"http://127.0.0.1:8080/redir.php?id=14333", true},
        {L"HTTPS://WWW.ORVA-SUITE.COM/", true},
        {L"C:\\Temp\\OrvaInstaller\\run.Log", true},
        {L"C:\\Temp\\OrvaInstaller\\other.Log", false},
        {L"file:///C:/Windows/System32/cmd.exe", false},
        {L"C:\\Windows\\System32\\cmd.exe", false},
        {L"javascript:alert(1)", false},
        {L"mailto:support@orva-suite.com", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"https://host/a b", false},                     // a space splits the command line
        {L"https://host/\" /c calc", false},              // a quote ends the argument
        {L"https://host/\\\\server\\share", false},
        {L"https://h\u00F6st/", false},                   // outside printable ASCII
        {L"https://host/\nnext", false},
        {L"", false},
    };
    // The target is printed on failure so that the failing row can be told apart.
    for (const Case& c : cases) {
        EXPECT_EQ(IsOpenableLink(c.target), c.openable) << testing::PrintToString(std::wstring(c.target));
    }
}

TEST(LinkOpener, AWebAddressIsHandedToTheUnelevatedStarterAndARefusedOneToNobody) {
    SetUnelevatedStarter(&RecordingStarter);
    Started().clear();
    EXPECT_TRUE(OpenLink(nullptr, L"https://www.orva-suite.com/redir.php?id=14333"));
    ASSERT_EQ(Started().size(), 1u);
    // The starter must receive exactly what BrowserCommandLine builds: rundll32's
    // FileProtocolHandler with the address as one bare argument.
    EXPECT_EQ(Started()[0], BrowserCommandLine(L"https://www.orva-suite.com/redir.php?id=14333"));
    EXPECT_NE(Started()[0].find(L"rundll32.exe\" url.dll,FileProtocolHandler https://www.orva-suite.com/"),
              std::wstring::npos);

    EXPECT_FALSE(OpenLink(nullptr, L"C:\\Windows\\System32\\cmd.exe"));
    EXPECT_FALSE(OpenLink(nullptr, L"https://host/\" & calc"));
    // The size is still 1, so neither refused target reached the starter.
    EXPECT_EQ(Started().size(), 1u);
    SetUnelevatedStarter(nullptr);
}

}  // namespace
}  // namespace orva
