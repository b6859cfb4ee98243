// A person clicks through an interactive installation and an interactive uninstallation of the
// demo suite, by messages to the real controls of the installer's window: the licence box and
// Install Now, the progress page with its step line and counter, the completed page and its
// Start button, which starts the hub; and from the hub's uninstall entry, Uninstall Now, the
// uninstall progress page and the completed page that closes by itself.
// With scripts/screenshots.sh the pages are saved as pictures for review.
#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>
#include <string>

#include "base/text_utils.h"
#include "base/ui_strings.h"
#include "flow/demo_suite_fixture.h"
#include "flow/hub_install_path.h"
#include "package/archive_fixtures.h"
#include "res/resource.h"
#include "ui/main_window_look.h"
#include "ui/segoe_font.h"
#include "support/installer_log_reader.h"
#include "support/test_process.h"
#include "support/window_capture.h"
#include "support/window_driver.h"

namespace orva {
namespace {

using namespace test;  // the demo suite's fixture and places

constexpr DWORD kWindowTimeoutMs = 60000;
constexpr wchar_t kMainWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;

std::wstring Text(HWND window, int id) { return WindowText(::GetDlgItem(window, id)); }
bool Visible(HWND window, int id) { return ::IsWindowVisible(::GetDlgItem(window, id)) != FALSE; }

// Saves the window when scripts/screenshots.sh asks for pictures.
// What the progress page showed while the run went on, read every few milliseconds until the
// control `until` is visible.
struct Watched {
    std::set<std::wstring> titles;
    std::set<std::wstring> steps;
    bool reached = false;
};
Watched WatchProgress(HWND window, int until, const wchar_t* picture) {
    Watched seen;
    bool pictured = false;
    const ULONGLONG deadline = ::GetTickCount64() + kDemoRunTimeoutMs;
    while (::GetTickCount64() < deadline && ::IsWindow(window)) {
        if (Visible(window, until)) {
            seen.reached = true;
            break;
        }
        // Texts read while the bar stays visible before and after: the progress page sets its
        // texts before it shows the bar, the next page hides the bar before it sets its own.
        const bool before = Visible(window, IDC_PROGRESS_BAR);
        const std::wstring title = Text(window, IDC_PAGE_TITLE);
        const std::wstring step = Text(window, IDC_STEP_TEXT);
        if (before && Visible(window, IDC_PROGRESS_BAR)) {
            seen.titles.insert(title);
            if (!step.empty()) seen.steps.insert(step);
            if (!pictured && step.find(L"nstall") != std::wstring::npos) {  // installing or uninstalling
                PictureForReview(window, picture);
                pictured = true;
            }
        }
        ::Sleep(15);
    }
    return seen;
}

// The completed page as the screen shows it after the run went through the progress page,
// before anything asks it to paint again: the success mark's area is what a fresh paint of the
// same page shows there, with no trace of the progress page (its title once left a white band
// across the mark). Both pictures are saved when they differ.
void ExpectTheSuccessMarkAsAFreshPaintShowsIt(HWND window) {
    // What the window had queued (the completed page's texts and its repaint) is handled first.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
    const Pixels shown = ReadShownWindow(window);
    const Pixels fresh = CaptureWindow(window);
    RECT client = {}, box = {};
    ::GetClientRect(window, &client);
    ::GetWindowRect(window, &box);
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    RECT mark = SuccessMarkRect(client.right, ScreenDpi());
    ::OffsetRect(&mark, origin.x - box.left, origin.y - box.top);
    const int differing = DifferentPixels(Crop(shown, mark), Crop(fresh, mark));
    EXPECT_EQ(differing, 0) << "pixels of the success mark that a fresh paint shows otherwise; pictures in "
                            << WideToUtf8(ScreenshotPath(L"completed-shown"));
    if (differing != 0) {
        SavePng(shown, ScreenshotPath(L"completed-shown"));
        SavePng(fresh, ScreenshotPath(L"completed-fresh"));
    }
}

std::string Lines(const std::set<std::wstring>& texts) {
    std::string lines;
    for (const std::wstring& text : texts) lines += WideToUtf8(text) + "\n";
    return lines;
}

TEST_F(DemoSuite, APersonClicksThroughTheInstallationFromTheLicenceToTheStartedHub) {
    const std::wstring id = L"ptpagesinstall";
    Publish(id, Configuration().Keep({"action_hub", "action_music_studio"}));
    // The hub's settings file of an earlier installation names another folder.
    const std::wstring hubSettings = HubSharedSettingsPath();
    struct Removed {
        std::wstring file;
        ~Removed() {
            DeleteFileForce(file);
            ::RemoveDirectoryW(file.substr(0, file.rfind(L'\\')).c_str());
        }
    } removed{hubSettings};
    N_CreateFolder(hubSettings.substr(0, hubSettings.rfind(L'\\')));
    {
        const std::string earlier = R"({"installPath":"D:\\Elsewhere","theme":"dark"})";
        UniqueFile file(::CreateFileW(hubSettings.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ASSERT_TRUE(file && ::WriteFile(file.get(), earlier.data(), static_cast<DWORD>(earlier.size()), &written, nullptr));
    }
    TestProcess run = TestProcess::Start(InstallerPath(), L"/nomutexcheck /noselfupdate /installid " + id);
    HWND window = WaitForWindow({run.id(), kMainWindowTitle, L"#32770", true}, kWindowTimeoutMs);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, IDC_INSTALL_BUTTON)));
    const std::wstring folder = Text(window, IDC_INSTALL_FOLDER);
    PictureForReview(window, L"welcome");

