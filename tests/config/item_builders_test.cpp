/*
 * Tests the builders that turn one INI item map into a list of actions. DecideItemLocation chooses
 * between a local file and a download into the work folder. GetPreRequestActon, GetMSIAction and
 * GetUnzipAction each emit a download action followed by an install action, or drop either
 * according to the item's keys and the PlanContext. The fixture gives each test fresh local and
 * work folders, a fixed log path, 64-bit Windows 10 and a ProductSelection that the context points
 * to, so tests change selection or context fields before calling a builder.
 */
#include "config/item_builders.h"

#include <gtest/gtest.h>

#include "config_test_support.h"

namespace orva {
namespace {

// A fixed path, so that the expected MSI command lines can be built from it.
constexpr wchar_t kIsmLog[] = L"C:\\logs\\run_ISM.Log";

class ItemBuilders : public ::testing::Test {
protected:
    ItemBuilders() : folder_(L"items") {
        N_CreateFolder(folder_ / L"local");
        N_CreateFolder(folder_ / L"work");
        context_.localConfigFolder = folder_ / L"local";
        context_.workFolder = folder_ / L"work";
        context_.ismLogPath = kIsmLog;
        context_.is64BitWindows = true;
        context_.osName = L"10";
        // The context holds only a pointer to selection_, so a test's later changes to selection_
        // reach the builders without touching context_.
        context_.selection = &selection_;
    }

    std::wstring Work(const std::wstring& name) const { return PathJoin(context_.workFolder, name); }

