// The hub command channel end to end: the demo suite's hub program (OrvaLauncher.exe started with
// hub commands, tools/hub) starts the installer as its worker, sends the commands and records
// every reply; the worker installs and removes demo suite products for real from the local
// service.
#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "flow/demo_suite_fixture.h"
#include "flow/hub_protocol.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"
#include "support/test_service.h"
#include "support/window_driver.h"

namespace orva {
namespace {

using namespace test;

constexpr DWORD kHubRunTimeoutMs = 150000;

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// One reply line of the hub program: "reply <code>[ id=<id>][ progress=<n>][ installError=<n>]".
struct Reply {
    int code = 0;
    std::wstring id;
    int progress = -1;
    std::wstring line;
};

std::vector<Reply> RepliesIn(const std::wstring& record) {
    std::vector<Reply> replies;
    std::vector<std::wstring> lines;
    SplitText(record, L"\n", lines);
    for (std::wstring line : lines) {
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line.rfind(L"reply ", 0) != 0) continue;
        Reply reply;
        reply.line = line;
        reply.code = std::wcstol(line.c_str() + 6, nullptr, 10);
        const size_t id = line.find(L" id=");
        if (id != std::wstring::npos) reply.id = line.substr(id + 4, line.find(L' ', id + 4) - id - 4);
        const size_t progress = line.find(L" progress=");
        if (progress != std::wstring::npos) reply.progress = std::wcstol(line.c_str() + progress + 10, nullptr, 10);
        replies.push_back(reply);
    }
    return replies;
}

// The replies as compact text without the progress replies: "1 4:musicstudio 6:musicstudio ...".
std::string Sequence(const std::vector<Reply>& replies) {
    std::string text;
    for (const Reply& reply : replies) {
        if (reply.code == hub::kReplyDownloadProgress) continue;
        if (!text.empty()) text += " ";
        text += std::to_string(reply.code);
        if (!reply.id.empty()) text += ":" + WideToUtf8(reply.id);
    }
    return text;
}

std::wstring BuiltHubProgram() {
    const char* build = std::getenv("ORVA_BINARY_DIR");
    return build == nullptr ? std::wstring() : FromUnixPath(std::string(build) + "/tools/demo_suite/programs/OrvaLauncher.exe");
}

// The hub program where a hub lies: below Program Files, where a standard user cannot write (a
// worker serves no hub from anywhere else). Apart from the suite's own hub folder, which the
// tests install and remove.
std::wstring HubProgramPath() {
    const std::wstring installed = PathJoin(ShellFolder(CSIDL_PROGRAM_FILES), L"Orva Test Hub\\OrvaLauncher.exe");
    N_CreateFolder(SplitParentLeaf(installed).first);
    ::CopyFileW(BuiltHubProgram().c_str(), installed.c_str(), FALSE);
    return installed;
}

class HubChannel : public DemoSuite {
protected:
    // An install description of one product section of the demo suite's configuration.
    std::string ProductDescription(const char* section) const {
        const SuiteConfiguration configuration = Configuration();
        nlohmann::json item = nlohmann::json::object();
        for (const char* key : {"id", "filename", "url", "md5", "size", "uninstallid", "displayname", "mainfile",
                                "version", "checkversion"}) {
            const std::string value = configuration.Value(section, key);
            if (!value.empty()) item[key] = value;
        }
        return item.dump();
    }

    // The hub's item under another display name (an item named "Orva Hub" plans a finish of its
    // own, which would end the run there), installed into the hub's usual folder.
    std::string HubAsPlainProduct() const {
        nlohmann::json item = nlohmann::json::parse(ProductDescription("action_hub"), nullptr, false);
        item["displayname"] = "Orva Hub (demo)";
        item["installfolder"] = "Orva Hub";
        return item.dump();
    }

    std::wstring File(const std::wstring& name, const std::string& text) const { return scratch_.Write(name, text); }

    // Starts the hub program with the arguments (the worker gets "/installid <id>"); its record
    // file collects every line it prints.
    TestProcess StartHub(const std::wstring& arguments, const std::wstring& program = HubProgramPath()) {
        ClearWorkFolder(kInstallerId);
        record_ = scratch_ / (L"hub-" + std::to_wstring(++runs_) + L".txt");
        return TestProcess::Start(program, L"/installer \"" + InstallerPath() + L"\" /args \"/installid " +
                                               kInstallerId + L"\" /log \"" + record_ + L"\" " + arguments);
    }