    ClickButton(window, IDC_EULA_ACCEPT);
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDC_INSTALL_BUTTON)));
    ::PostMessageW(window, WM_COMMAND, IDC_INSTALL_BUTTON, 0);

    const Watched seen = WatchProgress(window, IDC_FINISH_BUTTON, L"progress");
    ASSERT_TRUE(seen.reached) << WideToUtf8(NewestLogText(id));
    // Each product's download and installation, counted over the two installations.
    const std::wstring hub = L"(1/2) Installing Orva Hub - " + LoadResourceText(IDS_HUB_DESCRIPTION) + L"...";
    for (const std::wstring& step : {hub, std::wstring(L"(2/2) Installing Orva Music Studio...")}) {
        EXPECT_EQ(seen.steps.count(step), 1u) << WideToUtf8(step) << "\nseen:\n" << Lines(seen.steps);
    }
    for (const std::wstring& step : seen.steps) {
        EXPECT_TRUE(std::regex_match(step, std::wregex(LR"(\([12]/2\) (Downloading|Installing) Orva (Hub|Music Studio)( - .+)?\.\.\.)")))
            << WideToUtf8(step);
    }
    EXPECT_EQ(seen.titles.count(L"Installing Orva Demo Suite"), 1u) << Lines(seen.titles);

    // The completed page offers Start, and the benchmark link below it.
    EXPECT_EQ(Text(window, IDC_FINISH_BUTTON), L"Start");
    EXPECT_EQ(Text(window, IDC_PAGE_TITLE), LoadResourceText(IDS_INSTALLATION_COMPLETE_TITLE));
    EXPECT_TRUE(Visible(window, IDC_BENCHMARK_LINK));
    EXPECT_FALSE(Visible(window, IDC_PROGRESS_BAR));
    ExpectTheSuccessMarkAsAFreshPaintShowsIt(window);
    PictureForReview(window, L"completed");
    EXPECT_EQ(LineCount(ReadTextOrEmpty(LaunchRecord(L"OrvaLauncher"))), 0u) << "the hub waits for Start";
    // The completed page pointed the hub's settings at this installation's folder.
    std::string settings;
    ASSERT_TRUE(ReadFileBytes(hubSettings, settings));
    const nlohmann::json rewritten = nlohmann::json::parse(settings, nullptr, false);
    EXPECT_EQ(rewritten, nlohmann::json({{"installPath", WideToUtf8(folder)}, {"theme", "dark"}})) << settings;

    ClickButton(window, IDC_FINISH_BUTTON);
    EXPECT_EQ(run.WaitForExit(kDemoRunTimeoutMs), std::optional<int>(0));
    const std::wstring starts = WaitForLaunches(L"OrvaLauncher", 1);
    ASSERT_EQ(LineCount(starts), 1u);
    EXPECT_NE(LowerAscii(starts).find(LowerAscii(HubProgram())), std::wstring::npos) << WideToUtf8(starts);
}

