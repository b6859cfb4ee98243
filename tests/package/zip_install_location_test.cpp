/*
 * Tests where InstallZipPackage puts a zip package and which InstallLocation it registers, for
 * main products, sub-actions, an action's InstallFolder, "%common%", and a location already in the
 * registry. Each row runs in a fresh WorkerSandbox, which stands for the user's install folder. A
 * final test checks that PlanZipLayout sends the installer's own package to the installer's
 * product folder, renaming the top folder to match.
 */
#include "package/zip_install_location.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_worker_fixture.h"
#include "package/install_worker.h"
#include "base/text_utils.h"
#include "test_archives.h"

namespace orva {
namespace {

const wchar_t kProductId[] = L"Orva Worker Location Test";
const wchar_t kDisplayName[] = L"Orva Worker P";

// This is the 32-bit Common Files folder joined with "Orva". The return code of SHGetFolderPathW
// is not checked, so on failure the folder part stays empty.
std::wstring CommonFilesOrva() {
    wchar_t folder[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES_COMMONX86, nullptr, SHGFP_TYPE_CURRENT, folder);
    return PathJoin(folder, L"Orva");
}

// Writes InstallLocation under the product's uninstall key in the 32-bit registry view. The byte
// count includes the terminating NUL, and results are not checked.
void SetInstallLocation(const std::wstring& uninstallId, const std::wstring& location) {
    UniqueHKey key;
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kUninstallKey + uninstallId).c_str(), 0, nullptr, 0,
                      KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, key.put(), nullptr);
    ::RegSetValueExW(key.get(), L"InstallLocation", 0, REG_SZ, reinterpret_cast<const BYTE*>(location.c_str()),
                     static_cast<DWORD>((location.size() + 1) * sizeof(wchar_t)));
}

// Where a package lands: C is the user's install folder, P the display name.
TEST(InstallZipPackage, LocationRules) {
    const std::wstring common = CommonFilesOrva();
    // Recorded so the cleanup at the end of each row deletes Common Files\Orva only when the test
    // created it.
    const bool commonExisted = FolderExists(common);
    struct Case {
        const char* name;
        std::vector<test::ZipEntry> archive;
        bool mainProduct;
        std::wstring actionFolder;       // InstallFolder of the action
        std::wstring registered;         // InstallLocation already registered (below C); empty: none
        std::wstring location;           // expected registered location, below C unless absolute
        std::vector<std::wstring> files; // expected files, relative to the location
        std::wstring absent;             // a path below C that must not exist
    };
    // For a main product with a single top folder, that folder is renamed to the display name, so
    // "Product" must be absent. A sub-action instead keeps the archive's own folder below a folder
    // named after the product id.
    const Case cases[] = {
        {"single folder: the top folder takes the name P", test::SingleTopFolder(), true, L"", L"",
         kDisplayName, {L"a.txt", L"bin\\b.dll"}, L"Product"},
        {"several top-level items: into C\\P without renaming", test::SeveralTopLevelItems(), true, L"", L"",
         kDisplayName, {L"a.txt", L"Product\\x.txt", L"Product\\sub\\z.txt", L"Tools\\y.txt"}, L"Product"},
        {"sub-action: C\\<uninstall id>\\<archive's folder>", test::SingleTopFolder(), false, L"", L"", kProductId,
         {L"Product\\a.txt", L"Product\\bin\\b.dll"}, kDisplayName},
        {"%common%: Common Files\\Orva\\P", test::SingleTopFolder(), true, L"%common%", L"",
         PathJoin(common, kDisplayName), {L"a.txt"}, kDisplayName},
        {"install folder Sub: C\\Sub", test::SingleTopFolder(), true, L"Sub", L"", L"Sub", {L"a.txt"},
         kDisplayName},
        {"a writable registered location wins", test::SingleTopFolder(), true, L"Sub", L"Elsewhere\\Kept",
         L"Elsewhere\\Kept", {L"a.txt", L"bin\\b.dll"}, L"Sub"},
    };
    for (const Case& c : cases) {
        test::WorkerSandbox sandbox({kProductId});
        Action action = test::ZipAction(sandbox.Package(L"package.zip", c.archive), kDisplayName, kProductId);
        action.install_data.MainProduct = c.mainProduct;
        action.install_data.InstallFolder = c.actionFolder;
        if (!c.registered.empty()) {
            // The registered folder is created first, so the row can check that an existing
            // writable location is kept instead of the action's "Sub".
            N_CreateFolder(sandbox / c.registered);
            SetInstallLocation(kProductId, sandbox / c.registered);
        }
        // Expected locations that contain no drive colon are relative to the sandbox; the Common
        // Files row is already absolute.
        const std::wstring location = c.location.find(L':') == std::wstring::npos ? sandbox / c.location : c.location;

        const WorkerResult result = InstallZipPackage({action, sandbox.installFolder(), 0, {}});
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(result.result, 0) << c.name;
        for (const std::wstring& file : c.files) {
            EXPECT_TRUE(FileExists(PathJoin(location, file))) << c.name << ": " << WideToUtf8(file);
        }
        EXPECT_FALSE(FolderExists(sandbox / c.absent)) << c.name;
        // The registered location must equal the folder the files went to, not the folder from
        // which the top items were taken.
        EXPECT_EQ(GetInstallLocation(kProductId), location) << c.name;

        // Only locations under Common Files need manual cleanup. The whole Orva folder goes if it
        // did not exist before; otherwise only the product folder is removed.
        if (location.compare(0, common.size(), common) == 0) DeleteTree(commonExisted ? location : common);
    }
}

TEST(PlanZipLayout, InstallerItselfGoesToItsProductFolder) {
    test::WorkerSandbox sandbox({});
    const std::wstring package = sandbox.Package(L"installer.zip", {{"OrvaInstaller/OrvaInstaller.exe", "x"}});
    // Both the id "0" and "OrvaInstaller" are treated as the installer itself.
    for (const wchar_t* id : {L"0", L"OrvaInstaller"}) {
        ZipLayout layout;
        ASSERT_TRUE(PlanZipLayout(test::ZipAction(package, L"Orva Installer", id).install_data,
                                  sandbox.installFolder(), layout));
        EXPECT_TRUE(layout.installsInstaller);
        EXPECT_EQ(layout.location, GetInstallerProductFolder());
        // The target folder is the parent of the product folder. Extracting the "OrvaInstaller"
        // top item there, under the same name, fills the product folder exactly.
        EXPECT_EQ(layout.targetFolder, SplitParentLeaf(GetInstallerProductFolder()).first);
        EXPECT_EQ(layout.topItems, (std::vector<std::wstring>{L"OrvaInstaller"}));
        EXPECT_EQ(layout.renameName, L"OrvaInstaller");
    }
}

}  // namespace
}  // namespace orva
