// The parts of the installation start that work on their own: the orvapack application lists,
// the shared choices in the registry, the system report and the free space of a drive.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/installer_options.h"
#include "ui/message_loop.h"
#include "flow/disk_space.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "flow/orvapack_maintenance.h"
#include "flow/system_report.h"
#include "flow/user_choices.h"
#include "flow/start_fixtures.h"
#include "base/file_utils.h"
#include "support/log_capture.h"
#include "base/text_utils.h"
#include "res/resource.h"
#include "support/scratch_folder.h"
#include "telemetry/usage_statistics.h"

namespace orva {
namespace {

// A key of its own under HKEY_CURRENT_USER for the application-list functions, removed afterwards.
class ScratchKey {
public:
    // Any tree left from an earlier run is deleted before the key is created, so each case starts
    // with no values. The key is opened for reading and writing because the tests both add values
    // and enumerate them after the function under test has pruned them.
    explicit ScratchKey(const std::wstring& name) : path_(L"Software\\OrvaTests\\" + name) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        ::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key_.put(),
                          nullptr);
    }
    // The handle is closed before the tree is deleted. Removing the shared parent only succeeds
    // once no other subkey is left below it, so a second live ScratchKey keeps it in place.
    ~ScratchKey() {
        key_.reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\OrvaTests");  // only when nothing else is left
    }
    // Copies are forbidden so that exactly one object closes the handle and deletes the key.
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    // The handle stays owned by key_, so callers pass it on but must not close it.
    HKEY get() const { return key_.get(); }
    // The value's name is the program path that the functions under test judge. The data is a
    // fixed text whose size includes its terminating null, as REG_SZ data should. The checks below
    // compare names only.
    void Add(const std::wstring& name) const {
        const wchar_t data[] = L"2024-05-01 10:00:00";
        ::RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data), sizeof(data));
    }
    // Enumerates value names by index until RegEnumValueW reports anything but ERROR_SUCCESS. At
    // the end of the list that is ERROR_NO_MORE_ITEMS. A set makes the comparison independent of
    // enumeration order.
    std::set<std::wstring> Names() const {
        std::set<std::wstring> names;
        wchar_t name[1024];
        for (DWORD index = 0;; ++index) {
            // The length is counted in characters, and each call overwrites it with the returned
            // name's length, so it must be reset to the buffer size for every index.
            DWORD length = 1024;
            if (::RegEnumValueW(key_.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS) {
                break;
            }
            names.insert(name);
        }
        return names;
    }

private:
    // Relative to HKEY_CURRENT_USER; it is kept so the destructor can delete the tree.
    std::wstring path_;
    UniqueHKey key_;
};

// ---- subkey "61" ---------------------------------------------------------------------------

TEST(PruneApplicationList, KeepsOnlyExistingProgramsInWellFilledFolders) {
    // "full" gets five plain files and "sparse" four, plus a file in a subfolder that must not
    // count. With the cases below, this places the line for a well-filled folder between four
    // files (too few) and five (enough).
    test::ScratchFolder files(L"prune61");
    for (const wchar_t* name : {L"a.exe", L"b.dll", L"c.dll", L"d.dll", L"e.dll"}) {
        files.Write(L"full\\" + std::wstring(name), "x");
    }
    for (const wchar_t* name : {L"a.exe", L"b.dll", L"c.dll", L"d.dll"}) {
        files.Write(L"sparse\\" + std::wstring(name), "x");
    }
    files.Write(L"sparse\\sub\\1.dll", "x");  // folders and their files do not count
    // A directory whose name looks like a program, so the case "a folder is not a program" has an
    // existing path that is not a file.
    N_CreateFolder(files / L"full\\folder.exe");

    const std::wstring full = files / L"full\\a.exe";
    const std::wstring fullToo = files / L"full\\b.dll";
    const std::wstring sparse = files / L"sparse\\a.exe";
    const std::wstring missing = files / L"gone\\a.exe";
    const std::wstring aFolder = files / L"full\\folder.exe";

    // The first two cases show that a list holding one entry is left alone, even when that entry
    // would otherwise go. "everything can go" shows that with two entries, both bad ones are
    // removed.
    const struct {
        const char* name;
        std::vector<std::wstring> values;
        std::set<std::wstring> kept;
    } cases[] = {
        {"a single missing program stays", {missing}, {missing}},
        {"a single program in a sparse folder stays", {sparse}, {sparse}},
        {"missing and sparse go", {full, sparse, missing}, {full}},
        {"two in a full folder stay", {full, fullToo}, {full, fullToo}},
        {"a folder is not a program", {full, aFolder}, {full}},
        {"everything can go", {missing, sparse}, {}},
    };
    for (const auto& c : cases) {
        // A fresh key per case. Its constructor clears the previous case's values and its
        // destructor runs at the end of each iteration.
        ScratchKey key(L"61");
        for (const std::wstring& value : c.values) key.Add(value);
        PruneApplicationList(key.get());
        EXPECT_EQ(key.Names(), c.kept) << c.name;
    }
}

