// Whole interactive runs of the installer against the local service, for the outcome report and
// the problem report: a copy of the installer with a local configuration and one zip package
// beside it, the account server pointed at the service through the hub's settings file, and
// waits on the installer's log and the service's records.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "package/archive_fixtures.h"
#include "base/md5.h"
#include "package/uninstall_registration.h"
#include "res/resource.h"
#include "support/installer_log_reader.h"
#include "support/registry_fixture.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"
#include "support/test_service.h"

namespace orva::test {

constexpr DWORD kRunWaitMs = 30000;
constexpr wchar_t kMainWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;
constexpr wchar_t kReportProductId[] = L"Orva Report Test";

// The hub's settings file names the account server for one test and is put back afterwards.
class AccountServer {
public:
    explicit AccountServer(const std::wstring& server) {
        wchar_t appData[MAX_PATH] = {};
        ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
        path_ = std::wstring(appData) + L"\\Orva\\Orva Hub\\OrvaHubSettings.json";
        had_ = ReadFileBytes(path_, saved_);
        N_CreateFolder(SplitParentLeaf(path_).first);
        WriteAllBytes(path_, "{\"accountServer\": \"" + WideToUtf8(server) + "\"}");
    }
    ~AccountServer() {
        if (had_) {
            WriteAllBytes(path_, saved_);
        } else {
            ::DeleteFileW(path_.c_str());
        }
    }
    AccountServer(const AccountServer&) = delete;
    AccountServer& operator=(const AccountServer&) = delete;

private:
    std::wstring path_;
    bool had_ = false;
    std::string saved_;
};

// A copy of the installer with a local configuration and its package beside it: one zip product
// that installs into the scratch folder given with /installpath. A broken package is not a zip
// at all (its digest matches, so it fails only when it is unpacked).
class LocalSuite {
public:
    enum class Package { Installs, FailsToUnpack };

    explicit LocalSuite(Package kind = Package::Installs) : app_(L"report-app"), target_(L"report-target") {
        exe_ = app_ / L"OrvaInstaller.exe";
        EXPECT_TRUE(::CopyFileW(InstallerPath().c_str(), exe_.c_str(), FALSE));
        N_CreateFolder(app_ / L"OrvaInstaller");
        const std::wstring package = app_ / L"OrvaInstaller\\OrvaReport.zip";
        if (kind == Package::Installs) {
            EXPECT_TRUE(WriteZip(package, {{"Report/Report.exe", "not really a program"}}));
        } else {
            WriteAllBytes(package, "this is not a zip archive");
        }
        app_.Write(L"OrvaInstaller\\OrvaInstaller.ini",
                   "[setup]\r\nproductionname=Orva Report Suite\r\n[action_report]\r\nfilename=OrvaReport.zip\r\n"
                   "url=http://127.0.0.1:9/OrvaReport.zip\r\nuninstallid=Orva Report Test\r\n"
                   "displayname=Orva Report Test\r\nmainfile=Report.exe\r\nid=report\r\nmd5=" +
                       WideToUtf8(Md5OfFile(package)) + "\r\n");
    }
    ~LocalSuite() { UninstallProduct(kReportProductId, L""); }

    const std::wstring& exe() const { return exe_; }
    std::wstring Arguments(const std::wstring& installerId) const {
        return L"/accepteula /nomutexcheck /installid " + installerId + L" /installpath \"" + target_.path() + L"\"";
    }

private:
    RegisteredProducts registry_;
    ScratchFolder app_;
    ScratchFolder target_;
    std::wstring exe_;
};

inline bool WaitForLog(const std::wstring& installerId, const std::wstring& text) {
    const ULONGLONG deadline = ::GetTickCount64() + kRunWaitMs;
    while (::GetTickCount64() < deadline) {
        if (NewestLogText(installerId).find(text) != std::wstring::npos) return true;
        ::Sleep(100);
    }
    return false;
}

// The service's records under the prefix once there are at least `count` (or at the time bound).
inline nlohmann::json WaitForRequests(TestService& service, const std::string& prefix, size_t count) {
    const ULONGLONG deadline = ::GetTickCount64() + kRunWaitMs;
    nlohmann::json records = service.Requests(prefix);
    while (records.size() < count && ::GetTickCount64() < deadline) {
        ::Sleep(100);
        records = service.Requests(prefix);
    }
    return records;
}

}  // namespace orva::test
