// Whole runs of the installer under Wine against the local web service, with the demo suite of
// tools/demo_suite (demo_suite_fixture.h): a real silent installation (a runtime prerequisite,
// zip packages with package configuration files and shortcuts, a Windows Installer product), the
// hub started at the end, "/uninstall all", the exit codes of a restart request and of failures,
// and the start button of an interactive run handing the how-to request to the hub.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "support/clipboard_text.h"
#include "flow/demo_suite_fixture.h"
#include "flow/user_choices.h"
#include "base/file_utils.h"
#include "package/shortcuts.h"
#include "base/text_utils.h"
#include "package/uninstall_registration.h"
#include "config/uninstall_registry.h"
#include "res/resource.h"
#include "support/installer_log_reader.h"
#include "support/shell_link_reader.h"
#include "support/test_process.h"
#include "support/test_service.h"
#include "support/window_driver.h"
#include "base/ui_strings.h"

namespace orva {
namespace {

using namespace test;  // the demo suite's fixture, places and registry helpers

// One minute, used both for the main window to appear and for the finish button to become visible
// in the interactive run.
constexpr DWORD kWindowTimeoutMs = 60000;
// The interactive test finds the installer's window by this exact title, which carries the build's
// version text, together with the dialog class "#32770".
constexpr wchar_t kMainWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;

// Substring test used on run logs and launch records; a text ending in "\r\n" also checks that it
// ends a line.
bool Has(const std::wstring& log, const std::wstring& text) { return log.find(text) != std::wstring::npos; }

// The words of a recorded command line, split as the program itself splits them.
std::vector<std::wstring> CommandLineWords(const std::wstring& line) {
    // CommandLineToArgvW fills count. The owner releases the returned array when the function
    // returns, after the words have been copied into the vector.
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(line.c_str(), &count);
    const UniqueLocal owner(words);
    // A null array from a failed split yields no words, so the caller's check for exactly two
    // words fails.
    return words == nullptr ? std::vector<std::wstring>() : std::vector<std::wstring>(words, words + count);
}

using test::PutOnClipboard;

// Returns false both when the dialog has no such control and when it exists but is hidden, so
// polling can start before the finished page is built.
bool ControlVisible(HWND dialog, int id) {
    HWND control = ::GetDlgItem(dialog, id);
    return control != nullptr && ::IsWindowVisible(control);
}

// ---- what an installation leaves -----------------------------------------------------------------

struct ZipProduct {
    // Names the uninstall key, is its DisplayName, and is the data the location map holds for the
    // folder.
    const wchar_t* uninstallId;
    std::wstring folder;
    std::wstring program;
    const wchar_t* version;
};

// The two zip products of the demo suite whose uninstall entries the installer writes itself. The
// install checks them, and "/uninstall all" must remove them.
std::vector<ZipProduct> ZipProducts() {
    return {{L"Orva Hub", HubFolder(), HubProgram(), L"1.4.0.7"},
            {L"Orva Music Studio", MusicStudioFolder(), MusicStudioProgram(), L"2.1.0.5"}};
}

// Recursively adds up the sizes of all files under folder, skipping "." and "..". A missing or
// unreadable folder counts as 0.
unsigned long long TotalFileSize(const std::wstring& folder) {
    unsigned long long total = 0;
    WIN32_FIND_DATAW data;
    UniqueFind search(::FindFirstFileW(PathJoin(folder, L"*").c_str(), &data));
    if (!search) return 0;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            total += TotalFileSize(PathJoin(folder, name));
        } else {
            // The size comes in two 32-bit halves; a high half of 1 and a low half of 5 give
            // 4294967301 bytes.
            total += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        }
    } while (::FindNextFileW(search.get(), &data));
    return total;
}

