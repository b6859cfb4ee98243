// Whole runs of OrvaInstaller.exe under Wine: start-up checks, the temporary copy and the
// single-instance rule, observed through exit codes, files, windows and the log.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>

#include <regex>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "support/installer_log_reader.h"
#include "support/registry_fixture.h"
#include "support/test_process.h"
#include "support/window_driver.h"

namespace orva {
namespace {

using test::TestProcess;

// Each wait allows 30 seconds because every test starts a whole installer process.
constexpr DWORD kExitTimeoutMs = 30000;
constexpr DWORD kWindowTimeoutMs = 30000;
// The main window is looked up by this title and the dialog class, so a changed title makes every
// window wait time out.
constexpr wchar_t kMainTitle[] = L"Orva Installer 3.0.2.25";
// Control id of the main window's button that ends a copy's run.
constexpr int kCloseButton = 1002;

// Message-box texts are compared whole, so any change of wording must be made here too.
const std::wstring kMessage152 =
    L"Another installation process is running at the moment. Please wait until this process is complete and try "
    L"again. A restart of your computer may be necessary first.";
const std::wstring kMessage321 =
    L"Couldn't uninstall Orva Hub. You still have Orva applications installed on your computer that require it.";


// Fixed folder in the temporary folder where an uninstall run puts its copy of the installer.
std::wstring CopyFolder() { return test::TempFolder() + L"\\OrvaUnInstaller"; }

// Folders "OrvaUnInstaller_" + 8 characters in the temporary folder.
std::vector<std::wstring> FallbackFolders() {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data;
    // The wildcard takes any suffix; directories alone are kept, and with no match the list is
    // empty. The name length is checked by the test that uses it.
    HANDLE search = ::FindFirstFileW((test::TempFolder() + L"\\OrvaUnInstaller_*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return found;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) found.push_back(test::TempFolder() + L"\\" + data.cFileName);
    } while (::FindNextFileW(search, &data));
    ::FindClose(search);
    return found;
}

// Runs before and after each test, so copies from another run cannot satisfy or break FolderExists
// and FallbackFolders.
void RemoveCopies() {
    DeleteTree(CopyFolder());
    for (const std::wstring& folder : FallbackFolders()) DeleteTree(folder);
}

// The main window of whichever process runs the installer image at a path containing `marker`.
HWND WaitForMainWindowFrom(const std::wstring& marker, DWORD* processId) {
    // Polls every 100 ms over main windows of every process, because the copy is a new process
    // whose id the test does not know. The image path picks the one that runs from the expected
    // folder. On timeout it returns null and leaves *processId unchanged.
    const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
    while (::GetTickCount64() < deadline) {
        for (HWND window : test::FindWindows({0, kMainTitle, L"#32770", false})) {
            const DWORD pid = test::WindowProcessId(window);
            if (test::ProcessImagePath(pid).find(marker) != std::wstring::npos) {
                *processId = pid;
                return window;
            }
        }
        ::Sleep(100);
    }
    return nullptr;
}

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        installer_ = test::InstallerPath();
        // An assertion in SetUp stops the test before any process is started.
        ASSERT_FALSE(installer_.empty()) << "ORVA_INSTALLER_EXE is not set";
        ASSERT_TRUE(FileExists(installer_));
        RemoveCopies();
    }
    void TearDown() override { RemoveCopies(); }

    TestProcess Run(const std::wstring& arguments) { return TestProcess::Start(installer_, arguments); }

