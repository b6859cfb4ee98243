#include "package/zip_old_package.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_worker_fixture.h"
#include "support/log_capture.h"
#include "package/install_worker.h"
#include "base/text_utils.h"
#include "support/scratch_folder.h"

namespace orva {
namespace {

const wchar_t kProductId[] = L"Orva Worker Reinstall Test";

// The names of the folders in a folder that begin with the prefix.
std::vector<std::wstring> FoldersStartingWith(const std::wstring& folder, const std::wstring& prefix) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found = {};
    UniqueFind search(::FindFirstFileW(PathJoin(folder, prefix + L"*").c_str(), &found));
    if (!search) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) names.push_back(found.cFileName);
    } while (::FindNextFileW(search.get(), &found));
    return names;
}

bool IsRandomSuffix(const std::wstring& text) {
    return text.size() == 8 && text.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz0123456789") == std::wstring::npos;
}

// An old item that resolves to the target folder itself or above it, or that lies more than
// MAX_PATH characters deep, never takes the target folder's other contents with it.
TEST(RemoveOldFolders, ItemsNotPlainlyBelowTheTargetTakeNothingElse) {
    test::ScratchFolder root(L"old-items");
    const std::wstring target = root / L"Orva";
    const std::wstring keep = root.Write(L"Orva\\keep.txt", "keep");
    const std::wstring beside = root.Write(L"beside.txt", "keep");
    for (const std::wstring& item : {std::wstring(300, L'x'), std::wstring(L".."), std::wstring(L"."),
                                     std::wstring(L"a\\..\\.."), std::wstring(L"a\\..")}) {
        ZipLayout layout;
        layout.targetFolder = target;
        layout.topItems = {item};
        layout.renameName = L"P";
        layout.multiFolder = true;
        EXPECT_EQ(RemoveOldFolders(layout), OldFolderRemoval::Removed) << WideToUtf8(item.substr(0, 8));
        EXPECT_TRUE(FileExists(keep)) << WideToUtf8(item.substr(0, 8));
        EXPECT_TRUE(FileExists(beside)) << WideToUtf8(item.substr(0, 8));
    }
}

// A reinstall runs the old copy's script with "uninstall" before it removes the old folder; a
// file held open there sends the new copy to "<old top folder>_" and eight random characters.
TEST(InstallZipPackage, ReinstallOverALockedOldFolder) {
    test::WorkerSandbox sandbox({kProductId});
    const std::wstring calls = sandbox.packages() / L"calls.txt";
    const std::string script = "@echo off\r\necho %*>>\"" + WideToUtf8(calls) + "\"\r\n";
    const Action action = test::ZipAction(
        sandbox.Package(L"package.zip", {{"Product/orvapack.bat", script}, {"Product/a.txt", "a"}}), L"P",
        kProductId);
    const WorkerInput input{action, sandbox.installFolder(), 0, {}};
    ASSERT_EQ(InstallZipPackage(input).result, 0);
    const std::wstring old = sandbox / L"P";
    ASSERT_TRUE(FileExists(old + L"\\a.txt"));

    test::LogCapture log;
    {
        UniqueFile locked(::CreateFileW((old + L"\\a.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(locked.valid());
        const WorkerResult result = InstallZipPackage(input);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.result, 0);
    }

    const std::vector<std::wstring> fresh = FoldersStartingWith(old, L"P_");
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_TRUE(IsRandomSuffix(fresh.front().substr(2))) << WideToUtf8(fresh.front());
    EXPECT_TRUE(FileExists(old + L"\\" + fresh.front() + L"\\a.txt"));
    EXPECT_TRUE(log.Has(L"Debug", L"cannot delete old folder: " + old));
    EXPECT_TRUE(log.Has(L"Debug", L"new install folder: " + old + L"\\" + fresh.front()));
    EXPECT_EQ(GetInstallLocation(kProductId), old);

    // install, then uninstall of the old copy and install of the new one.
    const std::string lines = test::ReadAllBytes(calls);
    const size_t first = lines.find("install ext");
    const size_t uninstall = lines.find("uninstall", first + 1);
    const size_t second = lines.find("install ext", uninstall + 1);
    EXPECT_NE(first, std::string::npos) << lines;
    EXPECT_NE(uninstall, std::string::npos) << lines;
    EXPECT_NE(second, std::string::npos) << lines;
}

}  // namespace
}  // namespace orva
