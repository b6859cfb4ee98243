#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/main_dlg_messages.h"
#include "install_worker_fixture.h"
#include "log_capture.h"
#include "package/install_worker.h"
#include "package/sevenzip_extract.h"
#include "package/shortcuts.h"
#include "test_archives.h"

namespace orva {
namespace {

const wchar_t kProductId[] = L"Orva Worker Unzip Test";

bool HasError(const std::wstring& text) {
    const std::vector<std::wstring> texts = Errors().Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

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
    for (const auto& c : cases) {
        Errors().Clear();
        // The install folder is "Inner"; keep.txt beside it goes when a location leaves it.
        const std::wstring inner = sandbox / L"Inner";
        N_CreateFolder(inner);
        test::WriteAllBytes(sandbox / L"keep.txt", "keep");
        test::LogCapture log;
        const WorkerResult result =
            InstallZipPackage({test::ZipAction(c.package, c.displayName, kProductId), inner, 0});
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(result.result, c.result) << c.name;
        EXPECT_TRUE(log.Text().find(c.logLine) != std::wstring::npos) << c.name;
        if (c.errorText != nullptr) {
            EXPECT_TRUE(HasError(c.errorText)) << c.name;
        }
        EXPECT_TRUE(FileExists(sandbox / L"keep.txt")) << c.name;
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
    EXPECT_EQ(UnzipThreadProc(start), 0u);
    MSG msg = {};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_INSTALL_COMPLETE, WM_INSTALL_COMPLETE, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.lParam, -1);
    EXPECT_TRUE(log.Has(L"Debug", L"UnzipThreadProc Enter"));
    EXPECT_TRUE(log.Has(L"Debug", L"UnzipThreadProc Leave"));
}

// Links find their targets below the package's top folder; the internet shortcut's icon too.
TEST(InstallZipPackage, ShortcutsPointIntoThePackage) {
    test::WorkerSandbox sandbox({kProductId});
    const std::wstring desktop = CommonDesktopFolder();
    const std::wstring menuFolder = PathJoin(CommonProgramsFolder(), L"Orva Worker Test");
    const std::wstring link = PathJoin(desktop, L"Orva Worker Test App.lnk");
    const std::wstring skipped = PathJoin(desktop, L"Orva Worker Test Tool.lnk");
    const std::wstring url = PathJoin(desktop, L"Orva Worker Test Site.url");

    Action action = test::ZipAction(sandbox.Package(L"package.zip", test::SingleTopFolder()), L"P", kProductId);
    InstallData& data = action.install_data;
    data.Shortcuts = {{L"Orva Worker Test App", L"bin\\b.dll"}, {L"Orva Worker Test Tool", L"a.txt"}};
    data.ShortcutOptions = {L"yes", L"no"};
    data.DesktopShortcut = true;
    data.StartMenuShortcut = true;
    data.StartMenuFolder = L"Orva Worker Test";
    data.HasUrlShortcut = true;
    data.UrlShortcuts = {L"Orva Worker Test Site, https://example.org/orva, a.txt", L"only a name"};
    const WorkerResult result = InstallZipPackage({action, sandbox.installFolder(), 0});
    EXPECT_EQ(result.result, 0);

    EXPECT_TRUE(FileExists(link));
    EXPECT_FALSE(FileExists(skipped)) << "its option is not \"yes\"";
    EXPECT_TRUE(FileExists(PathJoin(menuFolder, L"Orva Worker Test App.lnk")));
    EXPECT_TRUE(FileExists(PathJoin(menuFolder, L"Orva Worker Test Tool.lnk")));
    wchar_t icon[MAX_PATH] = {};
    ::GetPrivateProfileStringW(L"InternetShortcut", L"IconFile", L"", icon, MAX_PATH, url.c_str());
    EXPECT_EQ(std::wstring(icon), sandbox / L"P\\a.txt");

    ::DeleteFileW(link.c_str());
    ::DeleteFileW(skipped.c_str());
    ::DeleteFileW(url.c_str());
    DeleteTree(menuFolder);
}

}  // namespace
}  // namespace orva