// ---- subkey "157" --------------------------------------------------------------------------

TEST(CreateInfoTasks, RunsOldProgramsWithCreateTaskAndDropsMissingOnes) {
    test::ScratchFolder files(L"tasks157");
    const std::wstring program = test::HarmlessVersionedProgram();
    const std::wstring equal = files / L"equal.exe";
    const std::wstring older = files / L"older.exe";
    const std::wstring newer = files / L"newer.exe";
    const std::wstring newerMinor = files / L"newer-minor.exe";
    ASSERT_TRUE(test::CopyWithFileVersion(program, equal, 24, 5, 1, 8));
    ASSERT_TRUE(test::CopyWithFileVersion(program, older, 3, 0, 2, 25));
    ASSERT_TRUE(test::CopyWithFileVersion(program, newer, 24, 5, 1, 9));
    ASSERT_TRUE(test::CopyWithFileVersion(program, newerMinor, 24, 10, 0, 0));
    // A script without a version resource counts as old; it shows that the command line arrives.
    const std::wstring script = files.Write(L"with space\\task.cmd", "@echo %1> \"%~dp0marker.txt\"\r\n");
    const std::wstring marker = files / L"with space\\marker.txt";
    const std::wstring missing = files / L"gone.exe";

    // Captured before the call, since which programs were run is read from the log lines.
    test::LogCapture log;
    ScratchKey key(L"157");
    // The missing path goes in too. The expected names show it is the only value removed; newer
    // programs stay listed although they are not run.
    for (const std::wstring& value : {equal, older, newer, newerMinor, script, missing}) key.Add(value);
    CreateInfoTasks(key.get());

    EXPECT_EQ(key.Names(), (std::set<std::wstring>{equal, older, newer, newerMinor, script}));
    const struct {
        std::wstring path;
        bool run;
    } expected[] = {{equal, true},       {older, true},  {newer, false},
                    {newerMinor, false}, {script, true}, {missing, false}};
    // For each path, the announcement and the "ret: 0" result line must appear exactly when the
    // program is run. The command is the quoted path plus -createtask, and the run line shows it
    // wrapped once more in quotes after "/c".
    for (const auto& e : expected) {
        const std::wstring command = L"\"" + e.path + L"\" -createtask";
        EXPECT_EQ(log.Has(L"Info", L"create orva info task, run : " + command), e.run) << WideToUtf8(e.path);
        EXPECT_EQ(log.Has(L"Info", L"run cmd: /c \"" + command + L"\", ret: 0"), e.run) << WideToUtf8(e.path);
    }
    // echo writes "-createtask" with a CRLF, which proves the argument survived cmd's quoting and
    // the space in the folder.
    EXPECT_EQ(ReadTextFileUtf8(marker), L"-createtask\r\n");
}

// ---- "SendUsageStatistics" and "UseExtension" ------------------------------------------------