    // Runs the hub to its end; its exit code (the worker's) and its record.
    int RunHub(const std::wstring& arguments) {
        TestProcess hubProcess = StartHub(arguments);
        return hubProcess.WaitForExit(kHubRunTimeoutMs).value_or(kDemoTimedOut);
    }

    std::wstring Record() const { return ReadTextOrEmpty(record_); }
    std::wstring WorkerLog() const { return NewestLogText(kInstallerId); }

    // Waits for a line of the record that starts with the text; the rest of that line.
    std::wstring WaitForRecordLine(const std::wstring& start, DWORD timeoutMs) const {
        const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
        do {
            std::vector<std::wstring> lines;
            SplitText(Record(), L"\n", lines);
            for (std::wstring line : lines) {
                if (!line.empty() && line.back() == L'\r') line.pop_back();
                if (line.rfind(start, 0) == 0) return line.substr(start.size());
            }
            ::Sleep(100);
        } while (::GetTickCount64() < deadline);
        return std::wstring();
    }

    bool MusicStudioInstalled() const {
        return FileExists(MusicStudioProgram()) &&
               RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey(L"Orva Music Studio"));
    }

    static constexpr wchar_t kInstallerId[] = L"hubchannel";
    ScratchFolder scratch_{L"hub-channel"};
    std::wstring record_;
    int runs_ = 0;
};

TEST_F(HubChannel, InstallsOneProductThroughCommandsOneThreeTwoAndRemovesItThroughFour) {
    const std::wstring install = File(L"install.json", ProductDescription("action_music_studio"));
    const std::wstring settings = File(L"settings.json", R"({"launchfile":"OrvaMusicStudio.exe"})");
    ASSERT_EQ(RunHub(L"settings \"@" + settings + L"\" install \"@" + install + L"\""), 0) << WideToUtf8(Record());

    const std::vector<Reply> replies = RepliesIn(Record());
    EXPECT_EQ(Sequence(replies), "1 4:musicstudio 6:musicstudio 8:musicstudio 10:musicstudio 2")
        << WideToUtf8(Record());
    for (const Reply& reply : replies) {
        if (reply.code != hub::kReplyDownloadProgress) continue;
        EXPECT_EQ(reply.id, L"musicstudio");
        EXPECT_TRUE(reply.progress >= 0 && reply.progress <= 100) << WideToUtf8(reply.line);
    }
    EXPECT_TRUE(MusicStudioInstalled());
    EXPECT_TRUE(Has(WorkerLog(), L"Install One cmd from Launcher: {")) << "the command is logged with its text";
    // Command 1's launch file is what the finished page starts.
    EXPECT_EQ(LineCount(WaitForLaunches(L"OrvaMusicStudio", 1)), 1u);

    const std::wstring uninstall = File(L"uninstall.json", R"({"uninstallid":"Orva Music Studio","id":"musicstudio"})");
    ASSERT_EQ(RunHub(L"uninstall \"@" + uninstall + L"\""), 0) << WideToUtf8(Record());
    EXPECT_EQ(Sequence(RepliesIn(Record())), "1 12:musicstudio 14:musicstudio 2") << WideToUtf8(Record());
    EXPECT_FALSE(FileExists(MusicStudioProgram()));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey(L"Orva Music Studio")));
}