// Checks the installer-written uninstall entry of one zip product against its folder, program and
// version, plus the location map and the files left in the folder.
void ExpectUninstallEntry(const ZipProduct& product) {
    SCOPED_TRACE(WideToUtf8(product.uninstallId));
    const std::wstring key = UninstallKey(product.uninstallId);
    // The command quotes the installer copy and the id, for example "<copy>" uninstall "Orva Hub";
    // the quiet form appends " /silent".
    const std::wstring uninstall = L"\"" + InstallerCopy() + L"\" uninstall \"" + product.uninstallId + L"\"";
    const struct {
        const wchar_t* name;
        std::wstring expected;
    } texts[] = {
        {L"InstallLocation", product.folder},
        {L"DisplayName", product.uninstallId},
        {L"DisplayIcon", product.program},
        {L"UninstallString", uninstall},
        {L"QuietUninstallString", uninstall + L" /silent"},
        {L"DisplayVersion", product.version},
        {L"Publisher", L"Orva AG"},
    };
    for (const auto& value : texts) {
        // value_or turns an absent value into a text that shows in the failure message and never
        // equals an expected value.
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, key, value.name).value_or(L"<missing>"), value.expected)
            << WideToUtf8(value.name);
    }
    EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, key, L"MultiFolder")) << "a single-folder main item";
    EXPECT_EQ(RegistryDword(HKEY_LOCAL_MACHINE, key, L"NoModify"), std::optional<DWORD>(1));
    // The expected size is the folder's bytes divided by 1000 and truncated, so 2,500,999 bytes
    // must be stored as 2500.
    EXPECT_EQ(RegistryDword(HKEY_LOCAL_MACHINE, key, L"EstimatedSize"),
              std::optional<DWORD>(static_cast<DWORD>(TotalFileSize(product.folder) / 1000)));
    // The location map holds a value named by the product folder whose data is the uninstall id,
    // so a folder leads back to its entry.
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kLocationMapKey, product.folder.c_str()).value_or(L"<missing>"),
              product.uninstallId);
    EXPECT_TRUE(FileExists(product.program));
    EXPECT_TRUE(FileExists(PathJoin(product.folder, L"orvapack.bin")));
}

// The registry section and the file type of the hub's and the music studio's orvapack.bin.
void ExpectPackageConfigurations() {
    // The launch-id key holds a value named by the hub's path, whose data must be a date and time
    // in the shown form.
    const std::optional<std::wstring> registered =
        RegistryText(HKEY_LOCAL_MACHINE, LaunchIdKey(), HubProgram().c_str());
    ASSERT_TRUE(registered) << "launch id " << kDemoLaunchId << " maps the hub";
    EXPECT_TRUE(std::regex_match(*registered, std::wregex(LR"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")))
        << WideToUtf8(*registered);
    EXPECT_EQ(GetApplicationPathByLaunchId(kDemoLaunchId), HubProgram());

    // InstallPath carries a trailing backslash that HubFolder() does not.
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kHubKey, L"InstallPath").value_or(L"<missing>"), HubFolder() + L"\\");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kHubKey, L"Channel").value_or(L"<missing>"), L"demo");
    EXPECT_EQ(RegistryDword(HKEY_LOCAL_MACHINE, kHubKey, L"AutoStart"), std::optional<DWORD>(0));
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kMusicStudioKey, L"InstallPath").value_or(L"<missing>"),
              MusicStudioFolder() + L"\\");

    // assoc and ftype run through the command processor without being awaited.
    const std::wstring command = PathJoin(kDemoFileType, L"shell\\open\\command");
    const std::wstring expectedCommand = L"\"" + HubProgram() + L"\" \"%1\"";
    // Polls every 200 ms for up to ten seconds until the open command appears, since that
    // registration can finish after the installer has moved on.
    const ULONGLONG deadline = ::GetTickCount64() + 10000;
    while (RegistryText(HKEY_CLASSES_ROOT, command, L"").value_or(L"") != expectedCommand &&
           ::GetTickCount64() < deadline) {
        ::Sleep(200);
    }
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, command, L"").value_or(L"<missing>"), expectedCommand);
    std::wstring association = RegistryText(HKEY_CLASSES_ROOT, kDemoFileExtension, L"").value_or(L"<missing>");
    // Only a value quoted at both ends is unwrapped, so a one-character value or an unquoted one
    // is compared as it stands.
    if (association.size() >= 2 && association.front() == L'"' && association.back() == L'"') {
        association = association.substr(1, association.size() - 2);  // assoc keeps the quotes it was given
    }
    EXPECT_EQ(association, kDemoFileType);
}