    std::wstring installer_;
};

TEST_F(Startup, UninstallWithoutProductEndsAtOnceWithoutCopy) {
    // With no product to uninstall, the run exits with 0 before making a copy.
    TestProcess run = Run(L"/uninstall");
    EXPECT_EQ(run.WaitForExit(kExitTimeoutMs), 0);
    EXPECT_FALSE(FolderExists(CopyFolder()));
}

TEST_F(Startup, WorkerWithoutLiveHubWindowEndsBeforeAnyCopyOrWindow) {
    // The window is made and destroyed at once, so its handle number names no live window when it
    // is passed as the hub number.
    HWND gone = ::CreateWindowExW(0, L"STATIC", L"hub", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    const auto number = static_cast<int>(reinterpret_cast<INT_PTR>(gone));
    ::DestroyWindow(gone);

    // One form gives the dead handle and a target, the other a trailing /daemon with no number, so
    // the hub number stays 0.
    for (const std::wstring& arguments : {L"/daemon " + std::to_wstring(number) + L" /install Video /installid pt_daemon",
                                          std::wstring(L"/installid pt_daemon /daemon")}) {
        TestProcess run = Run(arguments);
        EXPECT_EQ(run.WaitForExit(kExitTimeoutMs), 0) << WideToUtf8(arguments);
        EXPECT_FALSE(FolderExists(CopyFolder()));
        EXPECT_FALSE(FolderExists(test::TempFolder() + L"\\OrvaInstaller\\pt_daemon")) << "no window was made";
    }
}

TEST_F(Startup, UninstallRunsFromTemporaryCopyWithTheSameCommandLine) {
    // Other products are registered: "all" is never refused by the shared-components check.
    test::RegisteredProducts registry;
    registry.Add(L"C:\\Program Files\\Orva\\Video", L"Orva Video", L"Orva Video");
    // Clearing the id's work folder first makes NewestLogText read only this run's log.
    DeleteTree(test::TempFolder() + L"\\OrvaInstaller\\pt_relaunch");

    TestProcess first = Run(L"/uninstall all /installid pt_relaunch");
    EXPECT_EQ(first.WaitForExit(kExitTimeoutMs), 0);
    // The first process ends with 0 once it has copied itself and started the copy.
    EXPECT_TRUE(FileExists(CopyFolder() + L"\\OrvaInstaller.exe"));

    DWORD copyId = 0;
    HWND window = WaitForMainWindowFrom(L"\\OrvaUnInstaller\\OrvaInstaller.exe", &copyId);
    ASSERT_NE(window, nullptr) << "the copy did not show its window";
    // Attaching lets the test wait for the copy's exit code, which it did not start itself.
    TestProcess copy = TestProcess::Attach(copyId);
    EXPECT_TRUE(::IsWindowVisible(window));

    const std::wstring log = test::NewestLogText(L"pt_relaunch");
    // The first log line must hold a quoted program path followed by exactly the first run's
    // arguments and then the line end, so the copy adds no arguments.
    const std::wregex firstLine(LR"(^Stub Installer \[\d+\] \[[-0-9 :.]+\] Debug "[^"]*" /uninstall all /installid pt_relaunch\n)");
    EXPECT_TRUE(std::regex_search(log, firstLine)) << WideToUtf8(log);

    // The uninstall welcome page closes without a question; nothing succeeded, so the code is -1.
    test::ClickButton(window, kCloseButton);
    EXPECT_EQ(copy.WaitForExit(kExitTimeoutMs), -1);
}

TEST_F(Startup, LockedCopyFallsBackToAFolderOfItsOwn) {
    // A copy at the fixed path is opened with share mode 0; the installer cannot replace it while
    // this handle is open and must use another folder.
    N_CreateFolder(CopyFolder());
    const std::wstring lockedCopy = CopyFolder() + L"\\OrvaInstaller.exe";
    ASSERT_TRUE(::CopyFileW(installer_.c_str(), lockedCopy.c_str(), FALSE));
    UniqueFile lock(::CreateFileW(lockedCopy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // The handle stays open until the test ends, after the copy has exited.
    ASSERT_TRUE(lock.valid());

    TestProcess first = Run(L"/uninstall Video /installid pt_locked");
    EXPECT_EQ(first.WaitForExit(kExitTimeoutMs), 0);

    const std::vector<std::wstring> fallbacks = FallbackFolders();
    // Exactly one fallback folder is made, named by eight lower-case letters or digits after the
    // underscore.
    ASSERT_EQ(fallbacks.size(), 1u);
    EXPECT_TRUE(std::regex_match(fallbacks[0], std::wregex(LR"(.*\\OrvaUnInstaller_[a-z0-9]{8})")))
        << WideToUtf8(fallbacks[0]);
    DWORD copyId = 0;
    HWND window = WaitForMainWindowFrom(fallbacks[0] + L"\\OrvaInstaller.exe", &copyId);
    ASSERT_NE(window, nullptr);
    TestProcess copy = TestProcess::Attach(copyId);
    test::ClickButton(window, kCloseButton);
    EXPECT_EQ(copy.WaitForExit(kExitTimeoutMs), -1);
}

TEST_F(Startup, SecondInteractiveStartIsRefusedUnlessItSkipsTheCheck) {
    // "/noselfupdate": the interactive runs here ask no web service for a newer installer.
    TestProcess first = Run(L"/noselfupdate /installid pt_mutex");
    // The first run must be at its main window, so it holds the single-instance rule for the runs
    // that follow.
    ASSERT_NE(test::WaitForWindow({first.id(), kMainTitle, L"#32770", true}, kWindowTimeoutMs), nullptr);

    TestProcess second = Run(L"/noselfupdate /installid pt_mutex");
    // The second run with the same switches shows a box titled "Orva Installer" instead of its
    // main window, and ends with 0 once OK is clicked.
    HWND box = test::WaitForWindow({second.id(), L"Orva Installer", L"#32770", true}, kWindowTimeoutMs);
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(test::MessageBoxText(box), kMessage152);
    test::ClickButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kExitTimeoutMs), 0);

    // Both pass the rule: they reach their main window, whose start-up opens the log.
    const struct {
        const wchar_t* id;
        const wchar_t* arguments;
    } others[] = {{L"pt_mutex_nocheck", L"/nomutexcheck /noselfupdate /installid pt_mutex_nocheck"},
                  {L"pt_mutex_silent", L"/silent /installid pt_mutex_silent"}};
    for (const auto& o : others) {
        const std::wstring id = o.id, arguments = o.arguments;
        // Clearing each id's work folder means a non-empty log can only come from this run
        // reaching its main window.
        test::ClearWorkFolder(id);
        TestProcess other = Run(arguments);
        const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
        while (test::NewestLogText(id).empty() && ::GetTickCount64() < deadline) ::Sleep(100);
        EXPECT_FALSE(test::NewestLogText(id).empty()) << WideToUtf8(arguments) << " did not reach its main window";
        // A run that passed the rule shows no message box.
        EXPECT_TRUE(test::FindWindows({other.id(), L"Orva Installer", L"#32770", false}).empty());
    }
}

TEST_F(Startup, SharedComponentsStayWhileAnotherProductNeedsThem) {
    test::RegisteredProducts registry;
    registry.Add(L"C:\\Program Files\\Orva\\Video", L"Orva Video", L"Orva Video");

    // The quoted name reaches the installer as one argument; with another product registered, the
    // shared components are kept.
    TestProcess run = Run(L"/uninstall \"Orva Common\"");
    HWND box = test::WaitForWindow({run.id(), L"Orva Installer", L"#32770", true}, kWindowTimeoutMs);
    ASSERT_NE(box, nullptr) << "no message box";
    EXPECT_EQ(test::MessageBoxText(box), kMessage321);
    test::ClickButton(box, IDOK);
    EXPECT_EQ(run.WaitForExit(kExitTimeoutMs), 0);
    // The refusal comes before any copy is made.
    EXPECT_FALSE(FolderExists(CopyFolder()));
}

}  // namespace
}  // namespace orva