TEST_F(HubChannel, RepliesThreeToCommandsThatDescribeNothingAndKeepsWaitingForCommands) {
    const std::wstring missingKey = File(L"missing-key.json", R"({"id":"x","filename":"OrvaMusicStudio.zip"})");
    const std::wstring notUtf8 = File(L"not-utf8.json", "{\"id\":\"x\xff\"}");
    const std::wstring empty = File(L"empty.txt", "");
    const std::wstring noId = File(L"no-id.json", R"({"id":"x"})");
    const std::wstring install = File(L"install.json", ProductDescription("action_music_studio"));
    const int exitCode = RunHub(L"install \"@" + empty + L"\" install garbage install \"@" + missingKey +
                                L"\" install \"@" + notUtf8 + L"\" uninstall \"@" + empty + L"\" uninstall \"@" +
                                noId + L"\" install \"@" + install + L"\"");
    EXPECT_EQ(exitCode, 0) << "the worker goes on after the empty commands";
    EXPECT_EQ(Sequence(RepliesIn(Record())),
              "1 3 3 3 3 3 3 4:musicstudio 6:musicstudio 8:musicstudio 10:musicstudio 2")
        << WideToUtf8(Record());
    EXPECT_TRUE(MusicStudioInstalled());
    const std::wstring log = WorkerLog();
    EXPECT_TRUE(Has(log, L"Action list from Launcher is empty, command error.")) << WideToUtf8(log);
    EXPECT_FALSE(Has(log, L"Send report")) << "no error page";
}

// A command larger than any description is refused before it is copied, and outside text enters
// the log only in a bounded excerpt: a sender cannot flood the log.
TEST_F(HubChannel, OversizedCommandsAreRefusedAndLoggedInBrief) {
    const std::wstring huge = File(L"huge.json", "{\"id\":\"" + std::string(1u << 20, 'x') + "\"}");
    const std::wstring unparsable = File(L"unparsable.json", std::string(200u * 1024, '['));
    EXPECT_EQ(RunHub(L"install \"@" + huge + L"\" install \"@" + unparsable + L"\""), -1) << "nothing was installed";
    EXPECT_EQ(Sequence(RepliesIn(Record())), "1 3 3 2") << WideToUtf8(Record());
    const std::wstring log = WorkerLog();
    EXPECT_TRUE(Has(log, L"hub command 3 refused, its payload of 10485")) << WideToUtf8(log.substr(0, 4000));
    EXPECT_TRUE(Has(log, L" bytes is larger than a command can be"));
    EXPECT_TRUE(Has(log, L" ... (204800 characters)"));
    EXPECT_LT(log.size(), 64u * 1024) << "the log holds excerpts, not the payloads";
}

TEST_F(HubChannel, RunsASecondProductSentWhileTheFirstDownloadsAfterTheFirst) {
    const std::string path = "/files/demo-suite/OrvaMusicStudio.zip";
    const int size = std::atoi(Configuration().Value("action_music_studio", "size").c_str());
    ASSERT_TRUE(TestService::Get().SetFaults(path, {{{"rate", size / 3 + 1}}}));
    const std::wstring first = File(L"first.json", ProductDescription("action_music_studio"));
    const std::wstring second = File(L"second.json", HubAsPlainProduct());
    const int exitCode = RunHub(L"install \"@" + first + L"\" /after 5 install \"@" + second + L"\"");
    TestService::Get().Reset(path);
    EXPECT_EQ(exitCode, 0);

    const std::vector<Reply> replies = RepliesIn(Record());
    EXPECT_EQ(Sequence(replies), "1 4:musicstudio 6:musicstudio 8:musicstudio 10:musicstudio 4:hub 6:hub 8:hub 10:hub 2")
        << WideToUtf8(Record());
    int last = 0;
    for (const Reply& reply : replies) {
        if (reply.code != hub::kReplyDownloadProgress || reply.id != L"musicstudio") continue;
        EXPECT_GE(reply.progress, last) << "progress never drops back, not even at 100 %";
        last = reply.progress;
    }
    EXPECT_TRUE(MusicStudioInstalled());
    EXPECT_TRUE(FileExists(HubProgram()));
}

TEST_F(HubChannel, DropsAProductWhoseDownloadFailsThreeTimesWithSevenAndInstallsTheNext) {
    const std::string path = "/files/demo-suite/OrvaHub.zip";
    ASSERT_TRUE(TestService::Get().SetFaults(path, {{{"status", 503}}}, true));
    const std::wstring failing = File(L"hub.json", HubAsPlainProduct());
    const std::wstring next = File(L"studio.json", ProductDescription("action_music_studio"));
    const int exitCode = RunHub(L"install \"@" + failing + L"\" install \"@" + next + L"\"");
    const nlohmann::json requests = TestService::Get().Requests(path);
    TestService::Get().Reset(path);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Sequence(RepliesIn(Record())),
              "1 4:hub 4:hub 4:hub 7:hub 4:musicstudio 6:musicstudio 8:musicstudio 10:musicstudio 2")
        << WideToUtf8(Record());
    EXPECT_GE(requests.size(), 3u);
    EXPECT_FALSE(FileExists(HubProgram()));
    EXPECT_TRUE(MusicStudioInstalled());
}