// Checks the guide's internet shortcut and the three shell links the package configurations
// create, with their targets, working folders and descriptions.
void ExpectShortcuts() {
    const std::wstring guide = DesktopLink(L"Orva Music Studio Guide.url");
    EXPECT_EQ(test::InternetShortcutValue(guide, L"URL"), L"https://www.orva-suite.com/music-studio/guide");
    EXPECT_EQ(test::InternetShortcutValue(guide, L"IconFile"), MusicStudioProgram());
    EXPECT_EQ(test::InternetShortcutValue(guide, L"IconIndex"), L"0");

    const struct {
        std::wstring path;
        std::wstring target;
        std::wstring folder;
        // Resource id of the description text, read through LoadResourceText so the expectation
        // follows the program's own strings.
        unsigned int description;
        const wchar_t* appUserModelId;
    } links[] = {
        {DesktopLink(L"Orva Hub.lnk"), HubProgram(), HubFolder(), 338, nullptr},
        {DesktopLink(L"Orva Music Studio.lnk"), MusicStudioProgram(), MusicStudioFolder(), 334, nullptr},
        {PathJoin(StartMenuFolder(), L"Orva Music Studio.lnk"), MusicStudioProgram(), MusicStudioFolder(), 334,
         L"Orva.MusicStudio"},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(WideToUtf8(link.path));
        const test::ShellLinkContents contents = test::ReadShellLink(link.path);
        ASSERT_TRUE(contents.loaded);
        EXPECT_EQ(contents.target, link.target);
        EXPECT_EQ(contents.arguments, L"");
        EXPECT_EQ(contents.workingFolder, link.folder);
        EXPECT_EQ(contents.description, LoadResourceText(link.description));
        // Only the start menu link carries an AppUserModelID and an activator; the desktop links
        // stop after the common checks.
        if (link.appUserModelId == nullptr) continue;
        // Wine may not read the id back; the test then prints a note instead of failing.
        if (contents.appUserModelIdReadable) {
            EXPECT_EQ(contents.appUserModelId, link.appUserModelId);
        } else {
            std::printf("[ note ] this Wine does not read AppUserModelID back from a link\n");
        }
        if (contents.activatorReadable) {
            CLSID expected = {};
            // The expected activator is parsed from its text form first. ASSERT returns from
            // ExpectShortcuts, so a parse failure also skips any remaining links.
            ASSERT_TRUE(SUCCEEDED(::CLSIDFromString(kMusicStudioActivator, &expected)));
            EXPECT_TRUE(IsEqualGUID(contents.activator, expected));
        }
    }
}

}  // namespace

// ---- tests -----------------------------------------------------------------------------------

