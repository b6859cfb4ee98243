#include "config/hub_actions.h"

#include <gtest/gtest.h>

#include "config_test_support.h"
#include "support/registry_fixture.h"

namespace orva {
namespace {

using Lines = std::vector<std::wstring>;

// The checkreg values of kRuntime, kRuntime64 and kDotNet point at these keys, so creating or
// leaving out a key decides whether that runtime is found.
constexpr wchar_t kVcKey[] = L"SOFTWARE\\OrvaTest\\Hub\\VC";
constexpr wchar_t kNetFxKey[] = L"SOFTWARE\\OrvaTest\\Hub\\NetFx";

// Runtime entries carry minversion and checkreg. Products carry mainfile instead, and the ending
// of their file name decides whether they are planned at all, as the .7z case shows.
const wchar_t kRuntime[] =
    LR"({"uninstallid":"vcredist","id":"vc","filename":"vc.exe","url":"https://h/vc.exe","parameter":"/q",)"
    LR"("displayname":"VC","minversion":"14.0","checkreg":"SOFTWARE\\OrvaTest\\Hub\\VC"})";
// Same registry key as kRuntime, but with the hub's display name. The 64-bit cases use it to see
// whether a runtime ends the plan the way the hub does.
const wchar_t kRuntime64[] =
    LR"({"uninstallid":"vcredist64","id":"vc64","filename":"vc64.exe","url":"https://h/vc64.exe","parameter":"/q",)"
    LR"("displayname":"Orva Hub","minversion":"14.0","checkreg":"SOFTWARE\\OrvaTest\\Hub\\VC"})";
const wchar_t kDotNet[] =
    LR"({"uninstallid":"dotnet","id":"net","filename":"ndp.exe","url":"https://h/ndp.exe","parameter":"/q",)"
    LR"("displayname":".NET","minversion":"528040","checkreg":"SOFTWARE\\OrvaTest\\Hub\\NetFx"})";
// Without minversion any Release value counts as installed, as DotNetWithoutMinimumTakesAnyRelease
// checks.
const wchar_t kDotNetNoMinimum[] =
    LR"({"uninstallid":"dotnet","id":"net","filename":"ndp.exe","url":"https://h/ndp.exe","parameter":"/q",)"
    LR"("displayname":".NET","checkreg":"SOFTWARE\\OrvaTest\\Hub\\NetFx"})";
const wchar_t kVideo[] =
    LR"({"uninstallid":"Orva Video","id":"video","filename":"Video.zip","url":"https://h/Video.zip",)"
    LR"("displayname":"Orva Video","mainfile":"Video.exe","size":52})";
const wchar_t kHub[] =
    LR"({"uninstallid":"Orva Hub","id":"hub","filename":"Hub.zip","url":"https://h/Hub.zip",)"
    LR"("displayname":"Orva Hub","mainfile":"OrvaHub.exe"})";
const wchar_t kEditor[] =
    LR"({"uninstallid":"Orva Editor","id":"editor","filename":"Editor.msi","url":"https://h/Editor.msi",)"
    LR"("displayname":"Orva Editor","mainfile":"Editor.exe"})";
// The installer's own entry; in worker mode its plan ends with 18 instead of 14.
const wchar_t kInstaller[] =
    LR"({"uninstallid":"OrvaInstaller","id":"self","filename":"OrvaInstaller.zip","url":"https://h/i.zip",)"
    LR"("displayname":"Orva Installer","mainfile":"OrvaInstaller.exe"})";

// Builds a JSON array from the items. The comma goes in front of every item after the first,
// because only then does text hold more than the opening bracket; Array({a, b}) gives [a,b].
std::wstring Array(std::initializer_list<const wchar_t*> items) {
    std::wstring text = L"[";
    for (const wchar_t* item : items) text += (text.size() > 1 ? L"," : L"") + std::wstring(item);
    return text + L"]";
}

// Every test gets its own scratch folder named hub, and localConfigFolder and workFolder point
// inside it.
class HubPlan : public ::testing::Test {
protected:
    HubPlan() : folder_(L"hub") {
        context_.localConfigFolder = folder_ / L"local";
        context_.workFolder = folder_ / L"work";
        context_.ismLogPath = L"C:\\logs\\run_ISM.Log";
        context_.is64BitWindows = true;
        context_.osName = L"10";
        // The context keeps a pointer to selection_, a member that lives as long as the fixture.
        context_.selection = &selection_;
    }
    Lines Install(const std::wstring& description) {
        return test::Summaries(BuildActionsFromHub(description, context_));
    }
    Lines Uninstall(const std::wstring& description) {
        return test::Summaries(BuildUninstallActions(description, context_));
    }

