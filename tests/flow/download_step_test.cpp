// The download step of a real, hidden main window against the local web service: cache
// reuse, resume, MD5 verification, the retry policy of silent and worker runs, and the
// configuration download's retry dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "ui/message_loop.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "flow/retry_settings.h"
#include "base/file_utils.h"
#include "package/md5.h"
#include "base/text_utils.h"
#include "support/installer_log_reader.h"
#include "support/test_service.h"
#include "support/window_driver.h"

namespace orva {
namespace {

// Used as the run's installer id, to find its work folder and to read its newest log.
constexpr wchar_t kInstallerId[] = L"pt_download";

// Deterministic bytes with values 0 to 252. Different seeds give different contents of the same
// length, so a stale or wrong file never equals the package; for example, i=0 and seed=1 gives 7.
std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) % 253);
    return bytes;
}

std::wstring Md5Of(const std::string& bytes) { return Md5OfText(bytes); }

// A request header of a service record ("headers" is a list of [name, value] pairs).
std::string Header(const nlohmann::json& record, const char* name) {
    // Matches the name without regard to case and skips entries that are not pairs. A missing
    // header gives an empty string, which the tests compare with "" to mean that no Range was
    // sent.
    for (const nlohmann::json& pair : record["headers"]) {
        if (pair.size() == 2 && _stricmp(pair[0].get<std::string>().c_str(), name) == 0) return pair[1].get<std::string>();
    }
    return std::string();
}

class DownloadStep : public ::testing::Test {
protected:
    void SetUp() override {
        // Options go back to their defaults first, so nothing set by an earlier test leaks in. The
        // work folder is cleared so that no cached or partial copy survives, and each test gets
        // its own service prefix so that request counts never mix across tests.
        ORVA_REQUIRE_TEST_SERVICE();
        MutableOptions() = InstallerOptions();
        MutableOptions().silent = 1;
        MutableOptions().selfUpdate = 0;
        MutableOptions().installerId = kInstallerId;
        test::ClearWorkFolder(kInstallerId);
        prefix_ = service().FreshPrefix();
        Module().Init();
        Module().AddMessageLoop(&loop_);
    }
    void TearDown() override {
        // The window is destroyed and messages are pumped for 200 ms before the dialog object is
        // freed, so messages produced by the destruction still find a live object.
        if (dialog_ && ::IsWindow(dialog_->hwnd())) ::DestroyWindow(dialog_->hwnd());
        Pump([] { return false; }, 200);
        dialog_.reset();
        Module().RemoveMessageLoop();
        // Global options are reset because tests change silent, daemon and similar flags.
        MutableOptions() = InstallerOptions();
    }

    test::TestService& service() { return test::TestService::Get(); }

    // A package on the service; returns the action that downloads it.
    Action Package(const char* name, const std::string& bytes, bool withMd5 = true) {
        // PutFile takes a path under the files root, so the "/files/" start is cut off. With a
        // prefix of "/files/x", the name "a.bin" is stored as "x/a.bin" and is downloaded from
        // "/files/x/a.bin".
        const std::string relative = prefix_.substr(std::string("/files/").size()) + "/" + name;
        EXPECT_TRUE(service().PutFile(relative, bytes));
        Action action;
        action.type = kActionDownloadPackage;
        action.id = Utf8ToWide(name);
        action.download_data.UpdateType = L"download";
        action.download_data.URL = service().HttpUrl(prefix_ + "/" + name);
        action.download_data.Name = Utf8ToWide(name);
        action.download_data.DisplayName = Utf8ToWide(name);
        action.download_data.ByteSize = bytes.size();
        // Without an MD5 the action carries an empty digest; ByteSize always holds the package
        // length.
        if (withMd5) action.download_data.Md5 = Md5Of(bytes);
        return action;
    }

    std::wstring WorkFile(const char* name) const { return test::WorkFolderOf(kInstallerId) + L"\\" + Utf8ToWide(name); }