// Windows tells the worker nothing about who sent a command: a foreign process can pass the hub's
// own window as the sender. What such a command may cause is what the maker publishes, nothing
// else: each of these is logged, answered with 3, and nothing is downloaded or run.
TEST_F(HubChannel, ACommandFromAnotherProcessCanCauseNoMoreThanTheMakerPublishes) {
    TestService::Get().Reset("/files/demo-suite/OrvaMusicStudio.zip");
    TestProcess hubProcess = StartHub(L"wait 8000 finish");
    const std::wstring worker = WaitForRecordLine(L"worker process ", 60000);
    ASSERT_FALSE(worker.empty()) << WideToUtf8(Record());
    const std::wstring window = worker.substr(worker.find(L"window ") + 7);
    HWND workerWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::wcstoll(window.c_str(), nullptr, 10)));
    ASSERT_TRUE(::IsWindow(workerWindow));
    HWND hubWindow = WaitForWindow({hubProcess.id(), L"Orva Hub", L"", false}, 10000);
    ASSERT_TRUE(::IsWindow(hubWindow));

    const std::string studio = ProductDescription("action_music_studio");
    nlohmann::json otherHost = nlohmann::json::parse(studio);
    std::string url = otherHost["url"];
    otherHost["url"] = url.replace(url.find("127.0.0.1"), 9, "localhost");
    nlohmann::json plainHttp = nlohmann::json::parse(studio);
    plainHttp["url"] = "http" + plainHttp["url"].get<std::string>().substr(5);
    nlohmann::json systemFolder = nlohmann::json::parse(studio);
    systemFolder["installfolder"] = "C:\\Windows";
    nlohmann::json noDigest = nlohmann::json::parse(studio);
    noDigest.erase("md5");
    const struct {
        HWND sender;
        unsigned code;
        std::string payload;
        const wchar_t* logged;
    } commands[] = {
        {nullptr, hub::kCommandInstall, studio, L"hub command 3 refused, it does not come from the hub's process"},
        {hubWindow, hub::kCommandInstall, otherHost.dump(), L"its package is not an https address on the maker's hosts"},
        {hubWindow, hub::kCommandInstall, plainHttp.dump(), L"its package is not an https address on the maker's hosts: http:"},
        {hubWindow, hub::kCommandInstall, systemFolder.dump(), L"its install folder is not below the Program Files folders: C:\\Windows"},
        {hubWindow, hub::kCommandInstall, noDigest.dump(), L"its package has no digest"},
        {hubWindow, hub::kCommandSettings, R"({"installfolder":"C:\\Windows\\System32"})",
         L"hub command 1 refused, its install folder is not below the Program Files folders"},
    };
    for (const auto& command : commands) {
        COPYDATASTRUCT data = {command.code, static_cast<DWORD>(command.payload.size()),
                               const_cast<char*>(command.payload.data())};
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(workerWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(command.sender),
                              reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 10000, &result);
    }

    hubProcess.WaitForExit(kHubRunTimeoutMs);
    EXPECT_EQ(Sequence(RepliesIn(Record())), "1 3 3 3 3 3 2") << WideToUtf8(Record());
    EXPECT_FALSE(MusicStudioInstalled());
    EXPECT_TRUE(TestService::Get().Requests("/files/demo-suite/OrvaMusicStudio.zip").empty()) << "nothing downloaded";
    const std::wstring log = WorkerLog();
    for (const auto& command : commands) EXPECT_TRUE(Has(log, command.logged)) << WideToUtf8(command.logged);
}

