// Whole interactive runs with the update check against the local service: the offers that lead to
// an update and those that do not, the archive's checks before anything is copied or started,
// the relaunch's command line, and the retry dialogs of a failed check and a failed download.
// The newer installer is the relaunch probe (tests/flow/relaunch_probe), which records its
// command line beside itself and carries the offered version.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "base/file_utils.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "base/ui_strings.h"
#include "flow/relaunch_probe/relaunch_probe_version.h"
#include "flow/start_fixtures.h"
#include "net/hub_settings.h"
#include "package/archive_fixtures.h"
#include "base/md5.h"
#include "base/sha256.h"
#include "package/uninstall_registration.h"
#include "res/resource.h"
#include "support/installer_log_reader.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"
#include "support/test_service.h"
#include "support/window_capture.h"
#include "support/window_driver.h"

namespace orva {
namespace {

// Runs the installer as a whole process against the local test service, with the machine settings
// pointing its service origin at that service, and checks what the self-update does with each
// offered reply. PublishArchive puts a zip on the service and records its MD5, which Element then
// writes into every offer for that address unless a case overrides it; Reply wraps one element as
// the check's answer. The SelfUpdate fixture sets aside the installed copy and the hub settings,
// keeps the machine values it writes, fills the installed copy with this build's installer and
// resets the check's request log, so that each test reads only its own requests. Tests then wait
// for the probe's relaunch record, the welcome page or a failure dialog.
constexpr DWORD kRunTimeoutMs = 60000;
// Bounds how long a window or dialog, and also the relaunch record, may take to appear.
constexpr DWORD kWindowTimeoutMs = 30000;
// Carries this build's version, so only a main window of this build's installer matches.
constexpr wchar_t kMainWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;
// Version each offer names unless a case overrides it, so the offered version matches the probe's
// own.
constexpr char kProbeVersion[] = ORVA_RELAUNCH_PROBE_VERSION_TEXT;
// A reply whose result is empty, offering nothing; TearDown puts it back so that later runs find
// no offer.
constexpr char kNoUpdate[] = R"({"code":0,"result":[]})";

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// GetDlgItem gives null when the dialog lacks the id, which then reads as not visible.
bool ControlVisible(HWND dialog, int id) {
    HWND control = ::GetDlgItem(dialog, id);
    return control != nullptr && ::IsWindowVisible(control);
}

// Empty when ORVA_RELAUNCH_PROBE is unset, which SetUp turns into a failure with a message.
std::string ProbeBytes() {
    const char* path = std::getenv("ORVA_RELAUNCH_PROBE");
    std::string bytes;
    if (path != nullptr) ReadFileBytes(test::FromUnixPath(path), bytes);
    return bytes;
}

// The path of one of the probe's signed forms that the build makes (tests/CMakeLists.txt).
std::wstring SignatureFixturePath(const wchar_t* name) {
    // An empty path when the variable is unset; the callers catch it by checking the bytes or
    // FileExists.
    const char* folder = std::getenv("ORVA_SIGNATURE_FIXTURES");
    return folder == nullptr ? std::wstring() : test::FromUnixPath(folder) + L"\\" + name;
}

// The read's success is not checked; tests compare the returned bytes instead.
std::string FileBytes(const std::wstring& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

// The copy that an accepted update replaces; SetUp fills it with this build's installer before
// each test.
std::wstring InstalledCopyPath() { return PathJoin(GetInstallerProductFolder(), kInstallerCopyName); }

// The file a test starts without and that is put back afterwards.
class FileSetAside {
public:
    // A file present at construction is moved to the path plus a suffix, and had_ records whether
    // that move worked.
    explicit FileSetAside(std::wstring path) : path_(std::move(path)), aside_(path_ + L".aside-selfupdate") {
        had_ = FileExists(path_) && ::MoveFileExW(path_.c_str(), aside_.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    // Whatever a test left at the path is deleted first so the moved file can come back; with
    // nothing set aside, the path ends up without a file.
    ~FileSetAside() {
        ::DeleteFileW(path_.c_str());
        if (had_) ::MoveFileExW(aside_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    FileSetAside(const FileSetAside&) = delete;
    FileSetAside& operator=(const FileSetAside&) = delete;

private:
    std::wstring path_;
    std::wstring aside_;
    bool had_ = false;
};

// The MD5 of each archive published under its address: an offer names it unless told otherwise.
std::map<std::string, std::string>& PublishedDigests() {
    // Shared by all tests in the process and never cleared, so an address published again maps to
    // its newest digest.
    static std::map<std::string, std::string> digests;
    return digests;
}

// One element of the update check's "result", with the archive's MD5 when it was published.
nlohmann::json Element(const std::string& url, nlohmann::json fields) {
    // appid "0" and the probe's version are an offer's defaults; the fields passed in replace
    // these and the digest, since update merges at the top level.
    nlohmann::json element = {{"appid", "0"}, {"version", kProbeVersion}, {"url", url}};
    const auto digest = PublishedDigests().find(url);
    if (digest != PublishedDigests().end()) element["md5"] = digest->second;
    // Applied last, so a case can replace the published md5 or blank it, as the cases without a
    // digest do.
    element.update(fields);
    return element;
}

// A reply whose "result" holds the one element.
std::string Reply(const nlohmann::json& element) {
    // The element is the only entry of result, beside code 0.
    nlohmann::json reply = {{"code", 0}, {"result", nlohmann::json::array()}};
    reply["result"].push_back(element);
    return reply.dump();
}

class SelfUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ORVA_REQUIRE_TEST_SERVICE();
        ASSERT_FALSE(ProbeBytes().empty()) << "ORVA_RELAUNCH_PROBE names no program";
        UniqueHKey key;
        // The settings key is opened in the 32-bit registry view (KEY_WOW64_32KEY), the same view
        // the unsigned-update test writes.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                                    nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        // The origin is the service's https address with an empty path; it is written with its
        // terminating null, hence size + 1 characters.
        const std::wstring origin = Service().HttpsUrl("");
        ::RegSetValueExW(key.get(), kServiceOriginValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(origin.c_str()),
                         static_cast<DWORD>((origin.size() + 1) * sizeof(wchar_t)));
        // The installed copy is this build's installer, so that a replacement shows.
        N_CreateFolder(GetInstallerProductFolder());
        // With this build's installer in place, a replaced copy shows as the probe's bytes, and an
        // untouched one as the installer's.
        ASSERT_TRUE(::CopyFileW(test::InstallerPath().c_str(), InstalledCopyPath().c_str(), FALSE));
        // Clears the check's request log so Requests counts only this test's checks.
        Service().Reset("/api/update/check");
    }

    // Leaves the service offering nothing, so no later run is updated by this test's reply.
    void TearDown() override { Service().PutConfig("update_check.json", kNoUpdate); }

    static test::TestService& Service() { return test::TestService::Get(); }

    // Publishes an archive under /files/selfupdate/ and returns its address.
    static std::string PublishArchive(const std::string& name, const std::vector<test::ZipEntry>& entries,
                                      std::string* bytes = nullptr) {
        // The zip is written in a scratch folder and read back, so the bytes put on the service
        // and digested are the file's exact bytes.
        test::ScratchFolder scratch(L"selfupdate-archive");
        const std::wstring path = scratch / L"archive.zip";
        EXPECT_TRUE(test::WriteZip(path, entries));
        const std::string content = FileBytes(path);
        // EXPECT rather than ASSERT, since ASSERT works only in functions returning void; a
        // failure still marks the test failed.
        EXPECT_TRUE(Service().PutFile("selfupdate/" + name, content));
        if (bytes != nullptr) *bytes = content;
        // Resets this file's request log so a test counts downloads of the archive from zero.
        Service().Reset("/files/selfupdate/" + name);
        const std::string url = WideToUtf8(Service().HttpsUrl("/files/selfupdate/" + name));
        // Keyed by the same https address the offers carry, so Element finds this digest for it.
        PublishedDigests()[url] = WideToUtf8(Md5OfText(content));
        return url;
    }
    static std::string PublishProbe(const std::string& name, std::string* bytes = nullptr) {
        // The probe is the archive's only entry, as OrvaInstaller/OrvaInstaller.exe, the entry the
        // empty archive of the refusal test lacks.
        return PublishArchive(name, {{"OrvaInstaller/OrvaInstaller.exe", ProbeBytes()}}, bytes);
    }

    static std::wstring RelaunchRecord(const std::wstring& installerId) {
        // The probe writes relaunched.txt beside itself, so a record here means it ran from the
        // run's work folder.
        return test::WorkFolderOf(installerId) + L"\\temp\\OrvaInstaller\\relaunched.txt";
    }

    // Starts an interactive run; the window must come up.
    static test::TestProcess Start(const std::wstring& installerId, const std::wstring& arguments = L"") {
        // Cleared first, so an earlier run's record or download cannot pass for this one's.
        test::ClearWorkFolder(installerId);
        // arguments follows the id directly, so it must begin with a space, as "
        // /nodesktopshortcut" does.
        test::TestProcess process = test::TestProcess::Start(test::InstallerPath(), L"/installid " + installerId + arguments);
        // Only an EXPECT, so the process is returned even when no window came, and later waits
        // report the failure.
        EXPECT_NE(test::WaitForWindow({process.id(), kMainWindowTitle, L"#32770", false}, kWindowTimeoutMs), nullptr);
        return process;
    }

    // Waits for the run to hand over and for the probe's record; the record's text.
    static std::wstring WaitForRelaunch(test::TestProcess& process, const std::wstring& installerId) {
        // The run hands over by ending; when it does not end, the message prints its newest log.
        EXPECT_TRUE(process.WaitForExit(kRunTimeoutMs).has_value()) << WideToUtf8(test::NewestLogText(installerId));
        const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
        std::string record;
        while (!ReadFileBytes(RelaunchRecord(installerId), record) && ::GetTickCount64() < deadline) ::Sleep(100);
        // The probe wrote UTF-8, so the text is widened for comparison with the expected command
        // line.
        return Utf8ToWide(record);
    }

    // Waits until the run shows its welcome page after the check; the main window or null.
    static HWND WaitForWelcome(test::TestProcess& process) {
        // The licence checkbox becoming visible is taken as the welcome page coming up after the
        // check.
        HWND window = test::WaitForWindow({process.id(), kMainWindowTitle, L"#32770", true}, kWindowTimeoutMs);
        const ULONGLONG deadline = ::GetTickCount64() + kRunTimeoutMs;
        while (window != nullptr && !ControlVisible(window, IDC_EULA_ACCEPT) && ::GetTickCount64() < deadline) {
            ::Sleep(100);
        }
        // Null both when no window came and when the checkbox did not show within kRunTimeoutMs.
        return window != nullptr && ControlVisible(window, IDC_EULA_ACCEPT) ? window : nullptr;
    }

    static HWND WaitForDialog(test::TestProcess& process) {
        // Matched by the bare title, unlike the main window's title with its version.
        return test::WaitForWindow({process.id(), L"Orva Installer", L"#32770", true}, kWindowTimeoutMs);
    }

    // Members are built before SetUp and destroyed after TearDown, so the real files are moved
    // aside before SetUp copies the installer in, and come back at the end.
    FileSetAside installedCopy_{InstalledCopyPath()};
    FileSetAside hubSettings_{HubSettingsPath()};
    // Covers both values these tests write under kSettingsKey: the service origin and the switch
    // for unsigned updates.
    test::SavedMachineValues machineValues_{kSettingsKey, {kServiceOriginValue, kAllowUnsignedUpdatesValue}};
};

TEST_F(SelfUpdate, OffersThatAskForAnUpdateRelaunchTheNewInstallerWithThisRunsArguments) {
    std::string archive;
    // archive receives the zip's bytes so the third case can give the archive's true MD5 and
    // SHA-256.
    const std::string url = PublishProbe("update.zip", &archive);
    test::ScratchFolder scratch(L"selfupdate-digest");
    // The SHA-256 is taken from a file copy of the archive, since Sha256OfFile reads a path.
    const std::string sha256 = WideToUtf8(Sha256OfFile(scratch.Write(L"archive.zip", archive)));
    const std::string md5 = WideToUtf8(Md5OfText(archive));
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"minversion equal to the own version", Reply(Element(url, {{"minversion", ORVA_VERSION_TEXT}}))},
        {"isForce 1", Reply(Element(url, {{"isForce", 1}}))},
        {"isForce true with matching digests",
         Reply(Element(url, {{"isForce", true}, {"md5", md5}, {"sha256", sha256}}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Service().PutConfig("update_check.json", c.reply));
        // Each case counts its own download, which must happen exactly once.
        Service().Reset("/files/selfupdate/update.zip");
        // Puts this build's installer back, as the previous case's update replaced the installed
        // copy with the probe.
        ASSERT_TRUE(::CopyFileW(test::InstallerPath().c_str(), InstalledCopyPath().c_str(), FALSE));

        const std::wstring id = L"pt_selfupdate_run";
        test::TestProcess run = Start(id, L" /nodesktopshortcut");
        const std::wstring record = WaitForRelaunch(run, id);
        const std::wstring log = test::NewestLogText(id);
        // The relaunch starts from the running installer's quoted path and its own arguments, then
        // adds /noselfupdate, the id again and /nomutexcheck.
        EXPECT_EQ(record, L"\"" + test::InstallerPath() + L"\" /installid " + id +
                              L" /nodesktopshortcut /noselfupdate /installid " + id + L" /nomutexcheck")
            << WideToUtf8(log);
        EXPECT_EQ(Service().Requests("/files/selfupdate/update.zip").size(), 1u);
        // An accepted update replaces the installed copy with the archive's program, the probe.
        EXPECT_EQ(FileBytes(InstalledCopyPath()), ProbeBytes()) << "the installed copy is the new installer";
        EXPECT_TRUE(Has(log, L"Start Update Check - url: " + Service().HttpsUrl("/api/update/check")));
        EXPECT_TRUE(Has(log, L"Download self Succ.\r\n"));
        // The probe passes the publisher check because the build signs it like the installer.
        EXPECT_TRUE(Has(log, L"Self-update: the new installer is signed by this installer's publisher"));
    }
}

// A program in the user-writable work folder is never started on its own: without a digest there
// is no update at all, and with one the program comes from the downloaded, verified archive.
TEST_F(SelfUpdate, ANewInstallerPlantedInTheWorkFolderIsNeverStartedOnItsOwn) {
    const std::string url = PublishProbe("planted.zip");
    const std::wstring id = L"pt_selfupdate_waiting";
    // Where the planted probe waits in the work folder before the run starts.
    const std::wstring waiting = test::WorkFolderOf(id) + L"\\temp\\OrvaInstaller\\OrvaInstaller.exe";
    for (const bool digest : {false, true}) {
        SCOPED_TRACE(digest ? "with a digest" : "without a digest");
        // The offer without a digest blanks md5; the other keeps the published one.
        const nlohmann::json fields = digest ? nlohmann::json{{"isForce", true}}
                                             : nlohmann::json{{"isForce", true}, {"md5", ""}};
        ASSERT_TRUE(Service().PutConfig("update_check.json", Reply(Element(url, fields))));
        Service().Reset("/files/selfupdate/planted.zip");
        test::ClearWorkFolder(id);
        // The folder is made again after clearing, so the planted program is in place before each
        // run.
        N_CreateFolder(test::WorkFolderOf(id) + L"\\temp\\OrvaInstaller");
        test::WriteAllBytes(waiting, ProbeBytes());

        test::TestProcess run = test::TestProcess::Start(test::InstallerPath(), L"/installid " + id);
        if (digest) {
            const std::wstring record = WaitForRelaunch(run, id);
            EXPECT_TRUE(Has(record, L" /noselfupdate /installid " + id + L" /nomutexcheck")) << WideToUtf8(record);
            // With a digest the archive is still downloaded, so the started program came from it
            // and not from the planted file.
            EXPECT_EQ(Service().Requests("/files/selfupdate/planted.zip").size(), 1u) << "the archive is fetched";
        } else {
            EXPECT_NE(WaitForWelcome(run), nullptr) << WideToUtf8(test::NewestLogText(id));
            EXPECT_TRUE(Service().Requests("/files/selfupdate/planted.zip").empty()) << "nothing is downloaded";
            EXPECT_FALSE(FileExists(RelaunchRecord(id))) << "nothing was started";
            EXPECT_TRUE(Has(test::NewestLogText(id), L"Update refused, the reply gives no digest for "));
            // The run waits on its welcome page and does not end by itself, so it is killed.
            run.Kill();
        }
    }
}

TEST_F(SelfUpdate, OffersThatDoNotConcernThisInstallerLeadToTheWelcomePage) {
    const std::string url = PublishProbe("ignored.zip");
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"nothing offered", kNoUpdate},
        {"appid 1, forced", Reply(Element(url, {{"appid", "1"}, {"isForce", true}}))},
        {"minversion below the own version", Reply(Element(url, {{"minversion", "3.0.2.24"}}))},
        // The offered program would run elevated: no digest, or an archive anywhere but on the
        // service's https host and port, is no update.
        {"forced, without a digest", Reply(Element(url, {{"isForce", true}, {"md5", ""}}))},
        {"forced, over plain http", Reply(Element(WideToUtf8(Service().HttpUrl("/files/selfupdate/ignored.zip")),
                                                  {{"isForce", true}, {"md5", PublishedDigests()[url]}}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Service().PutConfig("update_check.json", c.reply));
        const std::wstring id = L"pt_selfupdate_none";
        test::TestProcess run = Start(id);
        EXPECT_NE(WaitForWelcome(run), nullptr) << WideToUtf8(test::NewestLogText(id));
        // The check itself is logged as a success in every case; passing an offer over is not a
        // failed check.
        EXPECT_TRUE(Has(test::NewestLogText(id), L"Checking self update Succ.\r\n"));
        // No case downloads the archive.
        EXPECT_TRUE(Service().Requests("/files/selfupdate/ignored.zip").empty());
        run.Kill();
    }
}

// The hub's settings file may send the check elsewhere only on the service's own host.
TEST_F(SelfUpdate, VersionServerOfTheHubSettingsIsHonouredOnlyOnTheServiceHost) {
    // Nothing is offered, so each run stops at the welcome page after its one check.
    ASSERT_TRUE(Service().PutConfig("update_check.json", kNoUpdate));
    const struct {
        const char* name;
        std::wstring versionServer;
        bool honoured;
    } cases[] = {
        {"same host", Service().HttpsUrl("/api/update/check?via=hub"), true},
        {"another host", test::TestService::Url(L"https", Service().httpsPort, "/api/update/check?via=elsewhere")
                             .replace(8, 9, L"localhost"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings folder may not exist, since the fixture moved the file aside.
        N_CreateFolder(SplitParentLeaf(HubSettingsPath()).first);
        test::WriteAllBytes(HubSettingsPath(), nlohmann::json({{"versionServer", WideToUtf8(c.versionServer)}}).dump());
        Service().Reset("/api/update/check");
        const std::wstring id = L"pt_selfupdate_hub";
        test::TestProcess run = Start(id);
        EXPECT_NE(WaitForWelcome(run), nullptr) << WideToUtf8(test::NewestLogText(id));
        const nlohmann::json requests = Service().Requests("/api/update/check");
        // Exactly one check either way: the refused server is not asked, and the default address
        // is asked instead.
        ASSERT_EQ(requests.size(), 1u);
        // The query via=hub shows the hub's address was used; the fallback default address has no
        // query.
        EXPECT_EQ(requests[0]["query"], c.honoured ? "via=hub" : "");
        const std::wstring log = test::NewestLogText(id);
        EXPECT_EQ(Has(log, L"Start Update Check - url: " + c.versionServer), c.honoured) << WideToUtf8(log);
        // A refused versionServer is logged as such instead of the start of a check at its
        // address.
        EXPECT_EQ(Has(log, L"versionServer refused"), !c.honoured);
        run.Kill();
    }
}

// A refused archive is a failed download: the dialog offers a retry, Cancel ends the run, and
// nothing was copied or started. The new installer must be signed, intact, with the publisher key
// of the running installer (the build signs both with its test certificate).
TEST_F(SelfUpdate, ArchivesThatFailTheirChecksAreNeverCopiedOrStarted) {
    const std::string good = PublishProbe("checked.zip");
    // An archive without the program, only a text file in the same folder.
    const std::string empty = PublishArchive("empty.zip", {{"OrvaInstaller/readme.txt", "no program"}});
    // Publishes one of the build's signed or unsigned forms of the probe as the archive's program.
    const auto publishSigned = [](const std::string& name, const wchar_t* probe) {
        const std::string bytes = FileBytes(SignatureFixturePath(probe));
        EXPECT_FALSE(bytes.empty()) << "ORVA_SIGNATURE_FIXTURES holds no " << WideToUtf8(probe);
        return PublishArchive(name, {{"OrvaInstaller/OrvaInstaller.exe", bytes}});
    };
    const std::string otherPublisher = publishSigned("other-publisher.zip", L"other-publisher.exe");
    const std::string unsignedProgram = publishSigned("unsigned.zip", L"unsigned.exe");
    const std::string changedByte = publishSigned("changed-byte.zip", L"changed-byte.exe");
    // Each case pairs a reply with the log text its refusal must write.
    const struct {
        const char* name;
        std::string reply;
        const wchar_t* logLine;
    } cases[] = {
        {"digest mismatch", Reply(Element(good, {{"isForce", true}, {"md5", "0123456789abcdef0123456789abcdef"}})),
         L"self-update archive refused, its MD5"},
        {"no executable", Reply(Element(empty, {{"isForce", true}})), L"Try 7zip"},
        {"another version", Reply(Element(good, {{"isForce", true}, {"version", "3.0.3.2"}})),
         L"instead of the offered 3.0.3.2"},
        {"signed by another publisher", Reply(Element(otherPublisher, {{"isForce", true}})),
         L"Self-update: refused, the new installer is signed by another publisher, \"Orva Other Test Publisher\""},
        {"not signed", Reply(Element(unsignedProgram, {{"isForce", true}})),
         L"Self-update: refused, the new installer is not signed: "},
        {"one byte changed after signing", Reply(Element(changedByte, {{"isForce", true}})),
         L"Self-update: refused, the signature of the new installer is changed after signing (TRUST_E_BAD_DIGEST): "},
    };
    // The installed copy's bytes before any case, compared after each to show nothing was copied.
    const std::string installed = FileBytes(InstalledCopyPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Service().PutConfig("update_check.json", c.reply));
        const std::wstring id = L"pt_selfupdate_refused";
        test::TestProcess run = Start(id);
        HWND dialog = WaitForDialog(run);
        ASSERT_NE(dialog, nullptr) << WideToUtf8(test::NewestLogText(id));
        // Every refusal shows the same self-update failure message, whichever check refused the
        // archive.
        EXPECT_EQ(test::MessageBoxText(dialog), LoadResourceText(IDS_SELF_UPDATE_FAILED));
        test::ClickButton(dialog, IDCANCEL);
        // value_or(1234) turns a run that did not end in time into a mismatch; Cancel ends the run
        // with -1.
        EXPECT_EQ(run.WaitForExit(kRunTimeoutMs).value_or(1234), -1);
        const std::wstring log = test::NewestLogText(id);
        EXPECT_TRUE(Has(log, c.logLine)) << WideToUtf8(log);
        // The dialog's Cancel is logged as the user skipping the download.
        EXPECT_TRUE(Has(log, L"Handling Download self Failed - User skip.\r\n"));
        EXPECT_FALSE(FileExists(RelaunchRecord(id))) << "nothing was started";
        EXPECT_EQ(FileBytes(InstalledCopyPath()), installed) << "the installed copy is untouched";
    }
}

// An installer without a signature of its own (a developer's build) has no publisher to compare
// the new one with: it updates only when the administrator allows unsigned updates.
TEST_F(SelfUpdate, AnUnsignedInstallerUpdatesOnlyWhenTheAdministratorAllowsUnsignedUpdates) {
    // An installer without a signature, made with the fixtures, is started instead of this
    // build's.
    const std::wstring installer = SignatureFixturePath(L"unsigned-installer.exe");
    ASSERT_TRUE(FileExists(installer)) << "ORVA_SIGNATURE_FIXTURES holds no unsigned installer";
    const std::string url = PublishProbe("developer.zip");
    ASSERT_TRUE(Service().PutConfig("update_check.json", Reply(Element(url, {{"isForce", true}}))));
    const std::string installed = FileBytes(InstalledCopyPath());
    const std::wstring id = L"pt_selfupdate_unsigned";
    // Not allowed first, so the installed copy is checked untouched before the allowed case may
    // update it.
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "unsigned updates allowed" : "unsigned updates not allowed");
        UniqueHKey key;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                                    nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        // 1 allows unsigned updates and 0 does not; the value is written as a DWORD on each pass.
        const DWORD allow = allowed ? 1 : 0;
        ::RegSetValueExW(key.get(), kAllowUnsignedUpdatesValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&allow),
                         sizeof(allow));
        test::ClearWorkFolder(id);
        test::TestProcess run = test::TestProcess::Start(installer, L"/installid " + id);
        if (allowed) {
            const std::wstring record = WaitForRelaunch(run, id);
            EXPECT_TRUE(Has(record, L" /noselfupdate /installid " + id + L" /nomutexcheck")) << WideToUtf8(record);
            EXPECT_TRUE(Has(test::NewestLogText(id), L"Self-update: accepted without a publisher check"));
            // The allowed case has no dialog, so the dialog checks are skipped for it.
            continue;
        }
        HWND dialog = WaitForDialog(run);
        ASSERT_NE(dialog, nullptr) << WideToUtf8(test::NewestLogText(id));
        test::ClickButton(dialog, IDCANCEL);
        EXPECT_EQ(run.WaitForExit(kRunTimeoutMs).value_or(1234), -1);
        const std::wstring log = test::NewestLogText(id);
        EXPECT_TRUE(Has(log, L"Self-update: refused, this installer is not signed (not signed)")) << WideToUtf8(log);
        EXPECT_FALSE(FileExists(RelaunchRecord(id))) << "nothing was started";
        EXPECT_EQ(FileBytes(InstalledCopyPath()), installed) << "the installed copy is untouched";
    }
}

TEST_F(SelfUpdate, AFailedCheckOffersARetryAndCancelEndsTheRun) {
    const std::wstring id = L"pt_selfupdate_failed";
    ASSERT_TRUE(Service().PutConfig("update_check.json", kNoUpdate));

    // A connection that breaks arms the automatic retry, whose second check finds nothing. It
    // breaks after 2 s, when the general settings' retry interval (5 s) has arrived, so that the
    // countdown is that one and not the built-in 30 s.
    ASSERT_TRUE(Service().SetFaults("/api/update/check", {{{"stall_before_headers", 2}, {"drop", true}}}));
    test::TestProcess retried = Start(id);
    HWND dialog = WaitForDialog(retried);
    ASSERT_NE(dialog, nullptr) << WideToUtf8(test::NewestLogText(id));
    EXPECT_EQ(test::MessageBoxText(dialog), LoadResourceText(IDS_NO_INTERNET_CONNECTION));
    // With no click, the run reaches the welcome page, so the dialog's countdown retried and the
    // second check found nothing.
    EXPECT_NE(WaitForWelcome(retried), nullptr) << "the countdown retries by itself";
    EXPECT_TRUE(Has(test::NewestLogText(id), L"Handling Checking self update Failed - User try again.\r\n"));
    retried.Kill();

    // A 500 waits for the user; Cancel ends the run.
    ASSERT_TRUE(Service().SetFaults("/api/update/check", {{{"status", 500}}}));
    test::TestProcess cancelled = Start(id);
    dialog = WaitForDialog(cancelled);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(test::MessageBoxText(dialog), LoadResourceText(IDS_NO_INTERNET_CONNECTION));
    ::Sleep(1500);
    // After 1.5 s the OK button still shows the plain retry text, so no countdown is changing it.
    EXPECT_EQ(test::WindowText(::GetDlgItem(dialog, IDOK)), LoadResourceText(IDS_RETRY)) << "no countdown runs";
    test::ClickButton(dialog, IDCANCEL);
    // Cancel on the check's dialog is logged as the user skipping.
    EXPECT_EQ(cancelled.WaitForExit(kRunTimeoutMs).value_or(1234), -1);
    EXPECT_TRUE(Has(test::NewestLogText(id), L"Handling Checking self update Failed - User skip.\r\n"));
}

// Pictures of the self-update's progress pages and dialogs for review (scripts/screenshots.sh).
TEST_F(SelfUpdate, PagesAndDialogsArePicturedForReview) {
    const std::wstring folder = test::ScreenshotFolder();
    // Skipped unless a screenshot folder is set.
    if (folder.empty()) GTEST_SKIP() << "scripts/screenshots.sh asks for the pictures";
    N_CreateFolder(folder);
    const std::wstring id = L"pt_selfupdate_pictures";
    const std::string url = PublishProbe("slow.zip");

    // The check's answer and the archive come slowly, so that both progress pages can be seen.
    ASSERT_TRUE(Service().PutConfig("update_check.json", Reply(Element(url, {{"isForce", true}}))));
    // A 4 s stall keeps the checking page up long enough for the picture taken after 1.5 s.
    ASSERT_TRUE(Service().SetFaults("/api/update/check", {{{"stall_before_headers", 4}}}));
    // The throttled download keeps the downloading page up; its picture waits 3 s after the text
    // appears.
    ASSERT_TRUE(Service().SetFaults("/files/selfupdate/slow.zip", {{{"rate", 20000}}}));
    test::TestProcess run = Start(id);
    HWND window = test::WaitForWindow({run.id(), kMainWindowTitle, L"#32770", true}, kWindowTimeoutMs);
    ::Sleep(1500);
    EXPECT_TRUE(test::SaveWindowPng(window, folder + L"\\selfupdate-checking.png"));
    const std::wstring downloading = LoadResourceText(IDS_SELF_UPDATE_DOWNLOADING);
    const ULONGLONG deadline = ::GetTickCount64() + kRunTimeoutMs;
    // Polls every 100 ms until the main text reads the downloading text or the run's time is up.
    while (test::WindowText(::GetDlgItem(window, IDC_MAIN_TEXT)) != downloading && ::GetTickCount64() < deadline) {
        ::Sleep(100);
    }
    ::Sleep(3000);
    EXPECT_TRUE(test::SaveWindowPng(window, folder + L"\\selfupdate-downloading.png"));
    // Lets the update finish and the probe record its start before the dialog runs reuse the same
    // id.
    WaitForRelaunch(run, id);

    // One check failure, a 500, and one download failure, a digest that is not the archive's.
    const struct {
        const wchar_t* name;
        std::string reply;
        nlohmann::json fault;
    } dialogs[] = {
        {L"selfupdate-check-failed.png", kNoUpdate, {{"status", 500}}},
        {L"selfupdate-download-failed.png",
         Reply(Element(url, {{"isForce", true}, {"md5", "0123456789abcdef0123456789abcdef"}})), {}},
    };
    for (const auto& d : dialogs) {
        ASSERT_TRUE(Service().PutConfig("update_check.json", d.reply));
        // Each pass sets its own fault list for the check, replacing the previous pass's.
        ASSERT_TRUE(Service().SetFaultList("/api/update/check", nlohmann::json::array({d.fault})));
        test::TestProcess failing = Start(id);
        HWND dialog = WaitForDialog(failing);
        ASSERT_NE(dialog, nullptr);
        ::Sleep(1500);
        // Saved 1.5 s after the dialog appears.
        EXPECT_TRUE(test::SaveWindowPng(dialog, folder + L"\\" + d.name));
        test::ClickButton(dialog, IDCANCEL);
        // The exit code is not checked; the wait keeps the next pass from overlapping this run.
        failing.WaitForExit(kRunTimeoutMs);
    }
}

}  // namespace
}  // namespace orva