    test::ScratchFolder folder_;
    ProductSelection selection_;
    PlanContext context_;
};

// Base prerequisite item: each extra entry overrides a base key or adds a new one, so
// {displayname, ""} empties the display name.
ItemMap Runtime(ItemMap extra = {}) {
    ItemMap item = {{L"filename", L"vc_redist.x86.exe"},
                    {L"url", L"https://download.example.invalid/vc_redist.x86.exe"},
                    {L"parameter", L"/install /quiet"},
                    {L"displayname", L"VC Runtime"},
                    {L"minversion", L"14.0"}};
    for (auto& pair : extra) item[pair.first] = pair.second;
    return item;
}

// Base package item whose uninstall id and display name are both Orva Video, the uninstall id that
// SelectionAndExclusion deselects.
ItemMap Package(const wchar_t* fileName, ItemMap extra = {}) {
    ItemMap item = {{L"filename", fileName},
                    {L"url", std::wstring(L"https://download.example.invalid/") + fileName},
                    {L"uninstallid", L"Orva Video"},
                    {L"displayname", L"Orva Video"},
                    {L"mainfile", L"bin\\Video.exe"}};
    for (auto& pair : extra) item[pair.first] = pair.second;
    return item;
}

TEST_F(ItemBuilders, LocationDecision) {
    const std::wstring packageFolder = folder_ / L"packages";
    N_CreateFolder(packageFolder);
    test::WriteBytes(PathJoin(packageFolder, L"Video.zip"), "zip");
    test::WriteBytes(PathJoin(context_.localConfigFolder, L"Local.zip"), "zip");

    // A URL starting with http in any letter case means a download into the work folder under the
    // item's file name, unless the local config folder already holds that file. A local URL is
    // used in place only when it names an existing file, so a missing path or a folder falls back
    // to a download.
    const struct {
        const char* name;
        std::wstring fileName;
        std::wstring url;
        bool download;
        std::wstring filePath;
    } cases[] = {
        {"remote", L"Video.zip", L"https://host/Video.zip", true, Work(L"Video.zip")},
        {"remote, letter case of http ignored", L"Video.zip", L"HTTP://host/Video.zip", true, Work(L"Video.zip")},
        {"remote with a copy in the local folder", L"Local.zip", L"https://host/Local.zip", false,
         PathJoin(context_.localConfigFolder, L"Local.zip")},
        {"existing local file", L"Video.zip", PathJoin(packageFolder, L"Video.zip"), false,
         PathJoin(packageFolder, L"Video.zip")},
        {"local path that does not exist", L"Video.zip", PathJoin(packageFolder, L"Missing.zip"), true,
         Work(L"Video.zip")},
        {"a folder is no file", L"Video.zip", packageFolder, true, Work(L"Video.zip")},
    };
    for (const auto& c : cases) {
        const ItemMap item = {{L"filename", c.fileName}, {L"url", c.url}};
        const ItemLocation location = DecideItemLocation(item, context_);
        EXPECT_EQ(location.download, c.download) << c.name;
        EXPECT_EQ(location.filePath, c.filePath) << c.name;

        // Every builder follows the decision: a download action exactly when one is needed.
        for (const ActionList& actions : {GetPreRequestActon(item, L"", false, context_),
                                          GetMSIAction(item, context_), GetUnzipAction(item, context_)}) {
            // With a download the list is download then install, so the install action is always
            // back() and its FilePath and Downloaded follow the location decision.
            ASSERT_EQ(actions.size(), c.download ? 2u : 1u) << c.name;
            EXPECT_EQ(actions.back().install_data.FilePath, c.filePath) << c.name;
            EXPECT_EQ(actions.back().install_data.Downloaded, c.download) << c.name;
        }
    }
}

TEST_F(ItemBuilders, PrerequisiteActions) {
    test::LogCapture log;
    const ActionList actions =
        GetPreRequestActon(Runtime({{L"id", L"vc86"},
                                    {L"uninstallid", L"vcredist"},
                                    {L"md5", L"00112233445566778899aabbccddeeff"},
                                    {L"size", L"14000000"},
                                    {L"systemcomponents", L"yes"},
                                    {L"orvacomponents", L"Yes"},
                                    {L"isPrerequisite", L"yes"}}),
                           L"/q /repair /norestart", true, context_);
    // Summaries gives one string per action, ending in the id and file name, so both actions here
    // carry the item's id.
    ASSERT_EQ(test::Summaries(actions),
              (std::vector<std::wstring>{L"8 vc86 vc_redist.x86.exe", L"12 vc86 vc_redist.x86.exe"}));

    const Action& download = actions[0];
    EXPECT_EQ(download.download_data.URL, L"https://download.example.invalid/vc_redist.x86.exe");
    EXPECT_EQ(download.download_data.DisplayName, L"VC Runtime");
    EXPECT_EQ(download.download_data.ByteSize, 14000000u);
    EXPECT_EQ(download.download_data.Md5, L"00112233445566778899aabbccddeeff");
    // A prerequisite carries no update type, unlike the setup type that MSI and zip items get.
    EXPECT_TRUE(download.download_data.UpdateType.empty());
    EXPECT_TRUE(download.download_data.SystemComponent);
    // orvacomponents is Yes with a capital letter, and the comparison is case-sensitive, while
    // systemcomponents yes is accepted.
    EXPECT_FALSE(download.download_data.OrvaComponent) << "only the exact text yes counts";

    const Action& install = actions[1];
    const InstallData& data = install.install_data;
    EXPECT_EQ(data.InstallType, kInstallTypePrerequisite);
    EXPECT_TRUE(data.UpdateType.empty());
    EXPECT_EQ(data.FilePath, Work(L"vc_redist.x86.exe"));
    EXPECT_EQ(data.CommandLineParameter, L"/install /quiet");
    // The item has no exit-code key, so this map is filled in by the builder itself.
    EXPECT_EQ(data.ExitCodes, (std::map<std::int32_t, std::int32_t>{{3010, 1}, {1641, 1}}));
    EXPECT_EQ(data.ProgressTimerMs, 1000);
    // RepairParameter and Satisfied come from the second and fourth arguments of
    // GetPreRequestActon, not from the item.
    EXPECT_EQ(data.RepairParameter, L"/q /repair /norestart");
    EXPECT_EQ(data.Md5, L"00112233445566778899aabbccddeeff");
    EXPECT_TRUE(data.IsPrerequisite);
    EXPECT_TRUE(data.Downloaded);
    EXPECT_TRUE(install.Satisfied);
    EXPECT_TRUE(install.SystemComponent);

    // Log texts are matched exactly, including the trailing space and CRLF.
    EXPECT_TRUE(log.Has(L"Debug", L"Download GetPreRequestActon file:VC Runtime MD5:00112233445566778899aabbccddeeff \r\n"));
    EXPECT_TRUE(log.Has(L"Debug", L"Download GetPreRequestActon file:VC Runtime size:14000000 \r\n"));
    EXPECT_TRUE(log.Has(L"Debug", L"Download GetPreRequestActon install_data md5:00112233445566778899aabbccddeeff \r\n"));
}

TEST_F(ItemBuilders, PrerequisiteIdAndSize) {
    // id feeds only the download action, while the install action falls back to uninstallid. size
    // is parsed as an unsigned 32-bit number after leading spaces; plain text, a negative number
    // and 4294967296, one past the 32-bit maximum, all give 0.
    const struct {
        ItemMap extra;
        const wchar_t* downloadId;
        const wchar_t* installId;
        std::uint32_t size;
    } cases[] = {
        {{{L"id", L"a"}, {L"uninstallid", L"b"}}, L"a", L"a", 0},
        {{{L"uninstallid", L"b"}}, L"", L"b", 0},
        {{}, L"", L"", 0},
        {{{L"size", L"abc"}}, L"", L"", 0},
        {{{L"size", L" 77"}}, L"", L"", 77},
        {{{L"size", L"4294967295"}}, L"", L"", 4294967295u},
        {{{L"size", L"4294967296"}}, L"", L"", 0},
        {{{L"size", L"-5"}}, L"", L"", 0},
    };
    for (const auto& c : cases) {
        const ActionList actions = GetPreRequestActon(Runtime(c.extra), L"", false, context_);
        ASSERT_EQ(actions.size(), 2u);
        EXPECT_EQ(actions[0].id, c.downloadId);
        EXPECT_EQ(actions[1].id, c.installId);
        EXPECT_EQ(actions[0].download_data.ByteSize, c.size);
        // Satisfied follows the false fourth argument in every case.
        EXPECT_FALSE(actions[1].Satisfied);
    }
}

TEST_F(ItemBuilders, SetupProgramActions) {
    test::LogCapture log;
    // The MSI command line is a space, /log, the quoted ISM log path, a space and then the item's
    // parameter, so an item without a parameter still ends with that space.
    const struct {
        ItemMap extra;
        std::wstring commandLine;
    } cases[] = {
        {{{L"parameter", L"/qn"}}, std::wstring(L" /log \"") + kIsmLog + L"\" /qn"},
        {{}, std::wstring(L" /log \"") + kIsmLog + L"\" "},
    };
    for (const auto& c : cases) {
        const ActionList actions = GetMSIAction(Package(L"Editor.msi", c.extra), context_);
        ASSERT_EQ(actions.size(), 2u);
        EXPECT_EQ(actions[1].install_data.CommandLineParameter, c.commandLine);
    }

    const ActionList actions = GetMSIAction(Package(L"Editor.msi", {{L"id", L"editor"},
                                                                    {L"md5", L"ffee"},
                                                                    {L"size", L"2048"},
                                                                    {L"upgradecode", L"{1234}"},
                                                                    {L"installfolder", L"Orva/Editor"}}),
                                            context_);
    ASSERT_EQ(test::Summaries(actions),
              (std::vector<std::wstring>{L"9 editor Editor.msi", L"13 editor Editor.msi"}));
    EXPECT_EQ(actions[0].download_data.UpdateType, L"setup");
    EXPECT_EQ(actions[0].download_data.ByteSize, 2048u);
    EXPECT_EQ(actions[0].download_data.Md5, L"ffee");
    const InstallData& data = actions[1].install_data;
    EXPECT_EQ(data.UpdateType, L"setup");
    EXPECT_EQ(data.InstallType, kInstallTypeSetupProgram);
    EXPECT_EQ(data.Upgrade_code, L"{1234}");
    // Forward slashes in installfolder become backslashes, and checkVersionFile is taken from
    // mainfile.
    EXPECT_EQ(data.InstallFolder, L"Orva\\Editor");
    EXPECT_EQ(data.checkVersionFile, L"bin\\Video.exe");
    EXPECT_EQ(data.Md5, L"ffee");
    // MSI installs get no progress timer, against 1000 ms for prerequisites and 160 ms for zips.
    EXPECT_EQ(data.ProgressTimerMs, 0);
    EXPECT_TRUE(data.Downloaded);
    EXPECT_TRUE(log.Has(L"Debug", L"GetMSIAction download_data fileName:Editor.msi md5:ffee \r\n"));
    // The no md5 line comes from the two loop calls above, whose items carry no md5 key.
    EXPECT_TRUE(log.Has(L"Debug", L"GetMSIAction download_data fileName:Editor.msi no md5 \r\n"));
}

TEST_F(ItemBuilders, ZipArchitectureAndWindowsFilters) {
    // arch keeps a package only on matching Windows bitness, and is64BitOnly drops it on 32-bit
    // only when its value is exactly yes. unsupportedos is split at commas into untrimmed pieces,
    // each compared whole with osName, so 7, 8 yields " 8", which does not match 8, and empty
    // pieces match nothing.
    const struct {
        const char* name;
        bool is64;
        const wchar_t* os;
        ItemMap extra;
        bool kept;
    } cases[] = {
        {"x86 package on 64-bit", true, L"10", {{L"arch", L"x86"}}, false},
        {"x86 package on 32-bit", false, L"10", {{L"arch", L"x86"}}, true},
        {"x64 package on 32-bit", false, L"10", {{L"arch", L"x64"}}, false},
        {"x64 package on 64-bit", true, L"10", {{L"arch", L"x64"}}, true},
        {"64-bit only on 32-bit", false, L"10", {{L"is64BitOnly", L"yes"}}, false},
        {"64-bit only on 64-bit", true, L"10", {{L"is64BitOnly", L"yes"}}, true},
        {"is64BitOnly must be exactly yes", false, L"10", {{L"is64BitOnly", L"true"}}, true},
        {"Windows 8 excluded", true, L"8", {{L"unsupportedos", L"7,8"}}, false},
        {"pieces are not trimmed", true, L"8", {{L"unsupportedos", L"7, 8"}}, true},
        {"8.1 is not 8", true, L"8.1", {{L"unsupportedos", L"8"}}, true},
        {"8.1 excluded", true, L"8.1", {{L"unsupportedos", L"10,8.1"}}, false},
        {"empty list", true, L"10", {{L"unsupportedos", L""}}, true},
        {"empty piece", true, L"10", {{L"unsupportedos", L",,"}}, true},
    };
    test::LogCapture log;
    for (const auto& c : cases) {
        context_.is64BitWindows = c.is64;
        context_.osName = c.os;
        // A kept zip yields download and install actions; a filtered one yields none at all.
        EXPECT_EQ(GetUnzipAction(Package(L"Video.zip", c.extra), context_).size(), c.kept ? 2u : 0u) << c.name;
    }
    // Both logged lines come from cases in which the OS list excluded the package.
    EXPECT_TRUE(log.Has(L"Info", L"cur OS: 8, unsupported OS: 7,8"));
    EXPECT_TRUE(log.Has(L"Info", L"cur OS: 8.1, unsupported OS: 10,8.1"));
}

TEST_F(ItemBuilders, ZipPackageActions) {
    test::LogCapture log;
    const ActionList actions =
        GetUnzipAction(Package(L"Video.zip", {{L"id", L"video"},
                                              {L"md5", L"abcd"},
                                              {L"size", L"99"},
                                              {L"installfolder", L"Video/x64"},
                                              {L"checkversion", L"yes"},
                                              {L"subaction", L"yes"},
                                              {L"isPrerequisite", L"yes"},
                                              {L"version", L"1.2.3"},
                                              {L"parameter", L"-quiet"},
                                              {L"preexecfile", L"pre.exe"},
                                              {L"notuninstall", L"yes"},
                                              {L"systemcomponents", L"yes"},
                                              {L"orvacomponents", L"yes"}}),
                       context_);
    ASSERT_EQ(test::Summaries(actions), (std::vector<std::wstring>{L"9 video Video.zip", L"13 video Video.zip"}));
    EXPECT_TRUE(actions[0].download_data.SystemComponent && actions[0].download_data.OrvaComponent);
    EXPECT_EQ(actions[0].download_data.ByteSize, 99u);

    const Action& install = actions[1];
    const InstallData& data = install.install_data;
    EXPECT_EQ(data.UpdateType, L"setup");
    EXPECT_EQ(data.InstallType, kInstallTypeZip);
    EXPECT_EQ(data.ProgressTimerMs, 160);
    EXPECT_EQ(data.FilePath, Work(L"Video.zip"));
    EXPECT_EQ(data.uninstallId, L"Orva Video");
    EXPECT_EQ(data.InstallFolder, L"Video\\x64");
    EXPECT_EQ(data.checkVersionFile, L"bin\\Video.exe");
    EXPECT_EQ(data.version, L"1.2.3");
    EXPECT_EQ(data.CommandLineParameter, L"-quiet");
    EXPECT_EQ(data.preexecfile, L"pre.exe");
    EXPECT_EQ(data.Md5, L"abcd");
    EXPECT_TRUE(data.CheckVersion);
    // subaction yes makes the package a part instead of the main product, and notuninstall yes
    // turns off uninstall registration. The plain package below shows both defaults.
    EXPECT_FALSE(data.MainProduct);
    EXPECT_TRUE(data.IsPrerequisite);
    EXPECT_FALSE(data.RegisterUninstall);
    EXPECT_TRUE(data.Downloaded);
    EXPECT_TRUE(install.SystemComponent && install.OrvaComponent);
    EXPECT_FALSE(install.Satisfied);

    const ActionList plain = GetUnzipAction(Package(L"Video.zip"), context_);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_TRUE(plain[1].install_data.MainProduct);
    EXPECT_TRUE(plain[1].install_data.RegisterUninstall);
    EXPECT_FALSE(plain[1].install_data.CheckVersion);

    // The pending line logs the item's URL, while the add line logs the work-folder path the file
    // is downloaded to.
    EXPECT_TRUE(log.Has(L"Debug", L"Pending unzip action file path :https://download.example.invalid/Video.zip "));
    EXPECT_TRUE(log.Has(L"Debug", L"GetUnzipAction download_data fileName:Video.zip md5:abcd \r\n"));
    EXPECT_TRUE(log.Has(L"Debug", L"Add download action :" + Work(L"Video.zip") + L" "));
}

TEST_F(ItemBuilders, ZipShortcuts) {
    using Names = std::map<std::wstring, std::wstring>;
    using Texts = std::vector<std::wstring>;
    // desktop is set when the shortcut value contains yes anywhere, and options are its
    // comma-separated pieces only in that case. desktopShortcutsForAll adds the default shortcut
    // without setting desktop, and noshortcut empties the shortcut map while leaving desktop set.
    const struct {
        const char* name;
        ItemMap extra;
        bool forAll;
        bool desktop;
        Texts options;
        // Named shortcuts are read from shortcutnameandpath, then 1, 2 and so on until a key is
        // missing, so 3 after a missing 2 is never read and a list starting at 1 is ignored. A
        // value without a comma targets mainfile, a later equal name replaces the earlier target,
        // an empty name is dropped, and an empty displayname names the default shortcut after
        // uninstallid.
        Names shortcuts;
        // URL shortcut values are kept whole as name,url text, and an empty value is skipped
        // without ending the numbered scan.
        Texts urls;
    } cases[] = {
        {"no shortcut keys", {}, false, false, {}, {}, {}},
        {"desktop shortcut named after the product", {{L"shortcut", L"yes"}}, false, true, {}, {{L"Orva Video", L"bin\\Video.exe"}}, {}},
        {"options when the value has a comma", {{L"shortcut", L"yes,desktop"}}, false, true, {L"yes", L"desktop"},
         {{L"Orva Video", L"bin\\Video.exe"}}, {}},
        {"yes anywhere counts", {{L"shortcut", L"noyes"}}, false, true, {}, {{L"Orva Video", L"bin\\Video.exe"}}, {}},
        {"a comma without yes gives no options", {{L"shortcut", L"no,desktop"}}, false, false, {}, {}, {}},
        {"for all applications", {}, true, false, {}, {{L"Orva Video", L"bin\\Video.exe"}}, {}},
        {"noshortcut wins", {{L"shortcut", L"yes"}, {L"noshortcut", L"yes"}}, true, true, {}, {}, {}},
        {"named shortcuts, numbered",
         {{L"shortcut", L"yes"},
          {L"shortcutnameandpath", L"Editor,bin\\editor.exe"},
          {L"shortcutnameandpath1", L"Player"},
          {L"shortcutnameandpath3", L"Skipped"}},
         false, true, {}, {{L"Editor", L"bin\\editor.exe"}, {L"Player", L"bin\\Video.exe"}}, {}},
        {"numbering starts with the plain key", {{L"shortcut", L"yes"}, {L"shortcutnameandpath1", L"Player"}}, false,
         true, {}, {{L"Orva Video", L"bin\\Video.exe"}}, {}},
        {"a later equal name replaces the target",
         {{L"shortcut", L"yes"}, {L"shortcutnameandpath", L"A,one.exe"}, {L"shortcutnameandpath1", L"A,two.exe"}},
         false, true, {}, {{L"A", L"two.exe"}}, {}},
        {"a shortcut without a name is left out",
         {{L"shortcut", L"yes"}, {L"shortcutnameandpath", L",one.exe"}}, false, true, {},
         {{L"Orva Video", L"bin\\Video.exe"}}, {}},
        {"no display name: named after the uninstall id",
         {{L"shortcut", L"yes"}, {L"displayname", L""}, {L"uninstallid", L"video-id"}}, false, true, {},
         {{L"video-id", L"bin\\Video.exe"}}, {}},
        {"url shortcuts, empty values dropped",
         {{L"urlshortcutnameandpath", L"Help,https://help"}, {L"urlshortcutnameandpath1", L""},
          {L"urlshortcutnameandpath2", L"Shop,https://shop"}},
         false, false, {}, {}, {L"Help,https://help", L"Shop,https://shop"}},
    };
    for (const auto& c : cases) {
        context_.desktopShortcutsForAll = c.forAll;
        const ActionList actions = GetUnzipAction(Package(L"Video.zip", c.extra), context_);
        ASSERT_EQ(actions.size(), 2u) << c.name;
        const InstallData& data = actions[1].install_data;
        EXPECT_EQ(data.DesktopShortcut, c.desktop) << c.name;
        EXPECT_EQ(data.ShortcutOptions, c.options) << c.name;
        EXPECT_EQ(data.Shortcuts, c.shortcuts) << c.name;
        EXPECT_EQ(data.UrlShortcuts, c.urls) << c.name;
        // HasUrlShortcut is true exactly when at least one URL shortcut was kept.
        EXPECT_EQ(data.HasUrlShortcut, !c.urls.empty()) << c.name;
    }
}

TEST_F(ItemBuilders, StartMenuKeysOnlyWithStartMenu) {
    const ItemMap keys = {{L"startmenufolder", L"Orva"}, {L"appusermid", L"Orva.Video"}, {L"activatorid", L"{AB}"}};
    ItemMap with = keys;
    with[L"startmenu"] = L"yes";
    // startmenu yes alone adds the default shortcut, and only then are startmenufolder, appusermid
    // and activatorid copied; without it they all stay empty.
    const ActionList on = GetUnzipAction(Package(L"Video.zip", with), context_);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_TRUE(on[1].install_data.StartMenuShortcut);
    EXPECT_EQ(on[1].install_data.StartMenuFolder, L"Orva");
    EXPECT_EQ(on[1].install_data.AppUserModelId, L"Orva.Video");
    EXPECT_EQ(on[1].install_data.ActivatorId, L"{AB}");
    EXPECT_EQ(on[1].install_data.Shortcuts, (std::map<std::wstring, std::wstring>{{L"Orva Video", L"bin\\Video.exe"}}));

    const ActionList off = GetUnzipAction(Package(L"Video.zip", keys), context_);
    ASSERT_EQ(off.size(), 2u);
    EXPECT_FALSE(off[1].install_data.StartMenuShortcut);
    EXPECT_TRUE(off[1].install_data.StartMenuFolder.empty());
    EXPECT_TRUE(off[1].install_data.AppUserModelId.empty());
    EXPECT_TRUE(off[1].install_data.Shortcuts.empty());
}

// Deselecting a product by its uninstall id drops its parts and every download of that display
// name, but not the install action of a main zip package; prerequisites are never deselected.
TEST_F(ItemBuilders, SelectionAndExclusion) {
    // Deselection applies to whole items: the editor matches by display name, while VideoTools.msi
    // and the main zip match by the uninstall id that Package gives them.
    selection_.deselectedNames = {L"Orva Editor"};
    selection_.deselectedUninstallIds = {L"Orva Video"};
    Action listed = MakeAction(kActionInstallPackage);
    listed.install_data.DisplayName = L"Orva Video";
    listed.install_data.uninstallId = L"Orva Video";
    selection_.products = {listed};
    // The log shows the exclusion check using the normalized name orvaburn, and both Burn items
    // are dropped.
    selection_.AddExcludedApp(L"burn");

    const ItemMap mainZip = Package(L"Video.zip", {{L"id", L"v"}});
    const ItemMap partZip = Package(L"VideoCodecs.zip", {{L"id", L"c"}, {L"subaction", L"yes"}});
    const ItemMap editor = Package(L"Editor.msi", {{L"id", L"e"}, {L"displayname", L"Orva Editor"}});
    const ItemMap video = Package(L"VideoTools.msi", {{L"id", L"t"}});
    const ItemMap burnZip = Package(L"Burn.zip", {{L"id", L"b"}, {L"displayname", L"Orva Burn"}});
    const ItemMap burnMsi = Package(L"OrvaBurnSetup.msi", {{L"id", L"bm"}, {L"displayname", L"Orva Burn"}});
    const ItemMap runtime = Runtime({{L"id", L"vc"}, {L"displayname", L"Orva Editor"}});

    using Lines = std::vector<std::wstring>;
    test::LogCapture log;
    // Only the install action of the main zip survives; its download action is dropped with the
    // rest of the product.
    EXPECT_EQ(test::Summaries(GetUnzipAction(mainZip, context_)), (Lines{L"13 v Video.zip"}));
    // A part zip is dropped whole, its download included.
    EXPECT_EQ(test::Summaries(GetUnzipAction(partZip, context_)), Lines{});
    EXPECT_EQ(test::Summaries(GetMSIAction(editor, context_)), Lines{});
    EXPECT_EQ(test::Summaries(GetMSIAction(video, context_)), Lines{});
    EXPECT_EQ(test::Summaries(GetUnzipAction(burnZip, context_)), Lines{});
    EXPECT_EQ(test::Summaries(GetMSIAction(burnMsi, context_)), Lines{});
    // The runtime shares the deselected display name Orva Editor, yet it keeps both actions.
    EXPECT_EQ(test::Summaries(GetPreRequestActon(runtime, L"", false, context_)),
              (Lines{L"8 vc vc_redist.x86.exe", L"12 vc vc_redist.x86.exe"}));
    EXPECT_TRUE(log.Has(L"Info", L"Exclude App: orvaburn"));

    // The install action of a main zip package keeps pointing at the work folder.
    const ActionList kept = GetUnzipAction(mainZip, context_);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].install_data.FilePath, Work(L"Video.zip"));
    // Downloaded stays true although no download action was produced for this item.
    EXPECT_TRUE(kept[0].install_data.Downloaded);

    // While the settings dialog lists the products, nothing is left out but the exclusion list.
    selection_.ignoreSelection = true;
    EXPECT_EQ(GetUnzipAction(partZip, context_).size(), 2u);
    EXPECT_EQ(GetMSIAction(editor, context_).size(), 2u);
    EXPECT_EQ(GetMSIAction(burnMsi, context_).size(), 0u);
}

}  // namespace
}  // namespace orva