    // Creates a fresh window and runs the list until it is empty or the window is gone.
    void Run(ActionList list) {
        // Every Run starts with a fresh window, but the work folder is kept between runs, which
        // the reuse test relies on.
        if (dialog_ && ::IsWindow(dialog_->hwnd())) ::DestroyWindow(dialog_->hwnd());
        dialog_ = std::make_unique<CMainDlg>();
        ASSERT_NE(dialog_->Create(), nullptr);
        dialog_->run().actionList = std::move(list);
        dialog_->Continue();
        const RunState& run = dialog_->run();
        // Waits until the window is gone, as when a silent error page closes it, or until the list
        // is empty with no step busy, for at most a minute.
        Pump([this, &run] { return !::IsWindow(dialog_->hwnd()) || (run.actionList.empty() && run.stepBusy == 0); },
             60000);
    }

    // Drains the whole queue before checking done, then waits up to 20 ms for new input. A WM_QUIT
    // is recorded but not acted on, so pumping goes on and a test can check quitSeen_. The hooks
    // see every message around its dispatch.
    void Pump(const std::function<bool()>& done, DWORD timeoutMs) {
        const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
        MSG msg;
        while (::GetTickCount64() < deadline) {
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quitSeen_ = true;
                    continue;
                }
                if (beforeDispatch_) beforeDispatch_(msg);
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
                if (afterDispatch_) afterDispatch_(msg);
            }
            if (done()) return;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }

    std::string FileBytes(const char* name) const {
        // Reads the whole work file in one call; a missing file gives an empty string.
        std::string bytes;
        UniqueFile file(::CreateFileW(WorkFile(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      0, nullptr));
        if (!file) return bytes;
        // The size comes from the file's path, not from the open handle.
        bytes.resize(static_cast<size_t>(GetFileSize64(WorkFile(name))));
        DWORD read = 0;
        if (!bytes.empty()) ::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
        return bytes;
    }

    // The requests the service recorded for this test's copy of the named package.
    nlohmann::json Requests(const char* name) { return service().Requests(prefix_ + "/" + name); }

    std::string prefix_;
    // Set when a WM_QUIT was pulled from the queue during any Pump.
    bool quitSeen_ = false;
    // Optional hooks that tests set to act on a message just before or just after it is
    // dispatched.
    std::function<void(const MSG&)> beforeDispatch_;
    std::function<void(const MSG&)> afterDispatch_;
    CMessageLoop loop_;
    std::unique_ptr<CMainDlg> dialog_;
};

// The first run downloads both packages. The second run finds verified copies in the kept work
// folder, so the request counts stay at one.
TEST_F(DownloadStep, FreshDownloadsAreVerifiedAndReusedWithoutARequest) {
    const std::string a = Pattern(300000, 1), b = Pattern(70000, 2);
    Run({Package("a.bin", a), Package("b.bin", b)});
    EXPECT_EQ(FileBytes("a.bin"), a);
    EXPECT_EQ(FileBytes("b.bin"), b);
    EXPECT_EQ(Requests("a.bin").size(), 1u);

    Run({Package("a.bin", a), Package("b.bin", b)});
    EXPECT_EQ(Requests("a.bin").size(), 1u) << "a verified copy is not downloaded again";
    EXPECT_EQ(Requests("b.bin").size(), 1u);
    EXPECT_NE(test::NewestLogText(kInstallerId).find(L"exists and MD5 is the same."), std::wstring::npos);
}