TEST_F(DemoSuite, SilentInstallRegistersEverythingAndUninstallAllRemovesIt) {
    // This id names the published configuration that the silent run fetches, and the uninstall-all
    // run below reuses it.
    const std::wstring id = L"pt-demo-suite";
    const DemoRun install = InstallSilently(id, Configuration());
    ASSERT_EQ(install.exitCode, 0) << WideToUtf8(install.log);
    for (const wchar_t* product : {L"Orva Runtime", L"Orva Hub", L"Orva Music Studio", L"Orva Audio Converter"}) {
        EXPECT_TRUE(Has(install.log, std::wstring(L"install ") + product + L" success\r\n")) << WideToUtf8(product);
    }
    EXPECT_TRUE(Has(install.log, L"All finished."));

    // The runtime's setup ran once, with its parameter (neither of its checks found it, so there
    // is no repair run), and left what its checks read.
    const std::wstring runtimeStarts = ReadTextOrEmpty(LaunchRecord(L"OrvaRuntimeSetup"));
    // Exactly one recorded start of the runtime's setup, and its command line ends with the
    // configured parameter.
    EXPECT_EQ(LineCount(runtimeStarts), 1u) << WideToUtf8(runtimeStarts);
    EXPECT_TRUE(Has(runtimeStarts, L"\" /quiet\r\n")) << WideToUtf8(runtimeStarts);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRuntimeKey, L"Version").value_or(L"<missing>"), L"v1.2.3");
    EXPECT_TRUE(FileExists(RuntimeLibrary()));

    // Windows Installer installed the converter and registered it itself.
    EXPECT_TRUE(FileExists(PathJoin(ConverterFolder(), L"OrvaAudioConverter.exe")));
    EXPECT_EQ(
        RegistryText(HKEY_LOCAL_MACHINE, UninstallKey(kConverterProductCode), L"DisplayName").value_or(L"<missing>"),
        L"Orva Audio Converter");

    for (const ZipProduct& product : ZipProducts()) ExpectUninstallEntry(product);
    EXPECT_TRUE(FileExists(InstallerCopy())) << "the uninstall entries start this copy";
    ExpectPackageConfigurations();
    ExpectShortcuts();

    // The finished page started the hub through the launch id that its orvapack.bin registered.
    EXPECT_TRUE(Has(install.log, L"Get application path by launchid : " + HubProgram()));
    // Waits until the launcher has recorded one start; a second start would make the count check
    // fail.
    const std::wstring hubStarts = WaitForLaunches(L"OrvaLauncher", 1);
    EXPECT_EQ(LineCount(hubStarts), 1u) << WideToUtf8(hubStarts);
    // Compared in lower case because the recorded path may differ from HubProgram() only in letter
    // case.
    EXPECT_TRUE(Has(LowerAscii(hubStarts), LowerAscii(HubProgram()))) << WideToUtf8(hubStarts);

    const DemoRun uninstall = UninstallAllSilently(id);
    ASSERT_EQ(uninstall.exitCode, 0) << WideToUtf8(uninstall.log);
    for (const ZipProduct& product : ZipProducts()) {
        SCOPED_TRACE(WideToUtf8(product.uninstallId));
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey(product.uninstallId)));
        EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kLocationMapKey, product.folder.c_str()));
        EXPECT_FALSE(FolderExists(product.folder));
    }
    EXPECT_FALSE(FolderExists(GetInstallerProductFolder())) << "no registered product is left";
    // What the package configurations registered, and the shortcuts their uninstall commands remove.
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, LaunchIdKey()));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kHubKey));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kMusicStudioKey));
    for (const std::wstring& link : {DesktopLink(L"Orva Hub.lnk"), DesktopLink(L"Orva Music Studio.lnk"),
                                     DesktopLink(L"Orva Music Studio Guide.url"),
                                     PathJoin(StartMenuFolder(), L"Orva Music Studio.lnk")}) {
        EXPECT_FALSE(FileExists(link)) << WideToUtf8(link);
    }
    EXPECT_FALSE(FolderExists(StartMenuFolder()));
    // Polls up to ten seconds for the extension key to go away, for the same reason as the ftype
    // wait after installing.
    const ULONGLONG deadline = ::GetTickCount64() + 10000;
    while (RegistryKeyExists(HKEY_CLASSES_ROOT, kDemoFileExtension) && ::GetTickCount64() < deadline) ::Sleep(200);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kDemoFileExtension));
    // A leftover file type command only prints a note, since this Wine's cmd may keep it.
    if (RegistryKeyExists(HKEY_CLASSES_ROOT, PathJoin(kDemoFileType, L"shell\\open\\command"))) {
        std::printf("[ note ] this Wine's cmd does not remove a file type with \"ftype %ls=\"\n", kDemoFileType);
    }
    // "all" is what the installer registered itself; the Windows Installer product stays.
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey(kConverterProductCode)));
}

// Two silent runs with the same id. The first installs the runtime and the hub and ends with the
// runtime's 3010; the second finds both already there.
TEST_F(DemoSuite, RuntimeAskingForARestartEndsWith3010AndIsFoundByTheNextRun) {
    const std::wstring id = L"pt-demo-restart";
    SuiteConfiguration configuration = Configuration();
    // Keeps only the runtime and the hub. The extra parameter asks the demo runtime setup for exit
    // code 3010.
    configuration.Keep({"vcredist_orva_runtime", "action_hub"}).Set("vcredist_orva_runtime", "parameter",
                                                                    "/quiet /exitcode 3010");

    const DemoRun first = InstallSilently(id, configuration);
    // The run's own exit code passes the restart request on, even though the hub step after it
    // succeeded.
    EXPECT_EQ(first.exitCode, 3010) << WideToUtf8(first.log);
    EXPECT_TRUE(Has(first.log, L"Install Complete - is restart code.\r\n"));
    EXPECT_TRUE(Has(first.log, L"install Orva Hub success\r\n"));
    EXPECT_EQ(LineCount(WaitForLaunches(L"OrvaLauncher", 1)), 1u);

    // The second run finds the runtime by its "Version" and its library, and the hub by its file
    // version: nothing is installed, and the run ends as a success.
    const DemoRun second = InstallSilently(id, configuration);
    EXPECT_EQ(second.exitCode, 0) << WideToUtf8(second.log);
    EXPECT_TRUE(Has(second.log, std::wstring(L"VC Redist Reg check: reg:") + kRuntimeKey + L", x86:1, ret: 1"));
    EXPECT_TRUE(Has(second.log, L"filename:OrvaRuntime.dll, x86:1, ret: 1"));
    EXPECT_FALSE(Has(second.log, L" type:12 ")) << "no runtime step is planned";
    EXPECT_TRUE(Has(second.log, L"Current version 1.4.0.7, new version 1.4.0.7"));
    // Still one line: the second run did not start the runtime's setup again.
    EXPECT_EQ(LineCount(ReadTextOrEmpty(LaunchRecord(L"OrvaRuntimeSetup"))), 1u);
    // The second run starts the hub again, so the launcher's record grows to two lines.
    EXPECT_EQ(LineCount(WaitForLaunches(L"OrvaLauncher", 2)), 2u);
}