// A worker serves only a hub window of the process that started it, and only when that program
// lies where a standard user cannot write; otherwise it ends before it takes any command.
TEST_F(HubChannel, AHubWindowOfAnotherProcessOrProgramFolderIsNeverServed) {
    const struct {
        const char* name;
        std::function<int()> run;
        const wchar_t* logged;
    } cases[] = {
        {"the desktop's window, named by this test process",
         [this] {
             TestProcess worker = TestProcess::Start(
                 InstallerPath(), L"/daemon " + std::to_wstring(reinterpret_cast<INT_PTR>(::GetDesktopWindow())) +
                                      L" /installid " + kInstallerId);
             return worker.WaitForExit(60000).value_or(kDemoTimedOut);
         },
         L"the hub window does not belong to the process that started the installer"},
        // The hub learns of its worker from the first reply, which never comes: it gives up on
        // its own after 10 s.
        {"a hub program in a folder the user can write",
         [this] {
             StartHub(L"/timeout 10 install garbage", BuiltHubProgram()).WaitForExit(60000);
             return 0;
         },
         L"the hub's program lies in a folder that a standard user can write: "},
    };
    for (const auto& c : cases) {
        ClearWorkFolder(kInstallerId);
        EXPECT_EQ(c.run(), 0) << c.name;
        const std::wstring log = WorkerLog();
        EXPECT_TRUE(Has(log, L"The worker refuses every command of the hub window")) << c.name << WideToUtf8(log);
        EXPECT_TRUE(Has(log, c.logged)) << c.name << WideToUtf8(log);
        EXPECT_FALSE(Has(log, L"Install One cmd from Launcher")) << c.name;
    }
    EXPECT_EQ(Sequence(RepliesIn(Record())), "") << "no reply, not even ready";
}

TEST_F(HubChannel, AHubThatStopsAnsweringDoesNotHoldTheWorkerBeyondTheReplyTimeout) {
    const std::wstring install = File(L"install.json", ProductDescription("action_music_studio"));
    const ULONGLONG started = ::GetTickCount64();
    TestProcess hubProcess = StartHub(L"/stall 4 90 install \"@" + install + L"\"");
    const std::wstring worker = WaitForRecordLine(L"worker process ", 60000);
    ASSERT_FALSE(worker.empty()) << WideToUtf8(Record());
    UniqueHandle workerProcess(
        ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::wcstoul(worker.c_str(), nullptr, 10))));
    ASSERT_TRUE(workerProcess.valid());

    EXPECT_EQ(::WaitForSingleObject(workerProcess.get(), 60000), WAIT_OBJECT_0)
        << "the worker ends while the hub still sleeps in its handler";
    EXPECT_LT(::GetTickCount64() - started, 75000u);
    EXPECT_FALSE(hubProcess.WaitForExit(0)) << "the hub is still stalled";
    EXPECT_TRUE(MusicStudioInstalled());
    EXPECT_TRUE(Has(WorkerLog(), L"not taken within")) << WideToUtf8(WorkerLog());
}

// A worker does not outlive its hub: working, it finishes the step it is in and takes no further
// one; idle, it ends at once.
TEST_F(HubChannel, AWorkerWhoseHubWindowClosesEndsAfterItsStep) {
    const std::wstring first = File(L"first.json", ProductDescription("action_music_studio"));
    const std::wstring second = File(L"second.json", HubAsPlainProduct());
    // The finish command would only follow reply 10; the window is gone at reply 4.
    const int exitCode =
        RunHub(L"/close 4 install \"@" + first + L"\" install \"@" + second + L"\" /after 10 finish");
    EXPECT_EQ(exitCode, -1) << "the work was left undone" << WideToUtf8(Record());
    EXPECT_EQ(Sequence(RepliesIn(Record())), "1 4:musicstudio") << WideToUtf8(Record());
    EXPECT_FALSE(MusicStudioInstalled());
    EXPECT_FALSE(FileExists(HubProgram()));
    EXPECT_TRUE(Has(WorkerLog(), L"The hub window is gone: the worker drops the actions left and ends."));

    const ULONGLONG started = ::GetTickCount64();
    EXPECT_NE(RunHub(L"/close 1 wait 60000 finish"), kDemoTimedOut) << WideToUtf8(Record());
    EXPECT_LT(::GetTickCount64() - started, 20000u) << "the idle worker ends with its hub";
    EXPECT_TRUE(Has(WorkerLog(), L"The hub window is gone and no action is left: the worker ends."));
}

}  // namespace
}  // namespace orva
