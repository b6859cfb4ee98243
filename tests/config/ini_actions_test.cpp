/*
 * Tests BuildActionsFromIni, which reads an INI file made of a setup section and action sections
 * into an action list, and also fills the SetupValues and install folder the fixture hands it.
 * IniPlan creates local and work folders in a scratch folder and sets up a 64-bit Windows 10
 * context. Most cases plan fixture files found through ORVA_SOURCE_DIR, and the others write their
 * own bytes with Write. Runtime presence comes from TestMachineKey registry keys and
 * SystemFileCopy files in the system folders, and .NET presence from a Release DWORD. The tests
 * also cover refused files, filters, selection, text encodings and sections too long to read.
 */
#include "config/ini_actions.h"

#include <gtest/gtest.h>

#include <random>

#include "config/ini_file.h"
#include "config_test_support.h"

namespace orva {
namespace {

using Lines = std::vector<std::wstring>;

// The tests create these keys to make the fixtures' runtimes count as present; a key that is left
// out counts as missing.
constexpr wchar_t kVc86Key[] = L"SOFTWARE\\OrvaTest\\Plan\\VC86";
constexpr wchar_t kVc64Key[] = L"SOFTWARE\\OrvaTest\\Plan\\VC64";
constexpr wchar_t kNetFxKey[] = L"SOFTWARE\\OrvaTest\\Plan\\NetFx";
// installFolder_ starts from this folder in every test, and relative installfolder values are
// joined onto it.
constexpr wchar_t kDefaultFolder[] = L"C:\\Program Files\\Orva";

// A refused file gives this single action and nothing else.
const Lines kConfigurationError = {L"16"};

class IniPlan : public ::testing::Test {
protected:
    IniPlan() : folder_(L"ini") {
        N_CreateFolder(folder_ / L"local");
        N_CreateFolder(folder_ / L"work");
        context_.localConfigFolder = folder_ / L"local";
        context_.workFolder = folder_ / L"work";
        context_.ismLogPath = L"C:\\logs\\run_ISM.Log";
        context_.is64BitWindows = true;
        context_.osName = L"10";
        context_.selection = &selection_;
    }

    // Build can change setup_ and installFolder_, and later calls in the same test start from what
    // the earlier ones left there.
    ActionList Build(const std::wstring& path) { return BuildActionsFromIni(path, context_, setup_, installFolder_); }
    Lines Plan(const wchar_t* fixture) { return test::Summaries(Build(test::FixturePath(fixture))); }

    // Writes the bytes into the scratch folder under name, replacing any earlier file of that
    // name, and returns the path.
    std::wstring Write(const wchar_t* name, const std::string& bytes) {
        const std::wstring path = folder_ / name;
        test::WriteBytes(path, bytes);
        return path;
    }