TEST(ApplySharedChoices, FirstAndLaterRunsInEveryMode) {
    // Marks a value that is absent: not written before the run, and the value_or default when it
    // is still absent afterwards.
    constexpr int kMissing = -1;
    // Traced example, "a stored opt-in ticks the box": a stored 7 with box 0 gives optIn 1 and
    // optInStored true, and the stored 7 is left unchanged. UseExtension follows the box and
    // option (1) and is saved. In "a stored opt-in wins over the box", an interactive run
    // overwrites a stored UseExtension 1 with the box's 0. A silent first run writes only
    // SendUsageStatistics. A daemon run takes any stored UseExtension over its option.
    const struct {
        const char* name;
        bool silent, daemon;
        int storedOptIn, storedUseExtension;  // before the run
        int optInBox, fileAssociationBox, useExtensionOption;
        // after the run
        int optIn;
        bool optInStored;
        int useExtension;
        int savedOptIn, savedUseExtension;
    } cases[] = {
        {"first interactive run stores both boxes", false, false, kMissing, kMissing, 1, 1, 1, 1, false, 1, 1, 1},
        {"first interactive run, boxes clear", false, false, kMissing, kMissing, 0, 0, 0, 0, false, 0, 0, 0},
        {"a stored opt-in wins over the box", false, false, 0, 1, 1, 0, 0, 0, true, 0, 0, 0},
        {"a stored opt-in ticks the box", false, false, 7, kMissing, 0, 1, 1, 1, true, 1, 7, 1},
        {"first silent run stores opt-out only", true, false, kMissing, kMissing, 0, 0, 1, 0, false, 1, 0, kMissing},
        {"silent run keeps what is stored", true, false, 1, 0, 0, 0, 1, 1, true, 1, 1, 0},
        {"daemon takes a stored UseExtension over /noext", true, true, kMissing, 1, 0, 0, 0, 0, false, 1, 0, 1},
        {"daemon takes a stored opt-out of UseExtension", true, true, 1, 0, 0, 0, 1, 1, true, 0, 1, 0},
        {"daemon without stored UseExtension keeps the option", true, true, kMissing, kMissing, 0, 0, 0, 0, false, 0, 0,
         kMissing},
    };
    for (const auto& c : cases) {
        // A new helper per case over both values. The cases expecting kMissing afterwards rely on
        // a value being absent unless set on the next lines.
        test::SavedMachineValues values(kSharedSettingsKey, {L"SendUsageStatistics", L"UseExtension"});
        if (c.storedOptIn != kMissing) values.SetDword(L"SendUsageStatistics", static_cast<DWORD>(c.storedOptIn));
        if (c.storedUseExtension != kMissing) {
            values.SetDword(L"UseExtension", static_cast<DWORD>(c.storedUseExtension));
        }

        SharedChoices choices;
        choices.optIn = c.optInBox;
        choices.fileAssociationBox = c.fileAssociationBox;
        choices.useExtension = c.useExtensionOption;
        ApplySharedChoices(choices, c.silent, c.daemon);

        EXPECT_EQ(choices.optIn, c.optIn) << c.name;
        EXPECT_EQ(choices.optInStored, c.optInStored) << c.name;
        EXPECT_EQ(choices.useExtension, c.useExtension) << c.name;
        EXPECT_EQ(static_cast<int>(values.Dword(L"SendUsageStatistics").value_or(kMissing)), c.savedOptIn) << c.name;
        EXPECT_EQ(static_cast<int>(values.Dword(L"UseExtension").value_or(kMissing)), c.savedUseExtension) << c.name;
    }
}

// A REG_SZ "1" sits where a DWORD is read. The run is silent, which would otherwise store the
// opt-in. The checks show the error is logged, the value counts as not stored, and the text is not
// overwritten. Writing under HKEY_LOCAL_MACHINE needs an elevated test process, or the ASSERT
// stops the test.
TEST(ApplySharedChoices, AStoredValueOfAnotherTypeIsLoggedAndLeftAlone) {
    test::SavedMachineValues values(kSharedSettingsKey, {L"SendUsageStatistics", L"UseExtension"});
    {
        UniqueHKey key;
        ASSERT_EQ(
            ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSharedSettingsKey, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, key.put()),
            ERROR_SUCCESS);
        const wchar_t text[] = L"1";
        ::RegSetValueExW(key.get(), L"SendUsageStatistics", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         sizeof(text));
    }
    test::LogCapture log;
    SharedChoices choices;
    choices.optIn = 1;
    ApplySharedChoices(choices, true, false);
    EXPECT_TRUE(log.Has(L"Error", L"Query registry SendUsageStatistics error:")) << WideToUtf8(log.Text());
    EXPECT_FALSE(choices.optInStored);
    EXPECT_EQ(values.Text(L"SendUsageStatistics"), std::wstring(L"1"));
}