TEST_F(DemoSuite, APersonUninstallsFromTheUninstallEntryAndTheCompletedPageClosesByItself) {
    const std::wstring id = L"ptpagesuninstall";
    ASSERT_EQ(InstallSilently(id, Configuration().Keep({"action_hub"})).exitCode, 0);
    const std::optional<std::wstring> entry = RegistryText(HKEY_LOCAL_MACHINE, UninstallKey(L"Orva Hub"), L"UninstallString");
    ASSERT_TRUE(entry);
    ClearWorkFolder(id);

    // The entry's command starts the installer's copy, which hands over to its temporary copy.
    const std::wstring copy = InstallerCopy();
    ASSERT_EQ(entry->rfind(L"\"" + copy + L"\" ", 0), 0u) << WideToUtf8(*entry);
    TestProcess first = TestProcess::Start(copy, entry->substr(copy.size() + 3) + L" /installid " + id);
    EXPECT_EQ(first.WaitForExit(kDemoRunTimeoutMs), std::optional<int>(0));
    DWORD copyId = 0;
    const ULONGLONG deadline = ::GetTickCount64() + 10000;
    while ((copyId = FindUninstallCopy()) == 0 && ::GetTickCount64() < deadline) ::Sleep(50);
    ASSERT_NE(copyId, 0u);
    TestProcess run = TestProcess::Attach(copyId);
    HWND window = WaitForWindow({copyId, kMainWindowTitle, L"#32770", true}, kWindowTimeoutMs);
    ASSERT_NE(window, nullptr);

    EXPECT_EQ(Text(window, IDC_INSTALL_BUTTON), LoadResourceText(IDS_UNINSTALL_NOW));
    EXPECT_EQ(Text(window, IDC_PAGE_TITLE), L"Uninstall Orva Hub");
    // Files of the user's in the product's folder, enough that its removal lasts while the
    // progress page is read: the bare demo product could be gone between two looks on a busy
    // machine.
    ASSERT_TRUE(N_CreateFolder(HubFolder() + L"\\data"));
    for (int i = 0; i < 1500; ++i) WriteAllBytes(HubFolder() + L"\\data\\file" + std::to_wstring(i) + L".bin", "x");
    ::PostMessageW(window, WM_COMMAND, IDC_INSTALL_BUTTON, 0);

    const Watched seen = WatchProgress(window, IDC_COUNTDOWN_TEXT, L"uninstall-progress");
    ASSERT_TRUE(seen.reached) << WideToUtf8(NewestLogText(id));
    EXPECT_EQ(seen.titles, std::set<std::wstring>{L"Uninstalling..."}) << Lines(seen.titles);
    EXPECT_EQ(seen.steps, std::set<std::wstring>{L"(1/1) Uninstall Orva Hub"});

    EXPECT_EQ(Text(window, IDC_PAGE_TITLE), LoadResourceText(IDS_UNINSTALL_COMPLETE_TITLE));
    EXPECT_EQ(Text(window, IDC_FINISH_BUTTON), L"Close");
    EXPECT_EQ(Text(window, IDC_COUNTDOWN_TEXT).find(L"The window will close automatically after "), 0u);
    EXPECT_FALSE(Visible(window, IDC_BENCHMARK_LINK)) << "no benchmark offer after an uninstallation";
    ::Sleep(300);
    PictureForReview(window, L"uninstall-completed");
    EXPECT_FALSE(FolderExists(HubFolder()));

    ClickButton(window, IDC_FINISH_BUTTON);
    EXPECT_EQ(run.WaitForExit(kDemoRunTimeoutMs), std::optional<int>(0));
}

}  // namespace
}  // namespace orva