    test::ScratchFolder folder_;
    ProductSelection selection_;
    PlanContext context_;
    SetupValues setup_;
    std::wstring installFolder_ = kDefaultFolder;
};

// example.ini on 64-bit Windows with no test keys or files: all three runtimes are missing and
// planned, then come two products, then 14.
TEST_F(IniPlan, AnnotatedExample) {
    test::LogCapture log;
    const ActionList actions = Build(test::FixturePath(L"example.ini"));
    EXPECT_EQ(test::Summaries(actions), (Lines{L"8  vc_redist.x86.exe", L"12  vc_redist.x86.exe",
                                               L"8  vc_redist.x64.exe", L"12  vc_redist.x64.exe",
                                               L"8  ndp48-web.exe", L"12  ndp48-web.exe",
                                               L"9 hub ExampleHub.zip", L"13 hub ExampleHub.zip",
                                               L"9 editor ExampleEditor.msi", L"13 editor ExampleEditor.msi",
                                               L"14"}));
    // The setup section is applied to setup_ and installFolder_ as a side effect of the build.
    EXPECT_EQ(setup_.productName, L"Example Suite");
    EXPECT_EQ(installFolder_, L"C:\\Program Files\\Orva\\Example");
    EXPECT_EQ(setup_.launchFile, L"OrvaHubLauncher.exe");
    EXPECT_EQ(setup_.launchId, 1);
    EXPECT_EQ(setup_.launchName, L"Orva Hub");
    EXPECT_EQ(setup_.installSuccessUrl, L"https://www.example.invalid/thanks");
    // The log texts are matched exactly as the code writes them, spelling included.
    EXPECT_TRUE(log.Has(L"Info", L"**************Install Product Name :Example Suite *************"));
    EXPECT_TRUE(log.Has(L"Debug", L"Start Applicatoin Id: 1"));

    // The fields the flow relies on, one action of each kind.
    EXPECT_EQ(actions[1].install_data.FilePath, PathJoin(context_.workFolder, L"vc_redist.x86.exe"));
    EXPECT_EQ(actions[1].install_data.CommandLineParameter, L"/install /quiet /norestart");
    EXPECT_TRUE(actions[1].install_data.RepairParameter.empty()) << "both checks say missing";
    // actions[6] is the hub download with the md5 and size from the file, actions[7] its install,
    // and actions[9] the editor's MSI install, whose parameters put the context's log path in
    // front of /qn.
    EXPECT_EQ(actions[6].download_data.Md5, L"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(actions[6].download_data.ByteSize, 123456u);
    EXPECT_EQ(actions[7].install_data.uninstallId, L"Orva Hub");
    EXPECT_TRUE(actions[7].install_data.DesktopShortcut);
    EXPECT_FALSE(actions[7].install_data.SharedUninstallId);
    EXPECT_EQ(actions[9].install_data.Upgrade_code, L"{6F1C2D3E-0000-4000-8000-00000000ED17}");
    EXPECT_EQ(actions[9].install_data.CommandLineParameter, L" /log \"C:\\logs\\run_ISM.Log\" /qn");
}

// On 32-bit Windows the x64 runtime is never asked about, and the x86 key, the x86 system file and
// a Release of 528040 make the other runtimes present, so only the products are planned.
TEST_F(IniPlan, AnnotatedExampleOn32BitWindowsWithEverythingInstalled) {
    context_.is64BitWindows = false;
    test::TestMachineKey vc86(kVc86Key);
    vc86.SetString(L"Version", L"v3.0.2.25");
    test::SystemFileCopy file(true, L"orva_plan_vc86.dll");
    test::TestMachineKey netfx(kNetFxKey);
    netfx.SetDword(L"Release", 528040);
    EXPECT_EQ(Plan(L"example.ini"), (Lines{L"9 hub ExampleHub.zip", L"13 hub ExampleHub.zip",
                                           L"9 editor ExampleEditor.msi", L"13 editor ExampleEditor.msi", L"14"}));
}

// Each broken fixture refuses the whole file. The Error lines must appear in exactly this order,
// and values that the setup section set before the failure stay in setup_.
TEST_F(IniPlan, RequiredKeysAndSetupSection) {
    const struct {
        const wchar_t* fixture;
        std::vector<std::wstring> errors;  // Error lines, in order
        const wchar_t* productName;        // applied before the failure
    } cases[] = {
        {L"no-such-file.ini", {L"essencial elements setup missing"}, L""},
        {L"setup_only.ini", {L"essencial elements setup missing"}, L""},
        {L"capital_setup.ini", {L"essencial elements setup missing"}, L""},
        {L"vcredist_missing_keys.ini",
         {L"parse ini item vcredist error", L"essencial elements missing-  url    minversion"},
         L"Broken Runtime"},
        {L"dotnet_missing_keys.ini",
         {L"parse ini item dotnet error", L"essencial elements missing-      checkreg"},
         L"Broken NetFx"},
        {L"action_missing_keys.ini",
         {L"parse ini item :action2 error", L"essencial elements missing-  url    mainfile"},
         L"Broken Product"},
        {L"unsafe_filename.ini", {L"unsafe file name: ..\\..\\Windows\\evil.exe"}, L"Unsafe"},
    };
    for (const auto& c : cases) {
        // Reset so that a product name left by the previous fixture cannot make this case pass.
        setup_ = SetupValues();
        test::LogCapture log;
        EXPECT_EQ(Plan(c.fixture), kConfigurationError) << WideToUtf8(c.fixture);
        std::wstring expected;
        for (const std::wstring& error : c.errors) expected += L" Error " + error + L"\n";
        const std::wstring text = log.Text();
        std::wstring errors;
        // Collects every line that holds " Error ", from the match up to and including its
        // newline, so that the order and the count of the errors are compared in one step.
        for (size_t at = text.find(L" Error "); at != std::wstring::npos; at = text.find(L" Error ", at + 1)) {
            const size_t end = text.find(L'\n', at);
            errors += text.substr(at, end - at + 1);
        }
        EXPECT_EQ(errors, expected) << WideToUtf8(c.fixture);
        EXPECT_EQ(setup_.productName, c.productName) << WideToUtf8(c.fixture);
    }
}

// On 32-bit Windows the broken 64-bit runtime is dropped before its keys are checked, so nothing
// is logged; on 64-bit Windows the same file is refused.
TEST_F(IniPlan, SixtyFourBitRuntimeOnlyOn64BitWindows) {
    context_.is64BitWindows = false;
    test::LogCapture log;
    EXPECT_EQ(Plan(L"vcredist64_broken.ini"), (Lines{L"9  a.zip", L"13  a.zip", L"14"}));
    EXPECT_EQ(log.Count(L" Error "), 0u) << "skipped without a message";

    context_.is64BitWindows = true;
    EXPECT_EQ(Plan(L"vcredist64_broken.ini"), kConfigurationError);
    EXPECT_TRUE(log.Has(L"Error", L"parse ini item vcredist error"));
}

// Each case creates only the keys and system files it names. When either check for the x86 runtime
// says missing, the runtime is installed, and a repair parameter is added only when exactly one of
// the two checks says missing.
TEST_F(IniPlan, RuntimesPresentByRegistryOrFile) {
    const std::wstring repair = L"/q /repair /norestart";
    const struct {
        const char* name;
        bool is64;
        const wchar_t* vc86Version;  // null: no key
        bool vc86File;
        const wchar_t* vc64Version;
        bool vc64File;
        Lines plan;
        std::wstring vc86Repair;
    } cases[] = {
        {"all present", true, L"v3.0.2.25", true, L"3.0.2.25", true, {L"14"}, L""},
        {"three-part registry version gets .0", true, L"v3.0.3", true, L"3.1.0", true, {L"14"}, L""},
        {"registry says present, file missing", true, L"3.0.2.25", false, L"3.0.2.25", true,
         {L"8 vc86 vc_redist.x86.exe", L"12 vc86 vc_redist.x86.exe", L"14"}, repair},
        {"file present, registry missing", true, nullptr, true, L"3.0.2.25", true,
         {L"8 vc86 vc_redist.x86.exe", L"12 vc86 vc_redist.x86.exe", L"14"}, repair},
        {"registry too old, file present", true, L"v3.0.2", true, L"3.0.2.25", true,
         {L"8 vc86 vc_redist.x86.exe", L"12 vc86 vc_redist.x86.exe", L"14"}, repair},
        {"both missing", true, nullptr, false, L"3.0.2.25", true,
         {L"8 vc86 vc_redist.x86.exe", L"12 vc86 vc_redist.x86.exe", L"14"}, L""},
        {"x64 missing", true, L"3.0.2.25", true, nullptr, false,
         {L"8 vc64 vc_redist.x64.exe", L"12 vc64 vc_redist.x64.exe", L"14"}, L""},
        {"x64 not asked on 32-bit Windows", false, L"3.0.2.25", true, nullptr, false, {L"14"}, L""},
    };
    for (const auto& c : cases) {
        context_.is64BitWindows = c.is64;
        // The keys and files exist only for cases that ask for them, and are removed at the end of
        // each iteration, before the next case sets up its own.
        std::unique_ptr<test::TestMachineKey> vc86, vc64;
        if (c.vc86Version != nullptr) {
            vc86 = std::make_unique<test::TestMachineKey>(kVc86Key);
            vc86->SetString(L"Version", c.vc86Version);
        }
        if (c.vc64Version != nullptr) {
            vc64 = std::make_unique<test::TestMachineKey>(kVc64Key);
            vc64->SetString(L"Version", c.vc64Version);
        }
        std::unique_ptr<test::SystemFileCopy> file86, file64;
        if (c.vc86File) file86 = std::make_unique<test::SystemFileCopy>(true, L"orva_plan_vc86.dll");
        if (c.vc64File) file64 = std::make_unique<test::SystemFileCopy>(false, L"orva_plan_vc64.dll");

        const ActionList actions = Build(test::FixturePath(L"runtimes.ini"));
        EXPECT_EQ(test::Summaries(actions), c.plan) << c.name << test::Show(test::Summaries(actions));
        // Checked only when the x86 runtime is the one pair planned; its install is never
        // Satisfied here, whatever the repair parameter is.
        if (actions.size() == 3 && actions[1].id == L"vc86") {
            EXPECT_EQ(actions[1].install_data.RepairParameter, c.vc86Repair) << c.name;
            EXPECT_FALSE(actions[1].Satisfied) << c.name;
        }
    }
}

// A Release of 528040 counts as present and 461808 does not. Once the inner scope ends the key is
// deleted, so the runtime is missing again.
TEST_F(IniPlan, DotNetPresentOrMissing) {
    const Lines install = {L"8 netfx ndp48-web.exe", L"12 netfx ndp48-web.exe", L"14"};
    {
        test::TestMachineKey key(kNetFxKey);
        key.SetDword(L"Release", 528040);
        EXPECT_EQ(Plan(L"dotnet.ini"), (Lines{L"14"}));
        key.SetDword(L"Release", 461808);
        EXPECT_EQ(Plan(L"dotnet.ini"), install);
    }
    EXPECT_EQ(Plan(L"dotnet.ini"), install) << "no key";
}

// The kind is read from the file name's ending regardless of letter case: .EXE is a setup program
// and .ZIP a zip. A name without a dot, archivezip, is still planned.
TEST_F(IniPlan, PackageKindFromTheFileNameEnding) {
    const ActionList actions = Build(test::FixturePath(L"endings.ini"));
    EXPECT_EQ(test::Summaries(actions), (Lines{L"9 exe Setup.EXE", L"13 exe Setup.EXE", L"9 zip Package.ZIP",
                                               L"13 zip Package.ZIP", L"9 nodot archivezip", L"13 nodot archivezip",
                                               L"9 msi tool.Msi", L"13 msi tool.Msi", L"14"}));
    EXPECT_EQ(actions[1].install_data.InstallType, kInstallTypeSetupProgram);
    EXPECT_EQ(actions[3].install_data.InstallType, kInstallTypeZip);
}

// Products that share an uninstall id are flagged SharedUninstallId, but only among the products
// that pass the architecture filter.
TEST_F(IniPlan, SharedUninstallIds) {
    const ActionList actions = Build(test::FixturePath(L"shared_ids.ini"));
    ASSERT_EQ(test::Summaries(actions), (Lines{L"9 video Video.zip", L"13 video Video.zip", L"9 codecs Codecs.zip",
                                               L"13 codecs Codecs.zip", L"9 burn Burn.zip", L"13 burn Burn.zip",
                                               L"14"}));
    EXPECT_TRUE(actions[1].install_data.SharedUninstallId);
    EXPECT_TRUE(actions[3].install_data.SharedUninstallId);
    // "Old" shares Burn's id but is filtered out on 64-bit Windows, so Burn shares with nothing.
    EXPECT_FALSE(actions[5].install_data.SharedUninstallId);

    // On 32-bit Windows nine actions are planned, and the installs at indexes 5 and 7 share an id.
    context_.is64BitWindows = false;
    const ActionList on32 = Build(test::FixturePath(L"shared_ids.ini"));
    ASSERT_EQ(on32.size(), 9u);
    EXPECT_TRUE(on32[5].install_data.SharedUninstallId);
    EXPECT_TRUE(on32[7].install_data.SharedUninstallId);
}

// filters.ini carries architecture and Windows version filters; for each pair of bitness and OS
// name, the ids of the package installs that remain are compared in order.
TEST_F(IniPlan, ArchitectureAndWindowsFilters) {
    const struct {
        bool is64;
        const wchar_t* os;
        Lines ids;
    } cases[] = {
        {true, L"10", {L"x64", L"only64", L"not78", L"not8", L"msi"}},
        {false, L"10", {L"x86", L"not78", L"not8", L"msi"}},
        {true, L"8", {L"x64", L"only64", L"not78", L"msi"}},  // "7, 8" does not name "8"
        {false, L"7", {L"x86", L"not8", L"msi"}},
    };
    for (const auto& c : cases) {
        context_.is64BitWindows = c.is64;
        context_.osName = c.os;
        Lines ids;
        for (const Action& action : Build(test::FixturePath(L"filters.ini"))) {
            if (action.type == kActionInstallPackage) ids.push_back(action.id);
        }
        EXPECT_EQ(ids, c.ids) << "64-bit:" << c.is64 << " os:" << WideToUtf8(c.os);
    }
}

// With the selection applied, the already-listed Orva Video keeps only its install action and the
// other products are left out, while the runtime stays. ignoreSelection brings every product back
// with both of its actions.
TEST_F(IniPlan, DeselectionAndExclusion) {
    selection_.deselectedNames = {L"Orva Editor"};
    selection_.deselectedUninstallIds = {L"Orva Video"};
    Action listed = MakeAction(kActionInstallPackage);
    listed.install_data.DisplayName = L"Orva Video";
    listed.install_data.uninstallId = L"Orva Video";
    selection_.products = {listed};
    selection_.AddExcludedApp(L"Burn");

    EXPECT_EQ(Plan(L"selection.ini"),
              (Lines{L"8 vc vc.exe", L"12 vc vc.exe", L"13 video Video.zip", L"14"}));

    selection_.ignoreSelection = true;
    EXPECT_EQ(Plan(L"selection.ini"),
              (Lines{L"8 vc vc.exe", L"12 vc vc.exe", L"9 video Video.zip", L"13 video Video.zip",
                     L"9 codecs Codecs.zip", L"13 codecs Codecs.zip", L"9 editor Editor.msi", L"13 editor Editor.msi",
                     L"14"}));
}

// launchid is read as a 32-bit integer after leading blanks, ignoring trailing text. A value out
// of range, one without digits and an empty one each log an Error and set -1; when the key is
// absent the earlier 42 stays.
TEST_F(IniPlan, SetupValues) {
    const struct {
        std::string lines;
        std::int32_t launchId;
        const wchar_t* error;
    } cases[] = {
        {"launchid=12", 12, nullptr},
        {"launchid=  -7 apps", -7, nullptr},
        {"launchid=2147483647", 2147483647, nullptr},
        {"launchid=-2147483648", -2147483647 - 1, nullptr},
        {"launchid=2147483648", -1, L"Cannot parse lauchid: 2147483648"},
        {"launchid=hub", -1, L"Cannot parse lauchid: hub"},
        {"launchid=", -1, L"Cannot parse lauchid: "},
        {"productionname=x", 42, nullptr},  // absent: the value stays
    };
    for (const auto& c : cases) {
        setup_ = SetupValues();
        // 42 marks the value before the build, so the case without a launchid key can show it is
        // left alone.
        setup_.launchId = 42;
        test::LogCapture log;
        // A setup section, then another section and no actions, so the plan is 14 alone.
        const std::wstring path = Write(L"setup.ini", "[setup]\r\n" + c.lines + "\r\n[other]\r\n");
        EXPECT_EQ(test::Summaries(Build(path)), (Lines{L"14"})) << c.lines;
        EXPECT_EQ(setup_.launchId, c.launchId) << c.lines;
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Has(L"Error", c.error)) << c.lines;
        }
    }
}

// An absolute installfolder replaces the folder, while a relative one is joined onto it, even with
// a leading backslash. Slashes become backslashes, and without the key the current folder is only
// normalised.
TEST_F(IniPlan, InstallFolder) {
    const struct {
        const char* value;  // null: no "installfolder" key
        const wchar_t* before;
        const wchar_t* after;
    } cases[] = {
        {"C:\\Suite/Apps", L"C:\\Program Files\\Orva", L"C:\\Suite\\Apps"},
        {"Example", L"C:\\Program Files\\Orva", L"C:\\Program Files\\Orva\\Example"},
        {"\\Example/Sub", L"D:\\Apps", L"D:\\Apps\\Example\\Sub"},
        {nullptr, L"D:/Apps/Orva", L"D:\\Apps\\Orva"},
    };
    for (const auto& c : cases) {
        setup_ = SetupValues();
        installFolder_ = c.before;
        const std::string line = c.value == nullptr ? "productionname=x" : std::string("installfolder=") + c.value;
        const std::wstring path = Write(L"folder.ini", "[setup]\r\n" + line + "\r\n[other]\r\n");
        Build(path);
        EXPECT_EQ(installFolder_, c.after) << (c.value ? c.value : "no key");
    }
}

// The settings dialog parses the file before the installation parses it again: the relative
// folder is joined once. A folder chosen between the parses is the new base.
TEST_F(IniPlan, RepeatedParsesJoinTheFolderOnce) {
    // Two builds in a row must not give Example\Example.
    Build(test::FixturePath(L"example.ini"));
    Build(test::FixturePath(L"example.ini"));
    EXPECT_EQ(installFolder_, L"C:\\Program Files\\Orva\\Example");

    installFolder_ = kDefaultFolder;  // the installation takes the folder from the welcome page again
    Build(test::FixturePath(L"example.ini"));
    EXPECT_EQ(installFolder_, L"C:\\Program Files\\Orva\\Example");

    installFolder_ = L"D:\\Chosen";
    Build(test::FixturePath(L"example.ini"));
    // This second build starts from D:\Chosen\Example and must keep it unchanged.
    Build(test::FixturePath(L"example.ini"));
    EXPECT_EQ(installFolder_, L"D:\\Chosen\\Example");
}

std::string ReadFixture(const wchar_t* name) { return test::ReadBytes(test::FixturePath(name)); }

// Writes the text as UTF-16 little-endian after the FF FE byte-order mark, two bytes per character
// with the low byte first; L"A" becomes FF FE 41 00.
std::string Utf16WithBom(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

TEST_F(IniPlan, Utf16WithByteOrderMark) {
    // The plan of the fixture as stored, used as the reference.
    const Lines ansi = Plan(L"example.ini");
    std::wstring text = Utf8ToWide(ReadFixture(L"example.ini"));
    const std::wstring from = L"displayname=Orva Editor";
    text.replace(text.find(from), from.size(), L"displayname=Orva \x00C9" L"diteur \x2122");
    // The UTF-16 copy must plan the same as the original and read the non-ASCII display name
    // intact.
    const ActionList actions = Build(Write(L"utf16.ini", Utf16WithBom(text)));
    EXPECT_EQ(test::Summaries(actions), ansi);
    ASSERT_EQ(actions.size(), 11u);
    EXPECT_EQ(actions[9].install_data.DisplayName, L"Orva \x00C9" L"diteur \x2122");
}

// Editors and web services write UTF-8 without a byte-order mark; the profile functions alone
// would read it as ANSI and install under "Orva MÃ¼sik StÃ¼dio". Bytes that are not valid UTF-8
// stay ANSI text as before.
TEST_F(IniPlan, EncodingsWithoutByteOrderMark) {
    std::string example = ReadFixture(L"example.ini");
    const std::string from = "displayname=Orva Editor";
    // Byte offset of the editor's display name, which every case replaces.
    const size_t at = example.find(from);
    const struct {
        const char* name;
        std::string displayName;
        std::wstring expected;
    } cases[] = {
        {"UTF-8", "Orva M\xC3\xBCsik St\xC3\xBC" "dio \xE2\x84\xA2", L"Orva M\x00FCsik St\x00FC" L"dio \x2122"},
        {"ANSI (not valid UTF-8)", "Orva M\xFCsik", L"Orva M\x00FCsik"},
        {"ASCII", "Orva Editor", L"Orva Editor"},
    };
    for (const auto& c : cases) {
        std::string text = example;
        text.replace(at, from.size(), "displayname=" + c.displayName);
        const ActionList actions = Build(Write(L"encoded.ini", text));
        // Every encoding must still give the full plan of eleven actions, with actions[9] being
        // the editor install.
        ASSERT_EQ(actions.size(), 11u) << c.name;
        EXPECT_EQ(actions[9].install_data.DisplayName, c.expected) << c.name;
    }
    // The UTF-16 copy read in between is gone with the reader.
    WIN32_FIND_DATAW found = {};
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    // Any file matching ini*.tmp in the temp folder fails the test, and found.cFileName names it.
    UniqueFind search(::FindFirstFileW((std::wstring(temp) + L"ini*.tmp").c_str(), &found));
    EXPECT_FALSE(search.valid()) << "left behind: " << WideToUtf8(found.cFileName);
}

TEST_F(IniPlan, BadFilesNeverCrash) {
    // A fixed seed gives the same 64 KiB of random bytes on every run, so a failure can be
    // reproduced.
    std::mt19937 random(20260101);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(random() & 0xFF);

    const std::string example = ReadFixture(L"example.ini");
    // example.ini cut just before the editor's url line, so the second action section lacks its
    // remaining keys.
    const std::string cutInProduct = example.substr(0, example.find("url=https://download.example.invalid/ExampleEd"));
    // Each form must refuse the whole file. UTF-16 bytes without their mark are read as a file
    // with no setup section.
    const struct {
        const char* name;
        std::string bytes;
        const wchar_t* error;
    } cases[] = {
        {"empty", "", L"essencial elements setup missing"},
        {"binary garbage", garbage, L"essencial elements setup missing"},
        {"garbage after a setup section", "[setup]\r\n" + garbage + "\r\n[action1]\r\n" + garbage,
         L"parse ini item :action1 error"},
        {"cut in the middle of a product", cutInProduct, L"parse ini item :action2 error"},
        {"UTF-16 without byte-order mark", Utf16WithBom(Utf8ToWide(example)).substr(2),
         L"essencial elements setup missing"},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        const std::wstring path = Write(L"bad.ini", c.bytes);
        EXPECT_EQ(test::Summaries(Build(path)), kConfigurationError) << c.name;
        // Only the expected Error is looked for; other Error lines may come with it.
        EXPECT_NE(log.Text().find(std::wstring(L" Error ") + c.error), std::wstring::npos) << c.name;
    }
}

// Sections and the list of names are read whole, however long: a cut would drop the last lines,
// which may be the "md5" and "size" that verify the package. Beyond the reader's limit the file is
// refused instead of being planned from a part.
TEST_F(IniPlan, LongSectionsAreReadWhole) {
    // One action section whose 200 shortcut keys push md5 and size to its very end.
    std::string text = "[setup]\r\n[action1]\r\nid=long\r\nfilename=Long.zip\r\nurl=https://h/Long.zip\r\n"
                       "uninstallid=L\r\ndisplayname=L\r\nmainfile=l.exe\r\nshortcut=yes\r\n";
    for (int i = 0; i < 200; ++i) {
        // The first key is shortcutnameandpath and the rest are shortcutnameandpath1 to
        // shortcutnameandpath199, 200 shortcuts in all.
        text += (i == 0 ? std::string("shortcutnameandpath") : "shortcutnameandpath" + std::to_string(i)) +
                "=Shortcut" + std::to_string(i) + ",bin\\app.exe\r\n";
    }
    text += "md5=0123456789abcdef0123456789abcdef\r\nsize=4096\r\n";
    // Enough other sections that their names overflow the first read of the name list. They are
    // no actions (no "action" in the name), so the rules of action sections leave them alone.
    for (int i = 2; i < 400; ++i) {
        text += "[notes_with_a_rather_long_section_name_" + std::to_string(i) + "]\r\nid=x\r\n";
    }
    test::LogCapture log;
    const ActionList actions = Build(Write(L"long.ini", text));
    ASSERT_EQ(test::Summaries(actions), (Lines{L"9 long Long.zip", L"13 long Long.zip", L"14"}));
    // All 200 shortcut keys are read, and the md5 and size after them still reach the download
    // action.
    EXPECT_EQ(actions[1].install_data.Shortcuts.size(), 200u);
    EXPECT_EQ(actions[0].download_data.Md5, L"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(actions[0].download_data.ByteSize, 4096u);
    EXPECT_EQ(log.Count(L" Error "), 0u);
}

TEST_F(IniPlan, SectionBeyondTheReadLimitRefusesTheFile) {
    std::string text = "[setup]\r\n[action1]\r\nid=big\r\nfilename=Big.zip\r\nurl=https://h/Big.zip\r\n"
                       "uninstallid=B\r\ndisplayname=B\r\nmainfile=b.exe\r\n";
    // The profile functions hand a section over as "key=value\0" lines: the limit counts those
    // characters, one fewer per line than the file's "\r\n".
    const std::string filler(200, 'x');
    // Each line is note, its number, = and 200 x's, so the first line counts 207 with its NUL. The
    // loop stops once the count passes kReadLimit by more than 4096, which puts the section well
    // past the limit.
    size_t sectionCharacters = 0;
    for (size_t i = 0; sectionCharacters <= IniFile::kReadLimit + 4096; ++i) {
        const std::string line = "note" + std::to_string(i) + "=" + filler;
        text += line + "\r\n";
        sectionCharacters += line.size() + 1;
    }
    // The md5 key lies beyond the limit, where a cut read would lose it.
    text += "md5=0123456789abcdef0123456789abcdef\r\n";
    test::LogCapture log;
    EXPECT_EQ(test::Summaries(Build(Write(L"huge.ini", text))), kConfigurationError);
    // The refusal names the section and its limit and leaves only the configuration error in the
    // plan.
    EXPECT_TRUE(log.Has(L"Error", L"ini section action1 exceeds 1048576 characters, configuration refused"));
}

}  // namespace
}  // namespace orva