// Each case breaks one silent run in a different place. Each expects exit code -1, the logged
// handling, and neither a hub entry nor a hub start.
TEST_F(DemoSuite, FailedStepsEndSilentRunsOnTheErrorPage) {
    const SuiteConfiguration base = Configuration();
    // An action named `name` whose package is the runtime's setup program, saved as `file`; its
    // main file is the name without spaces, with ".exe".
    const auto RuntimeServedAs = [&](const char* id, const char* file, const std::string& name) {
        std::string mainFile = name;
        mainFile.erase(std::remove(mainFile.begin(), mainFile.end(), ' '), mainFile.end());
        return std::vector<std::pair<std::string, std::string>>{
            {"id", id},
            {"filename", file},
            {"url", base.Value("vcredist_orva_runtime", "url")},
            {"md5", base.Value("vcredist_orva_runtime", "md5")},
            {"size", base.Value("vcredist_orva_runtime", "size")},
            {"uninstallid", name},
            {"displayname", name},
            {"mainfile", mainFile + ".exe"}};
    };
    const struct {
        const char* label;
        const wchar_t* installerId;
        std::function<void(SuiteConfiguration&)> change;
        std::vector<std::wstring> logLines;
        std::string failingPath;  // asked this often: three attempts in silent mode
        size_t attempts;
    } cases[] = {
        {"a package missing on the service", L"pt-demo-missing",
         [&](SuiteConfiguration& c) {
             // Only the hub is kept, and its url points at a path the service does not serve, so
             // every download attempt fails.
             c.Keep({"action_hub"}).Set("action_hub", "url", base.Value("action_hub", "url") + ".missing");
         },
         {L"Handling Download Failed.\r\n", L"Handling Download Valiable Failed - skip.\r\n"},
         "/files/demo-suite/OrvaHub.zip.missing",
         3},
        {"a setup program ending with 1618 (another installation is running)", L"pt-demo-1618",
         [&](SuiteConfiguration& c) {
             auto entries = RuntimeServedAs("tools", "OrvaToolsSetup.exe", "Orva Tools");
             // The demo setup is asked to end with 1618, which the install log reports as the
             // error code.
             entries.emplace_back("parameter", "/exitcode 1618");
             c.Keep({}).Add("action_tools", entries);
         },
         {L"install Orva Tools failed, error code:1618\r\n", L"Handling Install Failed - User skip.\r\n"},
         "",
         0},
        {"a zip package that neither extractor can read (a program served under a zip name)", L"pt-demo-broken",
         [&](SuiteConfiguration& c) {
             // A program saved under a zip name, so both the minizip and the 7zip extraction
             // attempts fail.
             c.Keep({}).Add("action_broken", RuntimeServedAs("broken", "OrvaBroken.zip", "Orva Broken"));
         },
         {L"minizip unzip Failed, ErrorCode=", L"7zip unzip Failed, ErrorCode=",
          L"install Orva Broken failed, error code:", L"Handling Install Failed - User skip.\r\n"},
         "",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SuiteConfiguration configuration = base;
        c.change(configuration);
        // The service's record of requests to that path is reset, so the count below covers only
        // this run.
        if (!c.failingPath.empty()) test::TestService::Get().Reset(c.failingPath);
        const DemoRun run = InstallSilently(c.installerId, configuration);
        if (!c.failingPath.empty()) {
            // Requests counted on the service side confirm how often the download was retried.
            EXPECT_EQ(test::TestService::Get().Requests(c.failingPath).size(), c.attempts);
        }
        EXPECT_EQ(run.exitCode, -1) << WideToUtf8(run.log);
        for (const std::wstring& line : c.logLines) EXPECT_TRUE(Has(run.log, line)) << WideToUtf8(line);
        EXPECT_FALSE(Has(run.log, L"All finished.")) << "the run ends on the error page";
        // No hub uninstall entry may exist, because in every case the hub is either dropped from
        // the configuration or its download fails.
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey(L"Orva Hub")));
        EXPECT_FALSE(FileExists(LaunchRecord(L"OrvaLauncher"))) << "no hub is started";
    }
}