// The copy already in the work folder is checked on a worker thread: a quit that arrives
// meanwhile (the window closed during the check) reaches the message loop, and the run ends.
TEST_F(DownloadStep, AQuitWhileACachedCopyIsCheckedReachesTheMessageLoop) {
    MutableOptions().silent = 0;
    // The copy is 8 MiB, larger than the other packages, and it is written whole into the work
    // folder, so the step must check it rather than download it.
    const std::string bytes = Pattern(8u << 20, 4);
    const Action action = Package("cached.bin", bytes);
    ASSERT_TRUE(N_CreateFolder(test::WorkFolderOf(kInstallerId)));
    {
        UniqueFile file(::CreateFileW(WorkFile("cached.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(WriteAll(file.get(), bytes.data(), static_cast<long>(bytes.size())));
    }
    // Posts the quit when the download step's message is dispatched, that is, while the cached
    // copy is being checked.
    beforeDispatch_ = [](const MSG& msg) {
        if (msg.message == WM_STEP_DOWNLOAD) ::PostQuitMessage(7);
    };
    Run({action});
    beforeDispatch_ = nullptr;
    EXPECT_TRUE(quitSeen_) << "the quit posted while the copy was checked is not lost";
    // No request means that the checked copy was used instead of a fresh download.
    EXPECT_TRUE(Requests("cached.bin").empty()) << "the checked copy is used";
}

// WinINet cannot send, so the fallback writes the package by its path; the step verifies it
// like any other download and leaves the file free for its next owner.
TEST_F(DownloadStep, FallbackDownloadIsVerifiedAndTheFileIsFreeAfterwards) {
    const std::string bytes = Pattern(400000, 9);
    const Action action = Package("f.bin", bytes);
    // Requests whose agent matches VALHTTP are dropped, and the others are served at 4 MiB per
    // second, so only the fallback path can fetch the package.
    ASSERT_TRUE(service().SetFaults(prefix_ + "/f.bin",
                                    {{{"when_agent", "VALHTTP"}, {"drop", true}, {"otherwise", {{"rate", 4 * 1024 * 1024}}}}},
                                    true));
    Run({action});
    EXPECT_EQ(FileBytes("f.bin"), bytes);
    // This log line shows that the fallback path did the download.
    EXPECT_NE(test::NewestLogText(kInstallerId).find(L"Use curl retry!"), std::wstring::npos);
    // Opening the file for writing with no sharing succeeds only if no other handle to it is still
    // open.
    UniqueFile again(::CreateFileW(WorkFile("f.bin").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(again) << "nobody holds the package open: " << ::GetLastError();
}

TEST_F(DownloadStep, PartialFileResumesWithTheRightRange) {
    // The partial file holds the first 123457 bytes, so the resume should ask for "bytes=123457-",
    // starting at the first missing byte.
    const std::string bytes = Pattern(500000, 3);
    N_CreateFolder(test::WorkFolderOf(kInstallerId));
    {
        UniqueFile partial(::CreateFileW(WorkFile("r.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ::WriteFile(partial.get(), bytes.data(), 123457, &written, nullptr);
    }
    Run({Package("r.bin", bytes)});
    EXPECT_EQ(FileBytes("r.bin"), bytes);
    const nlohmann::json records = Requests("r.bin");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(Header(records[0], "Range"), "bytes=123457-") << records.dump();
}

// A server that ignores the Range sends the whole package: it replaces the partial file, and the
// digest, started over with it, passes at the first attempt.
TEST_F(DownloadStep, PartialFileAnsweredWithTheWholePackageStartsOver) {
    const std::string bytes = Pattern(500000, 6);
    N_CreateFolder(test::WorkFolderOf(kInstallerId));
    {
        // The stale file has a different seed and is 200000 bytes long. The request still asks for
        // "bytes=200000-", but the service ignores the Range and sends the whole 500000 bytes.
        const std::string stale = Pattern(200000, 7);
        UniqueFile partial(::CreateFileW(WorkFile("o.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ::WriteFile(partial.get(), stale.data(), static_cast<DWORD>(stale.size()), &written, nullptr);
    }
    ASSERT_TRUE(service().SetFaults(prefix_ + "/o.bin", {{{"ignore_range", true}}}, true));
    Run({Package("o.bin", bytes)});
    EXPECT_TRUE(FileBytes("o.bin") == bytes);
    const nlohmann::json records = Requests("o.bin");
    // A single request proves that the whole body replaced the stale bytes and passed the digest
    // without a retry.
    ASSERT_EQ(records.size(), 1u) << "verified at the first attempt";
    EXPECT_EQ(Header(records[0], "Range"), "bytes=200000-");
    const std::wstring log = test::NewestLogText(kInstallerId);
    EXPECT_NE(log.find(L"Download Succ - MD5 validated."), std::wstring::npos);
    EXPECT_NE(log.find(L"the file starts over"), std::wstring::npos);
}

// The digest is computed while the package is written, over the part a resumed file already has
// first: with the file locked against every reader while the check runs, both still pass.
TEST_F(DownloadStep, CheckAfterTheTransferReadsNothingFreshOrResumed) {
    const std::string fresh = Pattern(700000, 10), resumed = Pattern(900000, 11);
    N_CreateFolder(test::WorkFolderOf(kInstallerId));
    {
        UniqueFile partial(::CreateFileW(WorkFile("resumed.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                         nullptr));
        DWORD written = 0;
        ::WriteFile(partial.get(), resumed.data(), 250001, &written, nullptr);
    }
    UniqueFile lock;
    int locked = 0;
    // When the window handles a download's success message, the hook opens the package with no
    // sharing, so no reader can open it while that message runs. The afterDispatch_ hook releases
    // it, and locked counts how many times the lock was taken.
    beforeDispatch_ = [&](const MSG& msg) {
        if (msg.message != WM_DOWNLOAD_SUCCEEDED || !dialog_ || msg.hwnd != dialog_->hwnd()) return;
        const std::wstring path =
            test::WorkFolderOf(kInstallerId) + L"\\" + dialog_->run().currentAction.download_data.Name;
        lock.reset(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (lock) ++locked;
    };
    afterDispatch_ = [&](const MSG&) { lock.reset(); };
    Run({Package("fresh.bin", fresh), Package("resumed.bin", resumed)});
    beforeDispatch_ = nullptr;
    afterDispatch_ = nullptr;

    // Two locks, one per package, show that both successes were handled under the lock.
    EXPECT_EQ(2, locked);
    EXPECT_TRUE(FileBytes("fresh.bin") == fresh);
    EXPECT_TRUE(FileBytes("resumed.bin") == resumed);
    EXPECT_EQ(Requests("fresh.bin").size(), 1u);
    const nlohmann::json records = Requests("resumed.bin");
    ASSERT_EQ(records.size(), 1u) << "verified at the first attempt";
    // The resumed file kept its first 250001 bytes and asked only for the rest.
    EXPECT_EQ(Header(records[0], "Range"), "bytes=250001-");
    const std::wstring log = test::NewestLogText(kInstallerId);
    EXPECT_EQ(log.find(L"MD5 validate failed"), std::wstring::npos);
    size_t validated = 0;
    // Counts every occurrence by searching again from one character past the last match; both
    // packages must log it.
    for (size_t at = log.find(L"Download Succ - MD5 validated."); at != std::wstring::npos;
         at = log.find(L"Download Succ - MD5 validated.", at + 1)) {
        ++validated;
    }
    EXPECT_EQ(validated, 2u);
}

TEST_F(DownloadStep, WrongCachedFileIsFetchedAfreshAndUpperCaseMd5Matches) {
    const std::string bytes = Pattern(100000, 4);
    N_CreateFolder(test::WorkFolderOf(kInstallerId));
    {
        // At 150000 bytes the file is longer than the 100000-byte package, so it cannot be a
        // prefix to resume from.
        const std::string wrong = Pattern(150000, 5);  // longer than the package: not a partial copy
        UniqueFile cached(::CreateFileW(WorkFile("w.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ::WriteFile(cached.get(), wrong.data(), static_cast<DWORD>(wrong.size()), &written, nullptr);
    }
    Action action = Package("w.bin", bytes);
    // Upper-cases the expected digest so the comparison must ignore case.
    for (wchar_t& c : action.download_data.Md5) c = static_cast<wchar_t>(towupper(c));
    Run({action});
    EXPECT_EQ(FileBytes("w.bin"), bytes);
    const nlohmann::json records = Requests("w.bin");
    ASSERT_EQ(records.size(), 1u);
    // An empty Range shows that the wrong copy was discarded rather than resumed.
    EXPECT_EQ(Header(records[0], "Range"), "");
    EXPECT_EQ(test::NewestLogText(kInstallerId).find(L"MD5 validate failed"), std::wstring::npos);
}

TEST_F(DownloadStep, SilentRunRetriesTwiceThenEndsOnTheErrorPage) {
    const std::string bytes = Pattern(40000, 6);
    Action flaky = Package("flaky.bin", bytes);
    // The first two requests fail with 500 and 503, and the third is served normally.
    ASSERT_TRUE(service().SetFaults(prefix_ + "/flaky.bin", {{{"status", 500}}, {{"status", 503}}}));
    Run({flaky});
    EXPECT_EQ(FileBytes("flaky.bin"), bytes) << "the third attempt succeeds";
    EXPECT_EQ(Requests("flaky.bin").size(), 3u);

    Action broken = Package("broken.bin", bytes);
    ASSERT_TRUE(service().SetFaults(prefix_ + "/broken.bin", {{{"status", 500}}}, true));
    // Every request to broken.bin fails, and after three attempts the silent run ends on the error
    // page, so after.bin is never requested.
    Run({broken, Package("after.bin", bytes)});
    EXPECT_FALSE(::IsWindow(dialog_->hwnd())) << "the silent error page closes the window";
    EXPECT_EQ(Requests("broken.bin").size(), 3u);
    EXPECT_EQ(Requests("after.bin").size(), 0u);
    EXPECT_NE(test::NewestLogText(kInstallerId).find(L"Handling Download Valiable Failed - skip."), std::wstring::npos);
}

TEST_F(DownloadStep, CorruptPackageIsDeletedAndRetried) {
    const std::string bytes = Pattern(60000, 7);
    // The first body is damaged at byte 1000, so its MD5 fails; the step deletes it and one more
    // request brings the right bytes.
    ASSERT_TRUE(service().SetFaults(prefix_ + "/c.bin", {{{"corrupt_at", 1000}}}));
    Run({Package("c.bin", bytes)});
    EXPECT_EQ(FileBytes("c.bin"), bytes);
    EXPECT_EQ(Requests("c.bin").size(), 2u);
    EXPECT_NE(test::NewestLogText(kInstallerId).find(L"Download Succ - MD5 validate failed."), std::wstring::npos);
}

TEST_F(DownloadStep, RangeNotSatisfiableDeletesThePartialFile) {
    const std::string bytes = Pattern(50000, 8);
    N_CreateFolder(test::WorkFolderOf(kInstallerId));
    {
        UniqueFile partial(::CreateFileW(WorkFile("p.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ::WriteFile(partial.get(), bytes.data(), 1000, &written, nullptr);
    }
    // The 416 answer to the resume request makes the step delete the 1000-byte partial file, so
    // the second request, records[1], carries no Range.
    ASSERT_TRUE(service().SetFaults(prefix_ + "/p.bin", {{{"status", 416}}}));
    Run({Package("p.bin", bytes)});
    EXPECT_EQ(FileBytes("p.bin"), bytes) << "the retry starts afresh";
    const nlohmann::json records = Requests("p.bin");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Header(records[1], "Range"), "");
    EXPECT_NE(test::NewestLogText(kInstallerId).find(L"Delete the temp file:"), std::wstring::npos);
}

TEST_F(DownloadStep, WorkerDropsOnlyTheFailedProduct) {
    // Runs as a worker, where one product's failure drops only that product instead of ending the
    // run.
    MutableOptions().daemon = 1;
    // A worker whose hub window is gone ends once its list is done; this one has a hub.
    HWND hub = ::CreateWindowExW(0, L"STATIC", L"hub", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The hub handle is stored as an int, and it is reset to 0 and the window destroyed at the end
    // of the test.
    HubWindow() = static_cast<int>(reinterpret_cast<INT_PTR>(hub));
    const std::string bytes = Pattern(30000, 9);
    Action failing = Package("x.bin", bytes);
    ASSERT_TRUE(service().SetFaults(prefix_ + "/x.bin", {{{"status", 404}}}, true));
    // An install action with the same id as the failing download, which must be dropped along with
    // it.
    Action failingInstall = failing;
    failingInstall.type = kActionInstallPackage;
    // A different id marks the second product, which must still be downloaded.
    Action other = Package("y.bin", bytes);
    other.id = L"other";
    // The install step of the failed product must never run; the other product's download does.
    Run({failing, failingInstall, other});
    // The window stays open, so the worker went on after the failure.
    EXPECT_TRUE(::IsWindow(dialog_->hwnd()));
    EXPECT_EQ(Requests("x.bin").size(), 3u);
    EXPECT_EQ(FileBytes("y.bin"), bytes);
    HubWindow() = 0;
    ::DestroyWindow(hub);
}

// Watches this process for retry dialogs, records the Retry button's texts and answers them:
// dialog k gets answers[k] (IDOK, IDCANCEL, or 0 to let its countdown act) after `after` ms;
// dialogs beyond the list are cancelled, so that no modal loop is left waiting.
class RetryDialogWatcher {
public:
    // thread_ is declared last, so every other member is constructed before the thread starts
    // running Watch.
    RetryDialogWatcher(std::vector<int> answers, DWORD after)
        : answers_(std::move(answers)), after_(after), thread_([this] { Watch(); }) {}
    // The thread exits within about one 50 ms poll after stop_ is set, and join waits for it.
    ~RetryDialogWatcher() {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::wstring> texts() {
        // Returns a copy taken under the lock, because Watch appends from its own thread.
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }
    int dialogsSeen() const { return dialogs_; }

private:
    // Polls every 50 ms for a dialog of this process titled "Orva Installer". A handle different
    // from the last one counts as a new dialog and restarts its timer. The Retry button's text is
    // recorded on each poll, and the dialog is clicked once `after` ms have passed, unless its
    // answer is 0.
    void Watch() {
        HWND last = nullptr;
        ULONGLONG seenAt = 0;
        bool answered = false;
        while (!stop_) {
            HWND dialog = test::WaitForWindow({::GetCurrentProcessId(), L"Orva Installer", L"#32770", true}, 50);
            if (dialog != nullptr) {
                if (dialog != last) {
                    last = dialog;
                    seenAt = ::GetTickCount64();
                    answered = false;
                    ++dialogs_;
                }
                const std::wstring text = test::WindowText(::GetDlgItem(dialog, IDOK));
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Only changes are recorded, so a countdown shows each text such as "Retry
                    // (1s)" once.
                    if (texts_.empty() || texts_.back() != text) texts_.push_back(text);
                }
                const size_t index = static_cast<size_t>(dialogs_) - 1;
                // Dialogs beyond the list get IDCANCEL, so no modal loop is left open.
                const int answer = index < answers_.size() ? answers_[index] : IDCANCEL;
                // answered makes sure each dialog is clicked at most once.
                if (!answered && answer != 0 && ::GetTickCount64() - seenAt >= after_) {
                    test::ClickButton(dialog, answer);
                    answered = true;
                }
            }
            ::Sleep(50);
        }
    }

    std::vector<int> answers_;
    DWORD after_;
    std::atomic<bool> stop_{false};
    // Atomic because the test thread reads it while Watch increments it.
    std::atomic<int> dialogs_{0};
    std::mutex mutex_;
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

TEST_F(DownloadStep, ConfigurationNotFoundWaitsForTheUserAndRetriesOnClick) {
    MutableOptions().silent = 0;
    const std::string path = prefix_ + "/OrvaInstaller.ini";
    // substr(7) drops "/files/". The configuration's single action downloads from the refused
    // port, so the plan built from it fails in turn.
    ASSERT_TRUE(service().PutFile(path.substr(7),
                                  "[setup]\r\nproductionname=Orva\r\n[action_a]\r\nfilename=a.zip\r\nurl=" +
                                      WideToUtf8(test::TestService::Url(L"http", service().refusedPort, "/a.zip")) +
                                      "\r\nuninstallid=Orva A\r\ndisplayname=A\r\nmainfile=a.exe\r\nid=a\r\n"));
    // Only the first request gets 404; the Retry brings the real file.
    ASSERT_TRUE(service().SetFaults(path, {{{"status", 404}}}));
    Action ini;
    ini.type = kActionDownloadIni;
    ini.download_data.URL = service().HttpUrl(path);
    ini.download_data.Name = L"OrvaInstaller.ini";

    // Clicks Retry on the first dialog after 1.5 s, long enough for the "Retry" text to be
    // recorded, and cancels any later dialog.
    RetryDialogWatcher watcher({IDOK}, 1500);
    dialog_ = std::make_unique<CMainDlg>();
    ASSERT_NE(dialog_->Create(), nullptr);
    dialog_->run().iniAction = ini;
    dialog_->run().actionList = {ini};
    dialog_->Continue();
    // Looks in the log for the line that shows step 0 of the plan is action a, which proves the
    // configuration was parsed into the plan.
    const auto built = [] { return test::NewestLogText(kInstallerId).find(L"current step:0 id:a type:9 ") != std::wstring::npos; };
    // The plan's own download then fails too; the watcher cancels that dialog: error page.
    Pump([this] { return dialog_->view().pages.state().page == PageId::ErrorOrReport; }, 20000);

    // Two requests: the first got 404, and the one after the click succeeded.
    EXPECT_EQ(service().Requests(path).size(), 2u) << "Retry was clicked once";
    ASSERT_FALSE(watcher.texts().empty());
    // The first recorded text is the plain "Retry", with no seconds appended.
    EXPECT_EQ(watcher.texts().front(), L"Retry") << "no countdown after a 404";
    EXPECT_TRUE(built()) << "the downloaded configuration was built into the plan";
}

TEST_F(DownloadStep, ConfigurationNetworkErrorCountsDownAndRetriesByItself) {
    MutableOptions().silent = 0;
    Action ini;
    ini.type = kActionDownloadIni;
    ini.download_data.URL = test::TestService::Url(L"http", service().refusedPort, "/api/install/x");
    ini.download_data.Name = L"OrvaInstaller.ini";

    // Answer 0 leaves the first dialog to its countdown, and the second dialog is cancelled.
    RetryDialogWatcher watcher({0, IDCANCEL}, 300);
    dialog_ = std::make_unique<CMainDlg>();
    ASSERT_NE(dialog_->Create(), nullptr);
    // A limit of 1 allows one automatic retry. The 1-second interval makes the countdown show
    // "Retry (1s)" and then "Retry (0s)".
    DownloadRetrySettings().limit = 1;
    DownloadRetrySettings().intervalSeconds = 1;
    dialog_->run().iniAction = ini;
    dialog_->run().actionList = {ini};
    dialog_->Continue();
    // The first dialog counts down and retries by itself; the limit is then reached, so the
    // second dialog waits for a click.
    Pump([this] { return dialog_->view().pages.state().page == PageId::ErrorOrReport; }, 20000);
    // Exactly one retry happened before the limit stopped the countdown.
    EXPECT_EQ(dialog_->run().retryCount, 1);
    const std::vector<std::wstring> texts = watcher.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Retry (1s)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Retry (0s)"), texts.end());
    EXPECT_EQ(dialog_->view().pages.state().page, PageId::ErrorOrReport);
}

// A run planned from a description has no configuration to fetch again: its configuration
// error offers no Retry (which queued an action that nothing handles and left the window on the
// progress page) and goes to the error page.
TEST_F(DownloadStep, AConfigurationErrorWithNothingToFetchAgainOffersNoRetry) {
    MutableOptions().silent = 0;
    // Any retry dialog would be recorded here, so an empty record proves that none appeared.
    RetryDialogWatcher watcher({IDOK}, 300);  // presses Retry on any dialog that comes
    dialog_ = std::make_unique<CMainDlg>();
    ASSERT_NE(dialog_->Create(), nullptr);
    Action error;
    // An action of this type, with no configuration download before it, stands for a run planned
    // from a description.
    error.type = kActionConfigurationError;
    dialog_->run().actionList = {error};
    dialog_->Continue();
    Pump([this] { return dialog_->view().pages.state().page == PageId::ErrorOrReport; }, 10000);
    EXPECT_EQ(dialog_->view().pages.state().page, PageId::ErrorOrReport);
    EXPECT_TRUE(watcher.texts().empty()) << "no retry dialog";
}

TEST(GeneralSettings, ReplyRules) {
    // Each case is a reply body, whether it is taken, and the limit and interval the settings hold
    // afterwards.
    const struct {
        const char* body;
        bool taken;
        int limit;
        int interval;
    } cases[] = {
        {R"({"download_retry_numbers":4,"download_retry_interval":7})", true, 4, 7},
        {R"({"download_retry_numbers":4.9,"download_retry_interval":2})", true, 4, 2},
        {R"({"download_retry_numbers":0,"download_retry_interval":7})", false, 10, 30},
        {R"({"download_retry_numbers":"4","download_retry_interval":7})", false, 10, 30},
        {R"({"download_retry_interval":7})", false, 10, 30},
        {R"([4,7])", false, 10, 30},
        {"not json", false, 10, 30},
    };
    for (const auto& c : cases) {
        // A fresh RetrySettings per case, so a refused reply shows the untouched values.
        RetrySettings settings;
        EXPECT_EQ(ApplyGeneralSettingsReply(c.body, settings), c.taken) << c.body;
        EXPECT_EQ(settings.limit.load(), c.limit) << c.body;
        EXPECT_EQ(settings.intervalSeconds.load(), c.interval) << c.body;
    }
}

}  // namespace
}  // namespace orva
