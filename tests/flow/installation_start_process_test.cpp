// Whole runs of the installer from the press of the main button to the hand-over: the checks
// that stop a start (free space, write permission, Windows version), the default folder's
// fallback, the registry values of first and later runs and the system report in the log.
// Every run has a local configuration beside the executable that fails at once, so nothing is
// ever downloaded and silent runs end quickly on the error page.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "flow/start_fixtures.h"
#include "flow/user_choices.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "config/uninstall_registry.h"
#include "res/resource.h"
#include "support/installer_log_reader.h"
#include "support/scoped_environment.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"
#include "support/window_capture.h"
#include "support/window_driver.h"

namespace orva {
namespace {

constexpr DWORD kRunTimeoutMs = 60000;
constexpr DWORD kWindowTimeoutMs = 30000;
constexpr wchar_t kMainWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;

// The product lacks its required "mainfile": the plan fails as soon as it is built.
constexpr char kBrokenConfiguration[] =
    "[setup]\r\nproductionname=Orva Test Suite\r\n"
    "[action_video]\r\nfilename=OrvaVideo.zip\r\nurl=http://127.0.0.1:9/OrvaVideo.zip\r\n"
    "uninstallid=Orva Video\r\ndisplayname=Orva Video\r\nid=video\r\n";

// A copy of the installer with its local configuration folder "OrvaInstaller" beside it.
class InstallerCopy {
public:
    explicit InstallerCopy(const std::wstring& name, const std::wstring& exeName = L"OrvaInstaller.exe")
        : folder_(L"start-" + name), exe_(folder_ / exeName) {
        EXPECT_TRUE(::CopyFileW(test::InstallerPath().c_str(), exe_.c_str(), FALSE));
        folder_.Write(L"OrvaInstaller\\OrvaInstaller.ini", kBrokenConfiguration);
    }
    const std::wstring& exe() const { return exe_; }
    const test::ScratchFolder& folder() const { return folder_; }

private:
    test::ScratchFolder folder_;
    std::wstring exe_;
};

struct RunResult {
    int exitCode = 1234;
    std::wstring log;
};

RunResult RunSilent(const InstallerCopy& copy, const std::wstring& installerId, const std::wstring& arguments = L"") {
    test::ClearWorkFolder(installerId);
    test::TestProcess process =
        test::TestProcess::Start(copy.exe(), L"/silent /installid " + installerId + L" " + arguments);
    RunResult run;
    run.exitCode = process.WaitForExit(kRunTimeoutMs).value_or(1234);
    run.log = test::NewestLogText(installerId);
    return run;
}

bool Has(const std::wstring& log, const std::wstring& text) { return log.find(text) != std::wstring::npos; }

// The file's text once it can be read whole: empty while another process holds it open for
// writing or has just emptied it, so it is read again for a few seconds.
std::wstring SettledFileText(const std::wstring& path) {
    std::wstring text;
    for (const DWORD start = ::GetTickCount(); ::GetTickCount() - start < 5000; ::Sleep(50)) {
        text = ReadTextFileUtf8(path);
        if (!text.empty()) break;
    }
    return text;
}

std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::wstring OrvaAppsFolder() { return PathJoin(ShellFolder(CSIDL_APPDATA), L"OrvaApps"); }

// The fallback folder "OrvaApps" made unusable: a file of that name takes its place.
class OrvaAppsBlocked {
public:
    OrvaAppsBlocked()
        : folder_(OrvaAppsFolder()), aside_(folder_ + L".aside-" + std::to_wstring(::GetCurrentProcessId())) {
        if (FolderExists(folder_)) ::MoveFileW(folder_.c_str(), aside_.c_str());
        UniqueFile file(::CreateFileW(folder_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    }
    ~OrvaAppsBlocked() {
        ::DeleteFileW(folder_.c_str());
        if (FolderExists(aside_)) ::MoveFileW(aside_.c_str(), folder_.c_str());
    }
    OrvaAppsBlocked(const OrvaAppsBlocked&) = delete;
    OrvaAppsBlocked& operator=(const OrvaAppsBlocked&) = delete;

private:
    std::wstring folder_;
    std::wstring aside_;
};

// An interactive run: the welcome page, driven like a user would.
class InteractiveRun {
public:
    InteractiveRun(const InstallerCopy& copy, const std::wstring& installerId, const std::wstring& arguments)
        : installerId_(installerId) {
        test::ClearWorkFolder(installerId);
        process_ = test::TestProcess::Start(copy.exe(), L"/nomutexcheck /installid " + installerId + L" " + arguments);
        window_ = test::WaitForWindow({process_.id(), kMainWindowTitle, L"", true}, kWindowTimeoutMs);
    }
    HWND window() const { return window_; }
    test::TestProcess& process() { return process_; }
    std::wstring Log() const { return test::NewestLogText(installerId_); }

    void SetCheck(int id, bool checked) const {
        ::SendMessageTimeoutW(::GetDlgItem(window_, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0,
                              SMTO_ABORTIFHUNG, 5000, nullptr);
    }
    bool Checked(int id) const {
        DWORD_PTR state = 0;
        ::SendMessageTimeoutW(::GetDlgItem(window_, id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
        return state == BST_CHECKED;
    }
    // The main button, as the licence box would let the user press it.
    void PressInstall() const { ::PostMessageW(window_, WM_COMMAND, IDC_INSTALL_BUTTON, 0); }

    // Waits until the log holds the text; false after the timeout.
    bool WaitForLog(const std::wstring& text) const {
        const ULONGLONG deadline = ::GetTickCount64() + kRunTimeoutMs;
        while (::GetTickCount64() < deadline) {
            if (Has(Log(), text)) return true;
            ::Sleep(100);
        }
        return false;
    }
    // A dialog of the run titled "Orva Installer": a message box or one of the installer's popups.
    HWND WaitForDialog() const {
        return test::WaitForWindow({process_.id(), L"Orva Installer", L"#32770", true}, kWindowTimeoutMs);
    }

private:
    std::wstring installerId_;
    test::TestProcess process_;
    HWND window_ = nullptr;
};

// ---- running suite programs -------------------------------------------------------------------

// "Orva Photo Tags" of the demo suite, running until it is asked to close; "foreign" is a program
// of the same name from another company.
class PhotoTagsRunning {
public:
    explicit PhotoTagsRunning(bool ignoreClose = false, bool foreign = false) {
        const char* build = std::getenv("ORVA_BINARY_DIR");
        const std::wstring exe = test::FromUnixPath(std::string(build == nullptr ? "" : build) +
                                                    "/tools/demo_suite/programs/" + (foreign ? "foreign/" : "") +
                                                    "OrvaPhotoTags.exe");
        ::DeleteFileW(RecordPath().c_str());
        process_ = test::TestProcess::Start(exe, ignoreClose ? L"/ignoreclose" : L"");
        window_ = test::WaitForWindow({process_.id(), L"Orva Photo Tags", L"", false}, kWindowTimeoutMs);
    }
    test::TestProcess& process() { return process_; }
    bool started() const { return window_ != nullptr; }
    bool Running() { return !process_.WaitForExit(0).has_value(); }
    std::string Record() const {
        std::string bytes;
        ReadFileBytes(RecordPath(), bytes);
        return bytes;
    }

private:
    static std::wstring RecordPath() {
        wchar_t programData[MAX_PATH] = {};
        ::GetEnvironmentVariableW(L"ProgramData", programData, MAX_PATH);
        return std::wstring(programData) + L"\\Orva\\demo-launches\\OrvaPhotoTags.txt";
    }
    test::TestProcess process_;
    HWND window_ = nullptr;
};

// Presses the main button of an interactive run and waits for its running-applications dialog;
// null when the window or the dialog does not come.
HWND PressInstallForProcessCheck(InteractiveRun& run) {
    if (run.window() == nullptr) return nullptr;
    run.PressInstall();
    const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
    while (::GetTickCount64() < deadline) {
        for (HWND dialog : test::FindWindows({run.process().id(), L"Orva Installer", L"#32770", true})) {
            if (::GetDlgItem(dialog, IDC_PROCESS_LIST) != nullptr) return dialog;
        }
        ::Sleep(100);
    }
    return nullptr;
}

std::vector<std::wstring> ListedPrograms(HWND dialog) {
    std::vector<std::wstring> names;
    HWND list = ::GetDlgItem(dialog, IDC_PROCESS_LIST);
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t name[MAX_PATH] = {};
        if (::SendMessageW(list, LB_GETTEXTLEN, i, 0) < MAX_PATH) ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
        names.push_back(name);
    }
    return names;
}

// "Automatically close" asks the program to close and waits for it; one that ignores the request
// is terminated after the bounded wait. Either way the start goes on.
TEST(RunningApplications, AutomaticCloseAsksFirstAndTerminatesOnlyWhatStillRuns) {
    for (const bool ignoreClose : {false, true}) {
        SCOPED_TRACE(ignoreClose ? "ignores the request" : "closes by itself");
        PhotoTagsRunning program(ignoreClose);
        ASSERT_TRUE(program.started());
        InstallerCopy copy(L"running-auto");
        InteractiveRun run(copy, L"pt_start_running", L"");
        HWND dialog = PressInstallForProcessCheck(run);
        ASSERT_NE(dialog, nullptr) << WideToUtf8(run.Log());
        EXPECT_EQ(ListedPrograms(dialog), std::vector<std::wstring>{L"OrvaPhotoTags.exe"});
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_PROCESS_AUTOMATIC), BST_CHECKED);
        if (!ignoreClose) test::SavePng(test::CaptureWindow(dialog), test::ScreenshotPath(L"running_applications"));
        test::ClickButton(dialog, IDC_PROCESS_OK);

        EXPECT_TRUE(run.WaitForLog(L"Local ini file found Succ.")) << WideToUtf8(run.Log());
        EXPECT_FALSE(program.Running());
        EXPECT_NE(program.Record().find("close requested"), std::string::npos);
        const std::wstring log = run.Log();
        EXPECT_TRUE(Has(log, ignoreClose ? L"Terminal Orva Application = OrvaPhotoTags.exe"
                                         : L"Orva application closed by itself = OrvaPhotoTags.exe"))
            << WideToUtf8(log);
    }
}

// "I already closed these applications manually" rescans: while the program runs the dialog stays
// with its list; once it is gone, OK lets the start go on.
TEST(RunningApplications, ManualChoiceKeepsTheDialogWhileTheProgramRuns) {
    PhotoTagsRunning program;
    ASSERT_TRUE(program.started());
    InstallerCopy copy(L"running-manual");
    InteractiveRun run(copy, L"pt_start_running", L"");
    HWND dialog = PressInstallForProcessCheck(run);
    ASSERT_NE(dialog, nullptr) << WideToUtf8(run.Log());
    test::ClickButton(dialog, IDC_PROCESS_MANUAL);
    test::ClickButton(dialog, IDC_PROCESS_OK);
    ::Sleep(1500);
    EXPECT_TRUE(::IsWindow(dialog)) << "the program still runs";
    EXPECT_EQ(ListedPrograms(dialog), std::vector<std::wstring>{L"OrvaPhotoTags.exe"});
    EXPECT_FALSE(Has(run.Log(), L"Local ini file found Succ."));

    program.process().Kill();
    test::ClickButton(dialog, IDC_PROCESS_OK);
    EXPECT_TRUE(run.WaitForLog(L"Local ini file found Succ.")) << WideToUtf8(run.Log());
    EXPECT_EQ(program.Record().find("close requested"), std::string::npos) << "the installer closed nothing";
}

// Cancel leaves the installation unstarted, and the program running.
TEST(RunningApplications, CancelLeavesTheStartUndone) {
    PhotoTagsRunning program;
    ASSERT_TRUE(program.started());
    InstallerCopy copy(L"running-cancel");
    InteractiveRun run(copy, L"pt_start_running", L"");
    HWND dialog = PressInstallForProcessCheck(run);
    ASSERT_NE(dialog, nullptr) << WideToUtf8(run.Log());
    test::ClickButton(dialog, IDC_PROCESS_CANCEL);
    EXPECT_TRUE(run.WaitForLog(L"Running applications dialog: 2, choice 0")) << WideToUtf8(run.Log());
    ::Sleep(500);
    EXPECT_FALSE(Has(run.Log(), L"Local ini file found Succ."));
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(::IsWindowVisible(run.window()));
}

// No dialog for a namesake of another company, nor in silent and uninstall runs: the start goes
// on and the program keeps running.
TEST(RunningApplications, NoDialogForOtherCompaniesOrSilentRuns) {
    const struct {
        const char* name;
        bool foreign;
        bool silent;
    } cases[] = {
        {"another company's program", true, false},
        {"silent run", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoTagsRunning program(false, c.foreign);
        ASSERT_TRUE(program.started());
        InstallerCopy copy(L"running-none");
        if (c.silent) {
            const RunResult result = RunSilent(copy, L"pt_start_running");
            EXPECT_TRUE(Has(result.log, L"Local ini file found Succ.")) << WideToUtf8(result.log);
        } else {
            InteractiveRun run(copy, L"pt_start_running", L"");
            ASSERT_NE(run.window(), nullptr);
            run.PressInstall();
            EXPECT_TRUE(run.WaitForLog(L"Local ini file found Succ.")) << WideToUtf8(run.Log());
            EXPECT_TRUE(Has(run.Log(), L"Check is Orva application failed: OrvaPhotoTags.exe"));
        }
        EXPECT_TRUE(program.Running());
    }
}

// ---- free space ------------------------------------------------------------------------------

TEST(SilentLowSpace, ExitsWith6016BeforeAnythingIsFetched) {
    SKIP_WITHOUT_SMALL_DRIVE();
    const std::wstring small = test::SmallDrive();
    const struct {
        const char* name;
        std::wstring installPath;  // empty: the default folder on C:
        std::wstring tempFolder;   // empty: the usual temporary folder
    } cases[] = {
        {"install folder on the small drive", small + L"\\Orva", L""},
        {"temporary folder on the small drive", L"", small + L"\\temp-" + std::to_wstring(::GetCurrentProcessId())},
    };
    for (const auto& c : cases) {
        InstallerCopy copy(L"lowspace");
        const std::wstring id = L"pt_start_lowspace";
        std::optional<test::ScopedEnvironment> tmp, temp;
        std::wstring workFolder = test::WorkFolderOf(id);
        if (!c.tempFolder.empty()) {
            N_CreateFolder(c.tempFolder);
            tmp.emplace(L"TMP", c.tempFolder);
            temp.emplace(L"TEMP", c.tempFolder);
            workFolder = c.tempFolder + L"\\OrvaInstaller\\" + id;
        }
        test::ClearWorkFolder(id);
        test::TestProcess process =
            test::TestProcess::Start(copy.exe(), L"/silent /installid " + id +
                                                     (c.installPath.empty() ? L"" : L" /installpath " + c.installPath));
        EXPECT_EQ(process.WaitForExit(kRunTimeoutMs).value_or(1234), 6016) << c.name;
        const std::wstring log = test::NewestLogTextIn(workFolder);
        if (!c.installPath.empty()) {
            EXPECT_TRUE(Has(log, L"Install path :" + c.installPath + L" Partition size:0 GB\n")) << c.name << "\n"
                                                                                                 << WideToUtf8(log);
        } else {
            EXPECT_TRUE(Has(log, L"Install path :")) << c.name << "\n" << WideToUtf8(log);
            EXPECT_FALSE(Has(log, L"Partition size:0 GB")) << c.name << ": only the temporary drive is small";
        }
        EXPECT_FALSE(Has(log, L"OS Version:")) << c.name << ": the start stops before the system report";
        EXPECT_FALSE(Has(log, L"report GA user option:")) << c.name;
        EXPECT_FALSE(Has(log, L"Local ini file found Succ.")) << c.name << ": nothing is fetched";
        if (!c.tempFolder.empty()) DeleteTree(c.tempFolder);
    }
}

TEST(InteractiveLowSpace, SaysSoAndStaysOnTheWelcomePage) {
    SKIP_WITHOUT_SMALL_DRIVE();
    InstallerCopy copy(L"lowspace-ui");
    const std::wstring folder = test::SmallDrive() + L"\\Orva";
    InteractiveRun run(copy, L"pt_start_lowspace_ui", L"/installpath " + folder);
    ASSERT_NE(run.window(), nullptr);
    run.PressInstall();
    HWND box = run.WaitForDialog();
    ASSERT_NE(box, nullptr) << WideToUtf8(run.Log());
    EXPECT_EQ(test::MessageBoxText(box),
              L"There is not enough space on your hard drive to install the software. Please free up some space.");
    test::ClickButton(box, IDOK);

    EXPECT_FALSE(run.process().WaitForExit(1000).has_value()) << "the window stays for another folder";
    EXPECT_TRUE(::IsWindowVisible(run.window()));
    const std::wstring log = run.Log();
    EXPECT_TRUE(Has(log, L"Install path :" + folder + L" Partition size:0 GB\n")) << WideToUtf8(log);
    EXPECT_FALSE(Has(log, L"OS Version:"));
    EXPECT_FALSE(Has(log, L"Local ini file found Succ."));
}

// ---- the install folder ----------------------------------------------------------------------

// An interactive start whose folder cannot be written offers the user's own "OrvaApps" instead
// (a silent run given a folder ends instead: WritePermission below).
TEST(DefaultInstallFolder, UnwritableFolderFallsBackToOrvaAppsInAnInteractiveStart) {
    InstallerCopy copy(L"fallback");
    const std::wstring belowAFile = copy.folder().Write(L"a-file.txt", "x") + L"\\Orva";
    std::wstring missingDrive = L"?:\\Orva";
    const DWORD drives = ::GetLogicalDrives();
    for (wchar_t letter = L'Y'; letter >= L'D' && missingDrive[0] == L'?'; --letter) {
        if ((drives & (1u << (letter - L'A'))) == 0) missingDrive[0] = letter;
    }
    const std::wstring fallback = OrvaAppsFolder();

    for (const std::wstring& installPath : {belowAFile, missingDrive}) {
        InteractiveRun run(copy, L"pt_start_fallback", L"/installpath \"" + installPath + L"\"");
        ASSERT_NE(run.window(), nullptr) << WideToUtf8(run.Log());
        EXPECT_TRUE(run.WaitForLog(L"Error Install folder has no write permission: " + installPath))
            << WideToUtf8(run.Log());
        EXPECT_TRUE(run.WaitForLog(L"Change to the new install folder: " + fallback)) << WideToUtf8(run.Log());
    }
}

TEST(WritePermission, InteractiveStartSaysSoAndSilentRunEnds) {
    InstallerCopy copy(L"permission");
    const std::wstring belowAFile = copy.folder().Write(L"a-file.txt", "x") + L"\\Orva";
    OrvaAppsBlocked blocked;

    {
        InteractiveRun run(copy, L"pt_start_permission_ui", L"/installpath \"" + belowAFile + L"\"");
        ASSERT_NE(run.window(), nullptr);
        run.PressInstall();
        HWND box = run.WaitForDialog();
        ASSERT_NE(box, nullptr) << WideToUtf8(run.Log());
        EXPECT_EQ(test::MessageBoxText(box),
                  L"You don't currently have permission to access this folder. Please set to a different location.");
        test::ClickButton(box, IDOK);
        EXPECT_FALSE(run.process().WaitForExit(1000).has_value()) << "the window stays for another folder";
        EXPECT_FALSE(Has(run.Log(), L"OS Version:"));
    }

    // A silent run cannot ask for another folder: it ends as failed instead of waiting hidden.
    const RunResult run = RunSilent(copy, L"pt_start_permission", L"/installpath \"" + belowAFile + L"\"");
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_TRUE(Has(run.log, L"Install folder is not writable, the silent installation ends: " + belowAFile))
        << WideToUtf8(run.log);
    EXPECT_FALSE(Has(run.log, L"OS Version:"));
}

// The folder an administrator names for a silent run is never swapped for the user's own, even
// where that one could be written: the run ends as failed and installs nowhere.
TEST(WritePermission, ASilentRunNeverInstallsBesideTheFolderItWasGiven) {
    InstallerCopy copy(L"permission-named");
    const std::wstring belowAFile = copy.folder().Write(L"a-file.txt", "x") + L"\\Orva";
    const RunResult run = RunSilent(copy, L"pt_start_permission_named", L"/installpath \"" + belowAFile + L"\"");
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_TRUE(Has(run.log, L"Install folder is not writable, the silent installation ends: " + belowAFile))
        << WideToUtf8(run.log);
    EXPECT_FALSE(Has(run.log, L"Change to the new install folder")) << WideToUtf8(run.log);
    EXPECT_FALSE(Has(run.log, L"OS Version:"));
}

// ---- Windows version ---------------------------------------------------------------------------

// Wine gives a program the Windows version that its AppDefaults key names.
class WindowsVersionForProgram {
public:
    WindowsVersionForProgram(const std::wstring& exeName, const wchar_t* version)
        : key_(L"Software\\Wine\\AppDefaults\\" + exeName) {
        UniqueHKey key;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr);
        ::RegSetValueExW(key.get(), L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                         static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
    }
    ~WindowsVersionForProgram() { ::RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }
    WindowsVersionForProgram(const WindowsVersionForProgram&) = delete;
    WindowsVersionForProgram& operator=(const WindowsVersionForProgram&) = delete;

private:
    std::wstring key_;
};

TEST(UnsupportedWindows, VistaGetsTheMessageAndNothingIsWritten) {
    const std::wstring exeName = L"OrvaOnVista.exe";
    InstallerCopy copy(L"vista", exeName);
    WindowsVersionForProgram vista(exeName, L"vista");
    test::SavedMachineValues launcher(kLauncherKey, {L"installPath"});
    test::SavedMachineValues shared(kSharedSettingsKey, {L"SendUsageStatistics"});

    InteractiveRun run(copy, L"pt_start_vista", L"");
    ASSERT_NE(run.window(), nullptr);
    run.PressInstall();
    HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr) << WideToUtf8(run.Log());
    EXPECT_NE(test::MessageBoxText(dialog).find(L"requires that your computer is running Windows 7 with at least SP1"),
              std::wstring::npos)
        << WideToUtf8(test::MessageBoxText(dialog));
    test::ClickButton(dialog, IDOK);

    EXPECT_EQ(run.process().WaitForExit(kRunTimeoutMs).value_or(1234), -1) << "the window closes";
    const std::wstring log = run.Log();
    EXPECT_TRUE(Has(log, L"Install path :")) << WideToUtf8(log);
    EXPECT_FALSE(Has(log, L"OS Version:")) << "no system report";
    EXPECT_FALSE(Has(log, L"report GA user option:"));
    EXPECT_FALSE(launcher.Text(L"installPath").has_value()) << "no registry value";
    EXPECT_FALSE(shared.Dword(L"SendUsageStatistics").has_value());
}

// ---- registry values, orvapack upkeep and the system report of whole runs -------------------------

TEST(SilentRuns, FirstAndLaterRunWithReportAndUpkeepInOrder) {
    InstallerCopy copy(L"silent-values");
    test::SavedMachineValues launcher(kLauncherKey, {L"installPath"});
    test::SavedMachineValues shared(kSharedSettingsKey, {L"SendUsageStatistics", L"UseExtension"});

    // Subkey "157" of the orvapack key names a script and a program that is gone.
    const std::wstring script = copy.folder().Write(L"task\\task.cmd", "@echo %1> \"%~dp0marker.txt\"\r\n");
    const std::wstring gone = copy.folder() / L"task\\gone.exe";
    const std::wstring infoTasks = std::wstring(kOrvapackKey) + L"\\157";
    test::SavedMachineValues tasks(infoTasks, {script, gone});
    tasks.SetDword(script.c_str(), 1);
    tasks.SetDword(gone.c_str(), 1);

    const RunResult first = RunSilent(copy, L"pt_start_silent");
    const std::wstring& log = first.log;
    EXPECT_EQ(first.exitCode, -1) << "the broken configuration ends the run";
    EXPECT_EQ(shared.Dword(L"SendUsageStatistics"), std::optional<DWORD>(0)) << "a silent run opts out";
    EXPECT_FALSE(shared.Dword(L"UseExtension").has_value()) << "silent runs keep the file associations";
    EXPECT_FALSE(launcher.Text(L"installPath").has_value()) << "silent runs do not tell the hub";
    EXPECT_TRUE(Has(log, L"Info Set SendUsageStatistics result:0")) << WideToUtf8(log);
    EXPECT_TRUE(Has(log, L"Info Query UseExtension result:2"));
    EXPECT_FALSE(Has(log, L"SetValue UseExtension"));

    // Every installer that starts in this prefix runs the same upkeep, and so the same script: a
    // run started by another suite meanwhile may be rewriting the marker as it is read.
    EXPECT_EQ(SettledFileText(copy.folder() / L"task\\marker.txt"), L"-createtask\r\n") << WideToUtf8(log);
    EXPECT_TRUE(tasks.Dword(script.c_str()).has_value());
    EXPECT_FALSE(tasks.Dword(gone.c_str()).has_value());

    // The order of a start: upkeep, free space, report, choices, then the configuration.
    size_t at = 0;
    for (const std::wstring& line :
         {L"Info create orva info task, run : \"" + script + L"\" -createtask", std::wstring(L"Debug Install path :"),
          std::wstring(L"Debug OS Version:"), std::wstring(L"Debug Memory Size:"),
          std::wstring(L"Debug Current User: "), L"Debug Installer version:3.0.2.25, filePath:" + copy.exe(),
          std::wstring(L"Debug ini file version:\n"), std::wstring(L"Debug OS CPU Info:"),
          std::wstring(L"Debug OS GPU Info:"), std::wstring(L"Thread-Name:OrvaInstaller.exe  Thread-ID:"),
          std::wstring(L"Process List End"), std::wstring(L"Info report GA user option:0"),
          std::wstring(L"Info Set SendUsageStatistics result:0"), std::wstring(L"Local ini file found Succ.")}) {
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::wstring::npos) << WideToUtf8(line) << "\n" << WideToUtf8(log);
        if (found != std::wstring::npos) at = found;
    }

    // A later run finds the stored opt-in and leaves it.
    shared.SetDword(L"SendUsageStatistics", 1);
    const RunResult later = RunSilent(copy, L"pt_start_silent");
    EXPECT_EQ(shared.Dword(L"SendUsageStatistics"), std::optional<DWORD>(1));
    EXPECT_TRUE(Has(later.log, L"Info report GA user option:0")) << WideToUtf8(later.log);
    EXPECT_FALSE(Has(later.log, L"Set SendUsageStatistics"));
}

TEST(InteractiveRuns, FirstRunStoresTheBoxesAndALaterRunFollowsTheStoredOptIn) {
    InstallerCopy copy(L"ui-values");
    test::SavedMachineValues launcher(kLauncherKey, {L"installPath"});
    test::SavedMachineValues shared(kSharedSettingsKey, {L"SendUsageStatistics", L"UseExtension"});
    const std::wstring folder = copy.folder() / L"Suite";

    {
        InteractiveRun first(copy, L"pt_start_ui_first", L"/installpath \"" + folder + L"\"");
        ASSERT_NE(first.window(), nullptr);
        first.SetCheck(IDC_STATISTICS_OPT_IN, true);
        first.SetCheck(IDC_FILE_ASSOCIATION, true);
        first.PressInstall();
        ASSERT_TRUE(first.WaitForLog(L"SetValue UseExtension result:0")) << WideToUtf8(first.Log());
        EXPECT_TRUE(Has(first.Log(), L"Info report GA user option:1"));
        EXPECT_TRUE(Has(first.Log(), L"Info Set SendUsageStatistics result:0"));
    }
    EXPECT_EQ(shared.Dword(L"SendUsageStatistics"), std::optional<DWORD>(1));
    EXPECT_EQ(shared.Dword(L"UseExtension"), std::optional<DWORD>(1));
    EXPECT_EQ(launcher.Text(L"installPath"), std::optional<std::wstring>(folder));

    shared.SetDword(L"SendUsageStatistics", 0);
    {
        InteractiveRun later(copy, L"pt_start_ui_later", L"/installpath \"" + folder + L"\"");
        ASSERT_NE(later.window(), nullptr);
        later.SetCheck(IDC_STATISTICS_OPT_IN, true);
        later.SetCheck(IDC_FILE_ASSOCIATION, false);
        later.PressInstall();
        ASSERT_TRUE(later.WaitForLog(L"SetValue UseExtension result:0")) << WideToUtf8(later.Log());
        EXPECT_FALSE(later.Checked(IDC_STATISTICS_OPT_IN)) << "the stored opt-out sets the box";
        EXPECT_FALSE(Has(later.Log(), L"Set SendUsageStatistics"));
    }
    EXPECT_EQ(shared.Dword(L"SendUsageStatistics"), std::optional<DWORD>(0));
    EXPECT_EQ(shared.Dword(L"UseExtension"), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace orva