// "C:\" plus 300 letters is 303 characters, of which only the first 259 are stored. The second
// write shows a shorter path replaces the long one whole.
TEST(WriteHubInstallPath, LongFoldersAreCutTo259Characters) {
    test::SavedMachineValues values(kLauncherKey, {L"installPath"});
    const std::wstring longFolder = L"C:\\" + std::wstring(300, L'a');
    WriteHubInstallPath(longFolder);
    EXPECT_EQ(values.Text(L"installPath"), longFolder.substr(0, 259));
    WriteHubInstallPath(L"D:\\Orva Apps");
    EXPECT_EQ(values.Text(L"installPath"), std::wstring(L"D:\\Orva Apps"));
}

// ---- system report ---------------------------------------------------------------------------

// Asked for when the report is written, and gathered beforehand on the report's own thread.
TEST(WriteSystemReport, EverySectionInOrderWithThisProcessListed) {
    // Computed once here, then expected verbatim in the report between its "Debug OS GPU Info:"
    // prefix and a newline.
    const std::wstring graphics = L"Debug OS GPU Info:" + GraphicsAdapterText() + L"\n";
    // The first round lets the report gather the slow facts itself. The second round gathers them
    // first with StartSystemReport. Both must produce the same sections.
    for (const bool gatheredBefore : {false, true}) {
        SCOPED_TRACE(gatheredBefore ? "slow facts gathered beforehand" : "slow facts asked for by the report");
        if (gatheredBefore) StartSystemReport();
        test::LogCapture log;
        WriteSystemReport();
        const std::wstring text = log.Text();

        // Each search starts where the previous section was found, so the sections must appear in
        // this order. A missing section leaves the position unchanged so the later ones are still
        // checked.
        size_t at = 0;
        for (const wchar_t* section :
             {L"Debug OS Version:", L"Debug Memory Size:", L"Debug Current User: ", L"Debug Installer version:",
              L"Debug ini file version:", L"Debug OS CPU Info:", L"Debug OS GPU Info:",
              L"Debug ====================================================Process List===================="}) {
            const size_t found = text.find(section, at);
            EXPECT_NE(found, std::wstring::npos) << WideToUtf8(section) << "\n" << WideToUtf8(text);
            if (found != std::wstring::npos) at = found;
        }
        // The end marker must come after the process list header found last.
        EXPECT_NE(text.find(L"Process List End================================================\n", at),
                  std::wstring::npos);
        EXPECT_NE(text.find(graphics), std::wstring::npos) << WideToUtf8(text);

        // This very process, by name and id, with its parent.
        const std::wstring self = L"Thread-Name:" + SplitParentLeaf(GetExePath()).second + L"  Thread-ID:" +
                                  std::to_wstring(::GetCurrentProcessId()) + L"  Thread-Count:";
        EXPECT_NE(text.find(self), std::wstring::npos) << WideToUtf8(text);

        // Memory in MiB.
        const size_t memory = text.find(L"Memory Size:");
        ASSERT_NE(memory, std::wstring::npos);
        // 12 is the length of "Memory Size:", so wcstol starts at the number (skipping leading
        // blanks). The value must exceed 64, and " M" must follow somewhere after it.
        EXPECT_GT(std::wcstol(text.c_str() + memory + 12, nullptr, 10), 64);
        EXPECT_NE(text.find(L" M\n", memory), std::wstring::npos);
    }
}