// Drives an interactive run to its finished page, clicks the start button, and checks the single
// command line the launcher records for the hub.
TEST_F(DemoSuite, StartButtonOfTheFinishedPageHandsTheHowToRequestToTheHub) {
    // An interactive run that starts by itself; "orvascore" in the id keeps the browser closed
    // when the window closes. The registry choices of an interactive run are put back afterwards.
    const std::wstring id = L"ptorvascorehub";
    // These savers restore the named machine values when they go out of scope at the test's end.
    const test::SavedMachineValues launcherChoices(kLauncherKey, {L"installPath"});
    const test::SavedMachineValues sharedChoices(kSharedSettingsKey, {L"UseExtension", L"SendUsageStatistics"});
    // The how-to request is placed on the clipboard before the run. appName contains escaped
    // quotes to check that the quoting survives into the hub's argument.
    PutOnClipboard(L"{\"howtoTag\":\"7A3EB4A6-2595-24E5-EFE1-37FD57459882\",\"appName\":\"Orva Music \\\"Studio\\\"\","
                   L"\"usecaseId\":\"uc-7\",\"startApp\":\"yes\"}");
    SuiteConfiguration configuration = Configuration();
    // Only the hub action is published, so the run reaches its finished page after one
    // installation.
    Publish(id, configuration.Keep({"action_hub"}));

    // Without /silent the run shows its window; /accepteula and the id are its only options.
    test::TestProcess run = test::TestProcess::Start(test::InstallerPath(), L"/accepteula /installid " + id);
    HWND window = test::WaitForWindow({run.id(), kMainWindowTitle, L"#32770", true}, kWindowTimeoutMs);
    ASSERT_NE(window, nullptr);
    const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
    while (!ControlVisible(window, IDC_FINISH_BUTTON) && ::GetTickCount64() < deadline) ::Sleep(100);
    ASSERT_TRUE(ControlVisible(window, IDC_FINISH_BUTTON)) << WideToUtf8(test::NewestLogText(id));
    EXPECT_EQ(LineCount(ReadTextOrEmpty(LaunchRecord(L"OrvaLauncher"))), 0u) << "the hub waits for the button";
    test::ClickButton(window, IDC_FINISH_BUTTON);
    EXPECT_EQ(run.WaitForExit(kDemoRunTimeoutMs), 0);

    const std::wstring starts = WaitForLaunches(L"OrvaLauncher", 1);
    ASSERT_EQ(LineCount(starts), 1u) << WideToUtf8(starts);
    // Only the first recorded line, up to its carriage return, is split into words.
    const std::vector<std::wstring> words = CommandLineWords(starts.substr(0, starts.find(L'\r')));
    // Two words: the hub program and one argument carrying the whole request.
    ASSERT_EQ(words.size(), 2u) << WideToUtf8(starts);
    EXPECT_EQ(LowerAscii(words[0]), LowerAscii(HubProgram()));
    const std::wstring prefix = L"--ns-arguments=";
    ASSERT_EQ(words[1].compare(0, prefix.size(), prefix), 0) << WideToUtf8(words[1]);
    // Parsing without exceptions yields a discarded value on bad JSON, which then fails the
    // equality check instead of throwing.
    const nlohmann::json request = nlohmann::json::parse(WideToUtf8(words[1].substr(prefix.size())), nullptr, false);
    // The hub gets an open request: appName keeps its quotes once unescaped, appid is empty, and
    // the clipboard's howtoTag is not passed on.
    EXPECT_EQ(request, nlohmann::json({{"type", "open"},
                                       {"page", "open"},
                                       {"appid", ""},
                                       {"appName", "Orva Music \"Studio\""},
                                       {"usecaseId", "uc-7"},
                                       {"startApp", "yes"}}))
        << request.dump();
}

}  // namespace orva