    test::ScratchFolder folder_;
    ProductSelection selection_;
    PlanContext context_;
};

TEST_F(HubPlan, InstallPlans) {
    // The VC key reports v14.29.30133, above the 14.0 minimum, so kRuntime and kRuntime64 count as
    // installed in every case here despite the leading v.
    test::TestMachineKey vc(kVcKey);
    vc.SetString(L"Version", L"v14.29.30133");
    // Outside worker mode every plan that builds ends with 14. In worker mode only the hub, the
    // runtime named like the hub and the installer add a final action. An installed runtime
    // disappears from the plan outside worker mode but stays as a pair of actions in worker mode.
    const struct {
        const char* name;
        bool daemon;
        bool is64;
        std::wstring description;
        Lines plan;
    } cases[] = {
        {"one product", false, true, kVideo, {L"9 video Video.zip", L"13 video Video.zip", L"14"}},
        {"worker: a product that is not the hub ends open", true, true, kVideo,
         {L"9 video Video.zip", L"13 video Video.zip"}},
        {"worker: the hub ends with finish", true, true, Array({kVideo, kHub}),
         {L"9 video Video.zip", L"13 video Video.zip", L"9 hub Hub.zip", L"13 hub Hub.zip", L"14"}},
        {"setup program", false, true, kEditor, {L"9 editor Editor.msi", L"13 editor Editor.msi", L"14"}},
        {"installed runtime: nothing outside worker mode", false, true, kRuntime, {L"14"}},
        {"installed runtime: satisfied actions in worker mode", true, true, kRuntime,
         {L"8 vc vc.exe", L"12 vc vc.exe"}},
        {"64-bit runtime skipped on 32-bit, its display name does not count", true, false,
         Array({kRuntime64, kVideo}), {L"9 video Video.zip", L"13 video Video.zip"}},
        {"64-bit runtime on 64-bit names the hub", true, true, kRuntime64, {L"8 vc64 vc64.exe", L"12 vc64 vc64.exe", L"14"}},
        {"worker: new installer restarts", true, true, kInstaller,
         {L"9 self OrvaInstaller.zip", L"13 self OrvaInstaller.zip", L"18"}},
        {"no restart outside worker mode", false, true, kInstaller,
         {L"9 self OrvaInstaller.zip", L"13 self OrvaInstaller.zip", L"14"}},
        {"leading space: no items", false, true, std::wstring(L" ") + kVideo, {L"14"}},
        {"leading space in worker mode: empty", true, true, std::wstring(L" ") + kVideo, {}},
        {"unknown ending builds nothing", false, true,
         LR"({"uninstallid":"D","filename":"d.7z","url":"u","displayname":"D","mainfile":"d"})", {L"14"}},
    };
    for (const auto& c : cases) {
        context_.daemon = c.daemon;
        context_.is64BitWindows = c.is64;
        const ActionList actions = BuildActionsFromHub(c.description, context_);
        EXPECT_EQ(test::Summaries(actions), c.plan) << c.name << test::Show(test::Summaries(actions));
        // Runtime installs are Satisfied exactly in worker mode, because the VC key already
        // reports a version that is new enough.
        for (const Action& action : actions) {
            if (action.type == kActionInstallPrerequisite) {
                EXPECT_EQ(action.Satisfied, c.daemon) << c.name;
            }
        }
    }
}

TEST_F(HubPlan, RuntimeAndDotNetWhenMissing) {
    // No test key exists here, so both runtimes are missing: each gets its pair of actions, and no
    // 14 follows in worker mode.
    context_.daemon = true;
    EXPECT_EQ(Install(Array({kRuntime, kDotNet})), (Lines{L"8 vc vc.exe", L"12 vc vc.exe", L"8 net ndp.exe", L"12 net ndp.exe"}));
    const ActionList actions = BuildActionsFromHub(kRuntime, context_);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_FALSE(actions[1].Satisfied);
    // Only the registry was asked and it said missing: exactly one check says missing, so the
    // setup also runs once more to repair.
    EXPECT_EQ(actions[1].install_data.RepairParameter, L"/q /repair /norestart");

    // The same with only checkfile.
    const ActionList byFile = BuildActionsFromHub(
        LR"({"uninstallid":"vcredist","filename":"vc.exe","url":"u","parameter":"/q","displayname":"VC",)"
        LR"("minversion":"1.0","checkfile":"orva_hub_missing.dll"})",
        context_);
    ASSERT_EQ(byFile.size(), 2u);
    EXPECT_EQ(byFile[1].install_data.RepairParameter, L"/q /repair /norestart");
}

TEST_F(HubPlan, DotNetWithoutMinimumTakesAnyRelease) {
    test::TestMachineKey netfx(kNetFxKey);
    netfx.SetDword(L"Release", 1);
    EXPECT_EQ(Install(kDotNetNoMinimum), (Lines{L"14"}));
    // With minversion 528040 the comparison is at least: a Release of 528040 counts as installed,
    // 528039 does not.
    netfx.SetDword(L"Release", 528040);
    EXPECT_EQ(Install(kDotNet), (Lines{L"14"}));
    netfx.SetDword(L"Release", 528039);
    EXPECT_EQ(Install(kDotNet), (Lines{L"8 net ndp.exe", L"12 net ndp.exe", L"14"}));
}

// Every refusal yields 16 alone, in worker mode and outside it, and the Error lines must match in
// number as well as text. One broken element in an array refuses the whole description, and a file
// name of 264 characters is logged by its start only.
TEST_F(HubPlan, MissingKeysRefuseTheDescription) {
    const struct {
        const char* name;
        std::wstring description;
        Lines errors;
    } cases[] = {
        {"runtime", LR"({"uninstallid":"vcredist","filename":"vc.exe","displayname":"VC"})",
         {L"parse ini item :vcredist error", L"essencial elements missing-  url  parameter   minversion"}},
        {".NET", LR"({"uninstallid":"dotnet","filename":"n.exe","url":"u","parameter":"p","displayname":"N"})",
         {L"parse ini item :dotnet", L"essencial elements missing-     checkreg"}},
        {"product in an array", Array({kVideo, LR"({"uninstallid":"X","filename":"x.zip"})"}),
         {L"essencial elements missing-  url   displayname  mainfile"}},
        {"product without uninstallid", LR"({"filename":"x.zip","url":"u","displayname":"X","mainfile":"x"})",
         {L"essencial elements missing-   uninstallid   "}},
        {"unsafe file name", LR"({"uninstallid":"X","filename":"..\\x.zip","url":"u","displayname":"X","mainfile":"x"})",
         {L"unsafe file name: ..\\x.zip"}},
        {"product with an empty url", LR"({"uninstallid":"X","filename":"x.zip","url":"","displayname":"X","mainfile":"x"})",
         {L"essencial elements missing-  url    "}},
        {"file name longer than a file system allows", LR"({"uninstallid":"X","filename":")" + std::wstring(260, L'x') +
                                              LR"(.zip","url":"u","displayname":"X","mainfile":"x"})",
         {L"file name too long for its folder: xxxx"}},
    };
    for (const auto& c : cases) {
        for (bool daemon : {false, true}) {
            context_.daemon = daemon;
            // Captured per mode, so the count covers one build only.
            test::LogCapture log;
            EXPECT_EQ(Install(c.description), (Lines{L"16"})) << c.name;
            for (const std::wstring& error : c.errors) EXPECT_TRUE(log.Has(L"Error", error)) << c.name;
            EXPECT_EQ(log.Count(L" Error "), c.errors.size()) << c.name;
        }
    }
}

