/*
 * Tests how ParseArguments turns an argument vector into InstallerOptions, a hub window number and
 * a ProductSelection, and also checks exclusion-list matching and the installer-id markers. The
 * table test splits each argument string with the shell's rules after a program path. It parses
 * the result into fresh defaults and compares a one-line Describe text with defaults changed by
 * the row's lambda, so a failure shows every field at once. The other tests pass vectors directly
 * to show that the first element is walked too, that ids which are not one folder name are
 * refused, and that exclusions are normalised and matched by prefix.
 */
#include "app/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "config/product_selection.h"
#include "base/text_utils.h"

namespace orva {
namespace {

// Only the fields written here are compared by the table test, so a new InstallerOptions field
// goes unchecked there until it is added.
std::string Describe(const InstallerOptions& o, int hubWindow) {
    std::ostringstream out;
    // Wide fields go through WideToUtf8 for the narrow stream, and brackets around target and path
    // make empty values and spaces visible.
    out << "uninstall=" << o.uninstallMode << " eula=" << o.acceptEula << " autoupdate=" << o.autoUpdate
        << " apptracking=" << o.appTracking << " silent=" << o.silent << " daemon=" << o.daemon
        << " ext=" << o.useExtension << " target=[" << WideToUtf8(o.targetProduct) << "] path=["
        << WideToUtf8(o.installPath) << "] nodesktop=" << o.noDesktopShortcut << " selfupdate=" << o.selfUpdate
        << " id=" << WideToUtf8(o.installerId) << " mutex=" << o.mutexCheck << " hub=" << hubWindow;
    return out.str();
}

std::vector<std::wstring> Split(const std::wstring& arguments) {
    // A program path goes in front so the split yields a real argv[0] before the arguments, as a
    // started installer would see.
    const std::wstring commandLine = L"C:\\dl\\OrvaInstaller.exe " + arguments;
    int argc = 0;
    // CommandLineToArgvW applies the shell's quoting, so \"Orva Video\" arrives as one argument
    // without its quotes; the returned block is copied into strings before LocalFree releases it.
    LPWSTR* argv = ::CommandLineToArgvW(commandLine.c_str(), &argc);
    std::vector<std::wstring> args(argv, argv + argc);
    ::LocalFree(argv);
    return args;
}

// A case: the raw argument text and a lambda that applies the expected changes to default options
// and to a hub number that starts at 0.
struct Row {
    const wchar_t* arguments;
    std::function<void(InstallerOptions&, int&)> expected;  // changes against the defaults
};

TEST(ParseArguments, SwitchesTable) {
    // The rows show that a switch matches with or without a slash and in any case ("SILENT"), but
    // only as a whole word ("/accepteula=yes", "//silent", "-silent" change nothing). Silent also
    // sets the eula and clears self-update, and uninstall clears self-update. A later /install
    // replaces the target and leaves uninstall mode at its default.
    const Row rows[] = {
        {L"", [](InstallerOptions&, int&) {}},
        {L"SILENT", [](InstallerOptions& o, int&) { o.silent = 1, o.selfUpdate = 0, o.acceptEula = 1; }},
        {L"/Silent", [](InstallerOptions& o, int&) { o.silent = 1, o.selfUpdate = 0, o.acceptEula = 1; }},
        {L"/uninstall", [](InstallerOptions& o, int&) { o.uninstallMode = 1, o.selfUpdate = 0; }},
        {L"uninstall \"Orva Video\"",
         [](InstallerOptions& o, int&) { o.uninstallMode = 1, o.selfUpdate = 0, o.targetProduct = L"Orva Video"; }},
        // The value of a value switch is taken as it is, even when it looks like a switch.
        {L"/install /silent", [](InstallerOptions& o, int&) { o.targetProduct = L"/silent"; }},
        {L"/uninstall X /install Y", [](InstallerOptions& o, int&) { o.selfUpdate = 0, o.targetProduct = L"Y"; }},
        {L"/daemon 1234 /install X",
         [](InstallerOptions& o, int& hub) {
             // /daemon takes the next argument as the hub window number and sets the same flags as
             // /silent plus daemon.
             o.silent = 1, o.daemon = 1, o.selfUpdate = 0, o.acceptEula = 1, o.targetProduct = L"X", hub = 1234;
         }},
        {L"/daemon", [](InstallerOptions& o, int&) { o.silent = 1, o.daemon = 1, o.selfUpdate = 0, o.acceptEula = 1; }},
        {L"/daemon 77abc", [](InstallerOptions& o, int& hub) {
             // Only the leading digits of "77abc" are kept, so the hub number is 77.
             o.silent = 1, o.daemon = 1, o.selfUpdate = 0, o.acceptEula = 1, hub = 77;
         }},
        {L"/daemon window", [](InstallerOptions& o, int&) {
             // "window" has no leading digits, so the hub stays 0 while the daemon flags still
             // apply.
             o.silent = 1, o.daemon = 1, o.selfUpdate = 0, o.acceptEula = 1;
         }},
        // The early end of a trailing "/daemon" leaves the walk before the uninstall rule.
        {L"/uninstall X /daemon", [](InstallerOptions& o, int&) {
             // Uninstall mode and target come from the first two arguments; the cleared
             // self-update and the eula here come from the trailing /daemon's flags.
             o.uninstallMode = 1, o.targetProduct = L"X", o.silent = 1, o.daemon = 1, o.selfUpdate = 0,
             o.acceptEula = 1;
         }},
        {L"/accepteula=yes", [](InstallerOptions&, int&) {}},
        {L"AcceptEula AUTOUPDATE /apptracking",
         [](InstallerOptions& o, int&) { o.acceptEula = 1, o.autoUpdate = 1, o.appTracking = 1; }},
        {L"/noext /nodesktopshortcut /noselfupdate /nomutexcheck", [](InstallerOptions& o, int&) {
             // Each negative switch flips one default: extension use and the mutex check go to 0,
             // the shortcut suppression goes to 1.
             o.useExtension = 0, o.noDesktopShortcut = 1, o.selfUpdate = 0, o.mutexCheck = 0;
         }},
        {L"/installpath \"D:\\Orva Apps\" /installid orva365campaign",
         [](InstallerOptions& o, int&) { o.installPath = L"D:\\Orva Apps", o.installerId = L"orva365campaign"; }},
        // A value switch at the end keeps its flags and ends the walk.
        {L"/noext /installid", [](InstallerOptions& o, int&) { o.useExtension = 0; }},
        {L"//silent -silent", [](InstallerOptions&, int&) {}},
    };
    // Every row starts from fresh options, hub and selection, so no row sees another's state.
    for (const Row& row : rows) {
        InstallerOptions parsed;
        int hub = 0;
        ProductSelection selection;
        ParseArguments(Split(row.arguments), parsed, hub, selection);

        // Both sides start from the same constructor's defaults, so a row lists only its
        // differences.
        InstallerOptions expected;
        int expectedHub = 0;
        row.expected(expected, expectedHub);
        EXPECT_EQ(Describe(parsed, hub), Describe(expected, expectedHub)) << "arguments: " << WideToUtf8(row.arguments);
    }
}

// The first element of the vector is matched like any other: "silent" in that slot sets silent, so
// in a real run the program path reaches the matcher as well.
TEST(ParseArguments, ProgramPathTakesPartButMatchesNothing) {
    InstallerOptions parsed;
    int hub = 0;
    ProductSelection selection;
    ParseArguments({L"silent", L"/noext"}, parsed, hub, selection);
    EXPECT_EQ(parsed.silent, 1);
    EXPECT_EQ(parsed.useExtension, 0);
}

// The id names the work folder and a scratch folder deleted with its tree: an id that is not one
// plain folder name is refused and the default id stays.
TEST(ParseArguments, InstallerIdMustBeAFolderName) {
    // The last entry is built with an explicit length of 4, so the NUL and the 'x' after it stay
    // inside the string.
    const std::wstring refused[] = {L"..",          L".",        L"...",         L". .",        L"..\\..\\Windows",
                                    L"a\\b",        L"a/b",      L"C:",          L"C:\\victim",  L"\\\\server\\share",
                                    L"a*",          L"a?",       L"a\"b",        L"a<b",        L"a>b",
                                    L"a|b",         L"a\x01b",   L"tab\tid",     std::wstring(L"id\0x", 4)};
    for (const std::wstring& id : refused) {
        InstallerOptions parsed;
        int hub = 0;
        ProductSelection selection;
        ParseArguments({L"OrvaInstaller.exe", L"/installid", id, L"/silent"}, parsed, hub, selection);
        // The default id stays, and the refused text is kept whole in refusedInstallerId, an
        // embedded NUL included.
        EXPECT_EQ(parsed.installerId, L"kestrelapp2026") << WideToUtf8(id);
        EXPECT_EQ(parsed.refusedInstallerId, id) << WideToUtf8(id);
        EXPECT_EQ(parsed.silent, 1) << "the walk goes on after a refused id";
    }
    // Spaces, underscores and inner dots are allowed in an id; with the id as the last argument
    // nothing more is parsed.
    for (const std::wstring id : {L"orva365campaign", L"kestrel_app 2026", L"id.with.dots"}) {
        InstallerOptions parsed;
        int hub = 0;
        ProductSelection selection;
        ParseArguments({L"OrvaInstaller.exe", L"/installid", id}, parsed, hub, selection);
        EXPECT_EQ(parsed.installerId, id);
        EXPECT_TRUE(parsed.refusedInstallerId.empty());
    }
}

TEST(ExclusionList, NormalisesAndMatchesByPrefix) {
    InstallerOptions parsed;
    int hub = 0;
    ProductSelection selection;
    // "Video, orvaBurn,," gives two entries: items are split on commas, trimmed and lower-cased,
    // empty items are dropped, and the prefix is added to "Video" but not doubled on "orvaBurn".
    ParseArguments(Split(L"/excludeapp \"Video, orvaBurn,,\""), parsed, hub, selection);
    EXPECT_EQ(selection.exclusionList, (std::vector<std::wstring>{L"orvavideo", L"orvaburn"}));

    // A file name is normalised the same way before it is checked, so "videoeditor" becomes
    // "orvavideoeditor" and begins with an entry. "orvavide" is shorter than every entry, so it is
    // not excluded, and an empty name matches nothing.
    const struct {
        const wchar_t* fileName;
        bool excluded;
    } cases[] = {
        {L"OrvaVideoConverter", true}, {L"videoeditor", true}, {L"orvaburner", true},
        {L"OrvaPlayer", false},        {L"Burn", true},        {L"", false},
        {L"orvavide", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selection.IsExcludedApp(c.fileName), c.excluded) << WideToUtf8(c.fileName);
    }
    EXPECT_FALSE(ProductSelection().IsExcludedApp(L"OrvaVideo")) << "an empty list excludes nothing";
}

TEST(InstallerIdMarkers, AreCaseInsensitiveSubstrings) {
    // Each marker is found anywhere in the id and in any letter case; in "orva-score" a separator
    // splits the marker text, so it does not match.
    EXPECT_TRUE(HasSettingsMarker(L"ORVA365-winter"));
    EXPECT_TRUE(HasSettingsMarker(L"xOrva20y"));
    EXPECT_FALSE(HasSettingsMarker(L"kestrelapp2026"));
    EXPECT_TRUE(HasHubOnlyMarker(L"campaign_ZaDoDoZu"));
    EXPECT_TRUE(HasScoreMarker(L"OrvaScore2026"));
    EXPECT_FALSE(HasScoreMarker(L"orva-score"));
}

}  // namespace
}  // namespace orva
