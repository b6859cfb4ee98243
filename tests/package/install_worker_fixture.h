// What the install worker tests share: a sandbox that puts the prefix's registry and installer
// copy back afterwards, zip actions, packages written at run time and the setup stand-in.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "config/action.h"
#include "base/error_summary.h"
#include "base/file_utils.h"
#include "base/registry_utils.h"
#include "package/uninstall_registration.h"
#include "config/uninstall_registry.h"
#include "support/registry_fixture.h"
#include "support/scratch_folder.h"

namespace orva::test {

// The setup program stand-in (tests/package/testsetup): "<exit code> [file to append the
// command line to]", file version 2.5.0.7.
inline std::wstring TestSetupPath() { return BuildPathFromEnv("ORVA_TEST_SETUP"); }
constexpr wchar_t kTestSetupVersion[] = L"2.5.0.7";

// Registry and installer copy as they were before the test; a scratch folder as the user's
// install folder and one for packages.
class WorkerSandbox {
public:
    explicit WorkerSandbox(std::vector<std::wstring> uninstallIds)
        : ids_(std::move(uninstallIds)),
          installFolder_(L"worker-install"),
          packages_(L"worker-packages"),
          installerCopy_(PathJoin(GetInstallerProductFolder(), kInstallerCopyName)) {
        hadCopy_ = ReadFileBytes(installerCopy_, savedCopy_);
        ClearEntries();
        Errors().Clear();
    }
    ~WorkerSandbox() {
        ClearEntries();
        if (hadCopy_) {
            UniqueFile file(
                ::CreateFileW(installerCopy_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            WriteAll(file.get(), savedCopy_.data(), static_cast<long>(savedCopy_.size()));
        } else {
            // The copy a main item brought, and its folders when nothing else is in them.
            ::DeleteFileW(installerCopy_.c_str());
            const std::wstring folder = SplitParentLeaf(installerCopy_).first;
            ::RemoveDirectoryW(folder.c_str());
            ::RemoveDirectoryW(SplitParentLeaf(folder).first.c_str());
        }
    }
    WorkerSandbox(const WorkerSandbox&) = delete;
    WorkerSandbox& operator=(const WorkerSandbox&) = delete;

    // The user's install folder ("C" in the tests' names).
    const std::wstring& installFolder() const { return installFolder_.path(); }
    std::wstring operator/(const std::wstring& relative) const { return installFolder_ / relative; }

    // A package written into the packages folder.
    std::wstring Package(const std::wstring& name, const std::vector<ZipEntry>& entries) const {
        const std::wstring path = packages_ / name;
        WriteZip(path, entries);
        return path;
    }
    const ScratchFolder& packages() const { return packages_; }

    // Removes the uninstall entries of the ids with their sub-keys.
    void ClearEntries() const {
        UniqueHKey key;
        if (OpenMachineKey32(kUninstallKey, KEY_ALL_ACCESS, key) != ERROR_SUCCESS) return;
        for (const std::wstring& id : ids_) ::RegDeleteTreeW(key.get(), id.c_str());
    }

private:
    std::vector<std::wstring> ids_;
    RegisteredProducts registry_;  // the location map
    ScratchFolder installFolder_;
    ScratchFolder packages_;
    std::wstring installerCopy_;
    bool hadCopy_ = false;
    std::string savedCopy_;
};

// A main zip item with an uninstall entry.
inline Action ZipAction(const std::wstring& package, const std::wstring& displayName,
                        const std::wstring& uninstallId) {
    Action action = MakeAction(kActionInstallPackage);
    InstallData& data = action.install_data;
    data.InstallType = kInstallTypeZip;
    data.FilePath = package;
    data.Name = SplitParentLeaf(package).second;
    data.DisplayName = displayName;
    data.uninstallId = uninstallId;
    data.MainProduct = true;
    data.RegisterUninstall = true;
    return action;
}

}  // namespace orva::test