TEST_F(HubPlan, UninstallPlans) {
    // Two registered products; in the all plan Orva Common goes after Orva Video.
    test::RegisteredProducts registry;
    registry.Add(L"C:\\Orva\\Common", L"Orva Common", nullptr);
    registry.Add(L"C:\\Orva\\Video", L"Orva Video", nullptr);
    // A plain-text description leaves the id column empty, because only an object's id fills it.
    // Empty, backslash and control-character ids give 16, but silent mode turns the empty one into
    // a plan of 14 alone.
    const struct {
        const char* name;
        bool silent;
        bool daemon;
        std::wstring description;
        Lines plan;
    } cases[] = {
        {"plain id", false, false, L"Orva Video", {L"17  Orva Video", L"14"}},
        {"all, shared components last", false, false, L"all", {L"17  Orva Video", L"17  Orva Common", L"14"}},
        {"worker: no finish", false, true, LR"({"uninstallid":"Orva Video","id":"3"})", {L"17 3 Orva Video"}},
        {"only id: nothing to uninstall", false, false, LR"({"id":"3"})", {L"14"}},
        {"empty text refuses", false, false, L"", {L"16"}},
        {"empty text skipped when silent", true, false, L"", {L"14"}},
        {"a backslash in the id refuses", false, false, L"Orva\\..\\Video", {L"16"}},
        {"a trailing backslash refuses", false, false, L"Orva Video\\", {L"16"}},
        {"a control character refuses", false, false, L"Orva\tVideo", {L"16"}},
        {"by folder", false, false, LR"({"installfolder":"C:/Orva/Video/bin"})", {L"17  Orva Video", L"14"}},
    };
    for (const auto& c : cases) {
        context_.silent = c.silent;
        context_.daemon = c.daemon;
        test::LogCapture log;
        EXPECT_EQ(Uninstall(c.description), c.plan) << c.name;
        // Each refused case must log exactly one Error.
        if (c.plan == Lines{L"16"}) {
            EXPECT_EQ(log.Count(L" Error "), 1u) << c.name;
        }
    }

    context_.silent = false;
    context_.daemon = false;
    test::LogCapture log;
    // An uninstall action takes its display name from the description and gets a ProgressTimerMs
    // of 200, install type 0 and no update type.
    const ActionList actions = BuildUninstallActions(L"Orva Video", context_);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].install_data.DisplayName, L"Orva Video");
    EXPECT_EQ(actions[0].install_data.ProgressTimerMs, 200);
    EXPECT_EQ(actions[0].install_data.InstallType, 0);
    EXPECT_TRUE(actions[0].install_data.UpdateType.empty());
    // The empty id is refused again with silent off, to check the text of the Error it logs.
    Uninstall(L"");
    EXPECT_TRUE(log.Has(L"Error", L"essencial elements uninstallid missing"));
}

}  // namespace
}  // namespace orva
