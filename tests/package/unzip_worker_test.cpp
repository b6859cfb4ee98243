/*
 * Drives the zip-package install worker in a sandbox and checks its outcomes: failures that end
 * the install without touching anything beside the install folder, the outcome message posted by
 * the thread procedure, shortcut creation and removal, files deeper than MAX_PATH, the 7-Zip
 * fallback, and cleanup after an extraction that breaks off. Each test builds a
 * test::WorkerSandbox for kProductId, makes an Action with test::ZipAction and runs
 * InstallZipPackage. Results are read from the returned WorkerResult, the captured log, the file
 * system and the product's registered install location, and UninstallProduct is then run where
 * removal is checked.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/main_dlg_messages.h"
#include "install_worker_fixture.h"
#include "support/log_capture.h"
#include "package/install_worker.h"
#include "package/product_shortcuts.h"
#include "package/sevenzip_extract.h"
#include "package/shortcuts.h"
#include "base/text_utils.h"
#include "test_archives.h"

namespace orva {
namespace {

// Given to every sandbox and ZipAction, so the registration queries in these tests look up this
// product.
const wchar_t kProductId[] = L"Orva Worker Unzip Test";

// Compares against each entry of the error summary as a whole, not as a substring.
bool HasError(const std::wstring& text) {
    const std::vector<std::wstring> texts = Errors().Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Every case expects status 0 with the failure carried in result, plus a given log line and
// optionally an error-summary entry.
TEST(InstallZipPackage, FailuresEndTheInstallation) {
    test::WorkerSandbox sandbox({kProductId});
    const struct {
        const char* name;
        std::wstring package;
        const wchar_t* displayName;
        int result;
        std::wstring logLine;
        const wchar_t* errorText;  // added to the error summary; null: none
    } cases[] = {
        {"missing package", sandbox.packages() / L"missing.zip", L"P", -1, L"zip file not found", nullptr},
        {"neither extractor reads it", sandbox.packages().Write(L"broken.zip", "no archive at all"), L"P",
         kSevenZipNotAnArchive, L"7zip unzip Failed, ErrorCode=70004", L"Unzip failed"},
        {"neither extractor lists it", sandbox.packages() / L"broken.zip", L"P", kSevenZipNotAnArchive,
         L"unzip Failed when get top level folders, ErrorCode=-1, File:" + sandbox.packages() / L"broken.zip" +
             L", Size:17",
         L"Unzip failed"},
        {"display name leading out of the install folder",
         sandbox.Package(L"single.zip", test::SingleTopFolder()), L"..", -1, L"unsafe install folder name: ..",
         L"Create folder failed"},
    };
    // The table is built before the loop, so broken.zip is already written when the third row
    // reuses it; both rows read the same 17-byte file, which is the "Size:17" expected in the log.
    for (const auto& c : cases) {
        // Clears the summary so that HasError only sees what this case added.
        Errors().Clear();
        // The install folder is "Inner"; keep.txt beside it goes when a location leaves it.
        const std::wstring inner = sandbox / L"Inner";
        // The folder is created again for each case, in case a failed run removed it.
        N_CreateFolder(inner);
        test::WriteAllBytes(sandbox / L"keep.txt", "keep");
        test::LogCapture log;
        const WorkerResult result =
            InstallZipPackage({test::ZipAction(c.package, c.displayName, kProductId), inner, 0, {}});
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(result.result, c.result) << c.name;
        EXPECT_TRUE(log.Text().find(c.logLine) != std::wstring::npos) << c.name;
        if (c.errorText != nullptr) {
            EXPECT_TRUE(HasError(c.errorText)) << c.name;
        }
        // Guards the ".." display-name case above all: no cleanup may reach the sandbox root.
        EXPECT_TRUE(FileExists(sandbox / L"keep.txt")) << c.name;
        // A failed install must not leave a registered location behind.
        EXPECT_EQ(GetInstallLocation(kProductId), L"") << c.name;
    }
}

TEST(UnzipThreadProc, PostsTheOutcomeToTheWindow) {
    test::WorkerSandbox sandbox({kProductId});
    auto* start = new WorkerStart;  // no window: the message goes to this thread's queue
    start->doneMessage = WM_INSTALL_COMPLETE;
    start->input.action = test::ZipAction(sandbox.packages() / L"missing.zip", L"P", kProductId);
    start->input.installFolder = sandbox.installFolder();
    test::LogCapture log;
    // Calling the procedure directly, rather than on a new thread, makes its post land in this
    // thread's queue; it returns 0 even though the install fails.
    EXPECT_EQ(UnzipThreadProc(start), 0u);
    MSG msg = {};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_INSTALL_COMPLETE, WM_INSTALL_COMPLETE, PM_REMOVE));
    // wParam carries status 0 and lParam the -1 that the missing-package case also expects.
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.lParam, -1);
    EXPECT_TRUE(log.Has(L"Debug", L"UnzipThreadProc Enter"));
    EXPECT_TRUE(log.Has(L"Debug", L"UnzipThreadProc Leave"));
}

// Links find their targets below the package's top folder; the internet shortcut's icon too. The
// links made are recorded in the product's uninstall entry and go with the product, their empty
// Start-menu folder too; names that would leave the desktop or the Start menu make no link.
TEST(InstallZipPackage, ShortcutsPointIntoThePackageAndGoWithIt) {
    test::WorkerSandbox sandbox({kProductId});
    const std::wstring desktop = CommonDesktopFolder();
    const std::wstring menuFolder = PathJoin(CommonProgramsFolder(), L"Orva Worker Test");
    const std::wstring link = PathJoin(desktop, L"Orva Worker Test App.lnk");
    const std::wstring skipped = PathJoin(desktop, L"Orva Worker Test Tool.lnk");
    const std::wstring url = PathJoin(desktop, L"Orva Worker Test Site.url");
    const std::wstring menuApp = PathJoin(menuFolder, L"Orva Worker Test App.lnk");
    const std::wstring menuTool = PathJoin(menuFolder, L"Orva Worker Test Tool.lnk");
    const std::wstring usersOwn = PathJoin(desktop, L"Orva Worker Test Users Own.lnk");
    // Where a link named "..\\Orva Worker Escape" would end up, one level above the desktop.
    const std::wstring escaped = PathJoin(SplitParentLeaf(desktop).first, L"Orva Worker Escape.lnk");
    // A link that is not recorded for the product; the uninstall must leave it in place.
    test::WriteAllBytes(usersOwn, "the user's own link");

    Action action = test::ZipAction(sandbox.Package(L"package.zip", test::SingleTopFolder()), L"P", kProductId);
    InstallData& data = action.install_data;
    data.Shortcuts = {{L"Orva Worker Test App", L"bin\\b.dll"},
                      {L"Orva Worker Test Tool", L"a.txt"},
                      {L"..\\Orva Worker Escape", L"a.txt"}};
    // The name order puts the escape name first because '.' sorts before 'O'; the assertions show
    // that Tool's "no" drops only its desktop link, while its Start-menu link is still made.
    data.ShortcutOptions = {L"yes", L"yes", L"no"};  // in name order: escape, App, Tool
    data.DesktopShortcut = true;
    data.StartMenuShortcut = true;
    data.StartMenuFolder = L"Orva Worker Test";
    data.HasUrlShortcut = true;
    // Entries are "name, URL, icon target"; the "only a name" entry has no URL, and only the first
    // entry shows up among the recorded links.
    data.UrlShortcuts = {L"Orva Worker Test Site, https://example.org/orva, a.txt", L"only a name",
                         L"..\\Orva Worker Escape, https://example.org/orva"};
    test::LogCapture log;
    const WorkerResult result = InstallZipPackage({action, sandbox.installFolder(), 0, {}});
    EXPECT_EQ(result.result, 0);

    EXPECT_TRUE(FileExists(link));
    EXPECT_FALSE(FileExists(skipped)) << "its option is not \"yes\"";
    EXPECT_TRUE(FileExists(menuApp));
    EXPECT_TRUE(FileExists(menuTool));
    // The escape name makes neither a .lnk nor a .url, even though its option is "yes".
    EXPECT_FALSE(FileExists(escaped));
    EXPECT_FALSE(FileExists(PathJoin(SplitParentLeaf(desktop).first, L"Orva Worker Escape.url")));
    EXPECT_TRUE(log.Has(L"Error", L"unsafe shortcut name, no shortcut made: ..\\Orva Worker Escape"));
    wchar_t icon[MAX_PATH] = {};
    ::GetPrivateProfileStringW(L"InternetShortcut", L"IconFile", L"", icon, MAX_PATH, url.c_str());
    // The .url file is read as an INI file; its icon must be the installed copy of a.txt under the
    // top folder P.
    EXPECT_EQ(std::wstring(icon), sandbox / L"P\\a.txt");
    // Both lists are sorted so that the comparison does not depend on the order in which links
    // were made or recorded.
    std::vector<std::wstring> recorded = RecordedShortcuts(kProductId);
    std::sort(recorded.begin(), recorded.end());
    std::vector<std::wstring> made = {link, menuApp, menuTool, url};
    std::sort(made.begin(), made.end());
    EXPECT_EQ(recorded, made);

    test::LogCapture removal;
    EXPECT_EQ(UninstallProduct(kProductId, L""), 0u);
    for (const std::wstring& path : made) EXPECT_FALSE(FileExists(path)) << WideToUtf8(path);
    // The removal log is printed if the emptied Start-menu folder survived.
    EXPECT_FALSE(FolderExists(menuFolder)) << WideToUtf8(removal.Text());
    EXPECT_TRUE(FileExists(usersOwn));

    // Cleans up whether or not the assertions passed, including files that were expected never to
    // exist.
    for (const std::wstring& path : {link, skipped, url, usersOwn, escaped}) ::DeleteFileW(path.c_str());
    DeleteTree(menuFolder);
}

// A package whose files lie deeper than MAX_PATH: every file is installed where the archive puts
// it, and the uninstall takes every one of them with the product folder.
TEST(InstallZipPackage, FilesBeyondMaxPathAreInstalledAndRemoved) {
    test::WorkerSandbox sandbox({kProductId});
    std::string deep = "P/";
    // "P/" plus five 61-character segments makes 307 characters before the sandbox path is even
    // prefixed.
    for (char letter : {'d', 'e', 'f', 'g', 'h'}) deep += std::string(60, letter) + "/";
    const char* const names[] = {"one.dll", "two.dll", "three.txt", "four.dll"};
    std::vector<test::ZipEntry> entries;
    // Each entry's content is its own name, which is what the check below reads back.
    for (const char* name : names) entries.push_back({deep + name, name});
    const Action action = test::ZipAction(sandbox.Package(L"deep.zip", entries), L"P", kProductId);

    test::LogCapture log;
    EXPECT_EQ(InstallZipPackage({action, sandbox.installFolder(), 0, {}}).result, 0);
    // Drops the trailing '/' and switches to backslashes to form the Windows folder path.
    std::wstring folder = sandbox / Utf8ToWide(deep.substr(0, deep.size() - 1));
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    // Makes sure the test really goes past MAX_PATH.
    ASSERT_GT(folder.size(), static_cast<size_t>(MAX_PATH));
    std::string bytes;
    for (const char* name : names) {
        EXPECT_TRUE(ReadFileBytes(PathJoin(folder, Utf8ToWide(name)), bytes)) << name << WideToUtf8(log.Text());
        EXPECT_EQ(bytes, name);
    }
    EXPECT_EQ(UninstallProduct(kProductId, L""), 0u);
    // The uninstall removes the whole over-long tree along with P.
    EXPECT_FALSE(FolderExists(sandbox / L"P"));
}

// A package that only the 7-Zip library reads (Deflate64 entries) lands in the renamed folder, the
// one the uninstall entry names, exactly as the zip reader would put it; the uninstall removes it.
TEST(InstallZipPackage, APackageOnlySevenZipReadsGoesWhereTheEntrySays) {
    test::WorkerSandbox sandbox({kProductId});
    // The archive comes from a build folder named by the environment variable; the assertion
    // message names the variable when the file is missing.
    const std::wstring archive = test::BuildPathFromEnv("ORVA_7Z_TEST_ARCHIVES") + L"\\deflate64.zip";
    ASSERT_TRUE(FileExists(archive)) << "ORVA_7Z_TEST_ARCHIVES";
    const std::wstring package = sandbox.packages() / L"deflate64.zip";
    ASSERT_TRUE(::CopyFileW(archive.c_str(), package.c_str(), FALSE));
    test::LogCapture log;
    EXPECT_EQ(InstallZipPackage({test::ZipAction(package, L"Renamed", kProductId), sandbox.installFolder(), 0, {}}).result, 0);
    // The log line shows that the 7-Zip path was taken after the zip reader failed.
    EXPECT_TRUE(log.Has(L"Debug", L"retry 7zip")) << "the zip reader cannot read it";
    const std::wstring location = sandbox / L"Renamed";
    EXPECT_EQ(GetInstallLocation(kProductId), location);
    EXPECT_TRUE(FileExists(location + L"\\bin\\payload.txt")) << WideToUtf8(log.Text());
    // The archive's own top folder is "Product", and it must not appear next to "Renamed".
    EXPECT_FALSE(PathExists(sandbox / L"Product")) << "nothing beside the registered folder";

    EXPECT_EQ(UninstallProduct(kProductId, L""), 0u);
    EXPECT_FALSE(PathExists(location));
}

// An extraction that fails half-way (here the 64 MiB small drive runs full) leaves nothing of the
// run behind: no partial folder, no cut file, no pending mark; the product stays not installed.
TEST(FailedZipInstall, LeavesNothingOfTheRunBehind) {
    const char* drive = std::getenv("ORVA_SMALL_DRIVE");
    // Skipped rather than failed when no small drive is configured.
    if (drive == nullptr || *drive == '\0') GTEST_SKIP() << "no small drive: scripts/test.sh maps one when it can mount a tmpfs";
    test::WorkerSandbox sandbox({kProductId});
    // Including the process id keeps concurrent runs on the drive apart.
    const std::wstring folder = Utf8ToWide(drive) + L"\\worker-" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(N_CreateFolder(folder));
    const std::wstring beside = folder + L"\\beside.txt";
    test::WriteAllBytes(beside, "not the package's");
    const Action action = test::ZipAction(
        sandbox.Package(L"big.zip", {{"P/a.txt", "a"}, {"P/big.bin", std::string(80u << 20, 'x'), true}}), L"P", kProductId);

    test::LogCapture log;
    EXPECT_NE(InstallZipPackage({action, folder, 0, {}}).result, 0);
    EXPECT_FALSE(PathExists(folder + L"\\P")) << WideToUtf8(log.Text());
    EXPECT_TRUE(FileExists(beside));
    // A completed-registration answer for the would-be folder is taken to mean that no pending
    // mark remains.
    EXPECT_TRUE(IsRegistrationComplete(folder + L"\\P", std::wstring(), false)) << "no pending mark is left";
    EXPECT_EQ(GetInstallLocation(kProductId), L"");
    // Removes the per-process folder, including beside.txt.
    DeleteTree(folder);
}

// A recorded link is removed only when it is a .lnk or .url file below the common desktop or
// Start menu: an edited record cannot make the removal delete other files.
TEST(RemoveProductShortcuts, LeavesWhatIsNoLinkOfTheDesktopOrStartMenu) {
    test::ScratchFolder scratch(L"shortcut-victims");
    const std::wstring desktop = CommonDesktopFolder();
    // Three records that must be refused: a .lnk outside the desktop, a non-link file on the
    // desktop, and a .lnk that ".." leads out of the desktop.
    const std::wstring victims[] = {
        scratch.Write(L"Victim.lnk", "outside"),
        PathJoin(desktop, L"Orva Worker Victim.txt"),
        PathJoin(desktop, L"..\\Orva Worker Victim.lnk"),
    };
    test::WriteAllBytes(victims[1], "not a link");
    // The file that the third record actually resolves to, so a wrong removal would be detected.
    test::WriteAllBytes(PathJoin(SplitParentLeaf(desktop).first, L"Orva Worker Victim.lnk"), "beside the desktop");
    test::LogCapture log;
    RemoveProductShortcuts({std::begin(victims), std::end(victims)});
    EXPECT_TRUE(FileExists(victims[0]));
    EXPECT_TRUE(FileExists(victims[1]));
    EXPECT_TRUE(FileExists(PathJoin(SplitParentLeaf(desktop).first, L"Orva Worker Victim.lnk")));
    const std::wstring text = log.Text();
    // Counts each occurrence of the refusal line; each of the three records must log one.
    size_t leftAlone = 0;
    for (size_t at = text.find(L"recorded shortcut left alone"); at != std::wstring::npos;
         at = text.find(L"recorded shortcut left alone", at + 1)) {
        ++leftAlone;
    }
    EXPECT_EQ(leftAlone, 3u);
    ::DeleteFileW(victims[1].c_str());
    ::DeleteFileW(PathJoin(SplitParentLeaf(desktop).first, L"Orva Worker Victim.lnk").c_str());
}

}  // namespace
}  // namespace orva