// The adapter text is either empty or starts with "adapter num:". rfind with position 0 is a
// starts-with test.
TEST(SystemReportParts, ProcessorBrandAndGraphicsAdapters) {
    EXPECT_FALSE(ProcessorBrandString().empty()) << "every x86 processor of this century has a brand string";
    const std::wstring gpu = GraphicsAdapterText();
    if (!gpu.empty()) {
        EXPECT_EQ(gpu.rfind(L"adapter num:", 0), 0u) << WideToUtf8(gpu);
        // Unless the count is 0, each listed adapter must carry a description, a device id and a
        // memory size ending in " M" and blank lines.
        if (gpu.find(L"adapter num:0\n") != 0) {
            EXPECT_NE(gpu.find(L"\nDescription:"), std::wstring::npos) << WideToUtf8(gpu);
            EXPECT_NE(gpu.find(L"\nDevice ID:"), std::wstring::npos);
            EXPECT_NE(gpu.find(L" M\n\n\n"), std::wstring::npos);
        }
    }
}

// ---- free space ------------------------------------------------------------------------------

TEST(DriveRootOf, DrivesSharesAndRelativePaths) {
    // A relative path resolves against the current directory, so that case expects the current
    // directory's first two characters plus a backslash.
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    const std::wstring currentRoot = std::wstring(current).substr(0, 2) + L"\\";
    // "E:" gains a backslash, a UNC path keeps only server and share with a trailing backslash,
    // and an empty path gives an empty root.
    const struct {
        std::wstring path;
        std::wstring root;
    } cases[] = {
        {L"C:\\Program Files\\Orva", L"C:\\"},
        {L"d:\\", L"d:\\"},
        {L"E:", L"E:\\"},
        {L"\\\\server\\share\\Orva\\Apps", L"\\\\server\\share\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\"},
        {L"relative\\folder", currentRoot},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(DriveRootOf(c.path), c.root) << WideToUtf8(c.path);
}

// Bit n of GetLogicalDrives stands for letter 'A'+n. The search takes the highest unused letter
// from Y down to D. If every one is in use, the ASSERT stops the test.
TEST(FreeGiBOnDriveOf, SmallDriveMissingDriveAndSystemDrive) {
    wchar_t missingDrive[] = L"?:\\Orva";
    const DWORD drives = ::GetLogicalDrives();
    for (wchar_t letter = L'Y'; letter >= L'D'; --letter) {
        if ((drives & (1u << (letter - L'A'))) == 0) {
            missingDrive[0] = letter;
            break;
        }
    }
    ASSERT_NE(missingDrive[0], L'?');
    // When the free space cannot be read, the second argument comes back unchanged, as both 0 and
    // 3 show.
    EXPECT_EQ(FreeGiBOnDriveOf(missingDrive, 0), 0);
    EXPECT_EQ(FreeGiBOnDriveOf(missingDrive, 3), 3);

    // A folder that does not exist yet still measures its drive. The result is the caller's
    // available bytes shifted right by 30, that is whole GiB rounded down: 53,687,091,200 bytes
    // gives 50.
    ULARGE_INTEGER available = {};
    ASSERT_TRUE(::GetDiskFreeSpaceExW(L"C:\\", &available, nullptr, nullptr));
    EXPECT_EQ(FreeGiBOnDriveOf(L"C:\\does\\not\\exist\\yet", -1), static_cast<int64_t>(available.QuadPart >> 30));

    // The drive named by this variable must report 0 whole GiB, under 1 GiB free. Getting 0 rather
    // than 99 shows the space was read and the fallback was not used.
    const char* small = std::getenv("ORVA_SMALL_DRIVE");
    if (small == nullptr) GTEST_SKIP() << "no small drive (scripts/test.sh maps one when it may mount a tmpfs)";
    const std::wstring smallFolder = Utf8ToWide(small) + L"\\Orva";
    EXPECT_EQ(FreeGiBOnDriveOf(smallFolder, 99), 0);
}

// ---- the start of a run, by mode ---------------------------------------------------------------

// A real main window in this process; the step messages it posts are collected, not handled.
std::vector<UINT> PressInstallAndCollectSteps(const InstallerOptions& options) {
    // The options are set before the module and window start, since the dialog reads them.
    // Statistics are reset after Create, so what the test reads comes from the button press on.
    MutableOptions() = options;
    CMessageLoop loop;
    Module().Init();
    Module().AddMessageLoop(&loop);
    std::vector<UINT> steps;
    {
        CMainDlg dialog;
        if (dialog.Create() != nullptr) {
            Statistics() = UsageStatistics();
            ::SendMessageW(dialog.hwnd(), WM_COMMAND, IDC_INSTALL_BUTTON, 0);
            MSG msg;
            // SendMessageW runs the press synchronously. Draining then runs until the queue is
            // empty. Step messages for this window, with ids from WM_STEP_BUILD_LIST to
            // WM_SELFUPDATE_CHECK_DONE inclusive, are recorded and not dispatched, so the flow
            // stops at its first hand-over.
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                // WM_QUIT has no window to dispatch to; it is dropped and draining goes on.
                if (msg.message == WM_QUIT) continue;
                if (msg.hwnd == dialog.hwnd() && msg.message >= WM_STEP_BUILD_LIST &&
                    msg.message <= WM_SELFUPDATE_CHECK_DONE) {
                    steps.push_back(msg.message);
                    continue;
                }
                ::DispatchMessageW(&msg);
            }
            ::DestroyWindow(dialog.hwnd());
        }
    }
    // The loop is removed only after the window is destroyed and the dialog object has left its
    // scope.
    Module().RemoveMessageLoop();
    // Back to default options so later tests do not inherit this run's mode.
    MutableOptions() = InstallerOptions();
    return steps;
}

// Interactive and silent installations hand over to the configuration download. A named product or
// an uninstallation goes straight to building the list. The hub's worker posts no step. Statistics
// are pending in every mode, disabled in every silent run, not installing only when uninstalling,
// and installPath is written only by interactive runs.
TEST(StartInstallation, ArmsTheStatisticsAndHandsOverByMode) {
    const struct {
        const char* name;
        int silent, daemon, uninstall;
        const wchar_t* target;
        bool statisticsDisabled, installing;
        std::vector<UINT> handOver;
    } cases[] = {
        {"interactive installation", 0, 0, 0, L"", false, true, {WM_STEP_DOWNLOAD_INI}},
        {"silent installation", 1, 0, 0, L"", true, true, {WM_STEP_DOWNLOAD_INI}},
        {"silent installation of one product", 1, 0, 0, L"video", true, true, {WM_STEP_BUILD_LIST}},
        {"silent uninstallation", 1, 0, 1, L"Orva Video", true, false, {WM_STEP_BUILD_LIST}},
        {"worker for the hub", 1, 1, 0, L"", true, true, {}},
    };
    for (const auto& c : cases) {
        test::SavedMachineValues launcher(kLauncherKey, {L"installPath"});
        test::SavedMachineValues shared(kSharedSettingsKey, {L"SendUsageStatistics", L"UseExtension"});
        InstallerOptions options;
        options.silent = c.silent;
        options.daemon = c.daemon;
        options.uninstallMode = c.uninstall;
        options.targetProduct = c.target;
        options.selfUpdate = 0;
        options.installerId = L"starttest";
        EXPECT_EQ(PressInstallAndCollectSteps(options), c.handOver) << c.name;
        EXPECT_TRUE(Statistics().pending) << c.name;
        EXPECT_EQ(Statistics().disabled, c.statisticsDisabled) << c.name;
        EXPECT_EQ(Statistics().installing, c.installing) << c.name;
        EXPECT_EQ(Statistics().productName, c.target) << c.name;
        EXPECT_EQ(Statistics().installId, L"starttest") << c.name;
        EXPECT_EQ(launcher.Text(L"installPath").has_value(), c.silent == 0) << c.name << ": only interactive runs";
    }
    // The process-wide statistics object is reset so later tests do not see this test's last case.
    Statistics() = UsageStatistics();
}

}  // namespace
}  // namespace orva
