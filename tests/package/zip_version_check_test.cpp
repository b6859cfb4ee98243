#include "package/zip_version_check.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "install_worker_fixture.h"
#include "support/log_capture.h"
#include "package/install_worker.h"

namespace orva {
namespace {

const wchar_t kProductId[] = L"Orva Worker Version Test";

// The installed main file at the package's own version: a complete copy is left alone, an
// incomplete one is installed again.
TEST(InstallZipPackage, VersionCheckSkipsOnlyACompleteCopy) {
    test::WorkerSandbox sandbox({kProductId});
    const std::string program = test::ReadAllBytes(test::TestSetupPath());
    ASSERT_FALSE(program.empty());
    Action action = test::ZipAction(
        sandbox.Package(L"versioned.zip", {{"Product/App.exe", program}, {"Product/data/one.txt", "one"}}), L"P",
        kProductId);
    action.install_data.CheckVersion = true;
    action.install_data.checkVersionFile = L"App.exe";
    const WorkerInput input{action, sandbox.installFolder(), 0, {}};
    const std::wstring data = sandbox / L"P\\data\\one.txt";
    const std::wstring marker = sandbox / L"P\\marker.txt";

    ASSERT_EQ(InstallZipPackage(input).result, 0);
    ASSERT_TRUE(FileExists(sandbox / L"P\\App.exe"));

    {
        // Same version, every file there: nothing is removed or extracted.
        test::WriteAllBytes(data, "changed");
        test::WriteAllBytes(marker, "mine");
        test::LogCapture log;
        const WorkerResult result = InstallZipPackage(input);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.result, 0);
        EXPECT_EQ(test::ReadAllBytes(data), "changed");
        EXPECT_TRUE(FileExists(marker));
        const std::wstring version = test::kTestSetupVersion;
        EXPECT_TRUE(log.Has(L"Debug", L"check version old: " + version + L", new: " + version));
        EXPECT_TRUE(log.Has(L"Debug", L"Current version " + version + L", new version " + version));
        EXPECT_FALSE(log.Has(L"Debug", L"start unzip file"));
    }
    {
        // One file missing: the old copy is replaced.
        ::DeleteFileW(data.c_str());
        test::LogCapture log;
        const WorkerResult result = InstallZipPackage(input);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.result, 0);
        EXPECT_EQ(test::ReadAllBytes(data), "one");
        EXPECT_FALSE(FileExists(marker));
        EXPECT_TRUE(log.Has(L"Debug", L"not all file exist: " + data));
    }
}

// A run killed after the files were extracted but before they were registered leaves a complete,
// current copy without its registration (or with the pending mark still set). The next run must
// install it again, which registers it, instead of reporting it installed.
TEST(InstallZipPackage, VersionCheckSkipsOnlyARegisteredCopy) {
    test::WorkerSandbox sandbox({kProductId});
    const std::string program = test::ReadAllBytes(test::TestSetupPath());
    ASSERT_FALSE(program.empty());
    Action action = test::ZipAction(sandbox.Package(L"versioned.zip", {{"Product/App.exe", program}}), L"P", kProductId);
    action.install_data.CheckVersion = true;
    action.install_data.checkVersionFile = L"App.exe";
    const WorkerInput input{action, sandbox.installFolder(), 0, {}};
    const std::wstring location = sandbox / L"P";

    const struct {
        const char* name;
        void (*interrupt)(const std::wstring& location);
    } cases[] = {
        {"killed before registration",
         [](const std::wstring& where) {
             UniqueHKey key;
             if (OpenMachineKey32(kUninstallKey, KEY_ALL_ACCESS, key) == ERROR_SUCCESS) {
                 ::RegDeleteTreeW(key.get(), kProductId);
             }
             UniqueHKey map;
             if (OpenMachineKey32(kLocationMapKey, KEY_SET_VALUE, map) == ERROR_SUCCESS) {
                 ::RegDeleteValueW(map.get(), where.c_str());
             }
         }},
        {"killed after registration, before the shortcuts",
         [](const std::wstring& where) { MarkInstallPending(where, kProductId); }},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(InstallZipPackage(input).result, 0) << c.name;
        c.interrupt(location);
        test::LogCapture log;
        const WorkerResult result = InstallZipPackage(input);
        EXPECT_EQ(result.result, 0) << c.name;
        EXPECT_TRUE(log.Has(L"Debug", L"start unzip file " + action.install_data.FilePath)) << c.name;
        EXPECT_TRUE(log.Has(L"Info", L"installed files at " + location +
                                         L" are not registered completely, installing again"))
            << c.name;
        EXPECT_EQ(GetInstallLocation(kProductId), location) << c.name;
        EXPECT_EQ(FindUninstallIdByFolder(location), kProductId) << c.name;
        EXPECT_TRUE(IsRegistrationComplete(location, kProductId, true)) << c.name;
    }
}

}  // namespace
}  // namespace orva
