// The main window's pages as the flow shows them: the progress page's texts by mode, where the
// progress and completed pages put their controls, what the window paints, where the links go,
// the hub's install folder, and "Learn more...".
#include <windows.h>
#include <richedit.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/file_utils.h"
#include "base/progress_mode.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "base/ui_strings.h"
#include "flow/hub_install_path.h"
#include "flow/launch_application.h"
#include "flow/main_window_fixture.h"
#include "flow/progress_page.h"
#include "package/uninstall_registration.h"
#include "res/resource.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "support/window_capture.h"
#include "support/window_driver.h"
#include "ui/learn_more_dlg.h"
#include "ui/link_opener.h"
#include "ui/main_window_look.h"

namespace orva {
namespace {

TEST(ProgressPageTexts, FollowTheModeAndTheSubMode) {
    // The process-wide table stays empty until a main window picks the language; this test
    // makes no window, so it loads the English table itself.
    UIStrings().SetLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    // Reload fills the table for the language just set. Without it, TableText would return empty
    // texts.
    UIStrings().Reload();
    const std::wstring downloadingInstaller = L"Downloading Orva Installer";
    const struct {
        const char* what;
        bool uninstall;
        int mode;
        bool localConfiguration;
        bool benchmark;
        unsigned title;
        unsigned text;  // 0: 1022 keeps its text
        std::wstring step;
        int modeAfter;
    } table[] = {
        {"uninstalling", true, kProgressIdle, false, false, IDS_UNINSTALLING, 0, L"", kProgressIdle},
        {"checking for a newer installer", false, kProgressSelfUpdateCheck, false, false, IDS_WELCOME,
         IDS_SELF_UPDATE_CHECKING, LoadResourceText(IDS_CHECKING_ONLINE), kProgressSelfUpdateCheck},
        {"downloading a newer installer", false, kProgressSelfUpdateDownload, false, false, IDS_WELCOME,
         IDS_SELF_UPDATE_DOWNLOADING, downloadingInstaller, kProgressSelfUpdateDownload},
        {"configuration still to download", false, kProgressIdle, false, false, IDS_WELCOME,
         IDS_DOWNLOADING_CONFIGURATION, L"", kProgressPageWithoutCaptions},
        {"local configuration, suite", false, kProgressIdle, true, false, IDS_WELCOME, IDS_INSTALLING_HUB_TEXT, L"",
         kProgressIdle},
        {"local configuration, benchmark product", false, kProgressIdle, true, true, IDS_WELCOME,
         IDS_INSTALLING_SCORE_TEXT, L"", kProgressIdle},
    };
    // Traced row: not uninstalling, idle, no local configuration gives the welcome title, the
    // configuration-download text, no step, and a switch to kProgressPageWithoutCaptions. It is
    // the only row whose mode changes.
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        const ProgressPageTexts texts = ProgressPageTextsFor(row.uninstall, row.mode, row.localConfiguration, row.benchmark);
        EXPECT_EQ(texts.title, TableText(row.title));
        // A text id of 0 expects an empty text, leaving the page's current one in place.
        EXPECT_EQ(texts.text, row.text == 0 ? std::wstring() : LoadResourceText(row.text));
        EXPECT_EQ(texts.step, row.step);
        EXPECT_EQ(texts.progressMode, row.modeAfter);
    }
    EXPECT_EQ(TableText(IDS_UNINSTALLING), L"Uninstalling...");
}

// True and a rewrite only for an object whose installPath is a string. The result is indented by
// four spaces, keeps the other members, escapes the backslash and writes the non-ASCII letter as
// UTF-8. Any other document returns false with its bytes untouched. No ".new" file is left in
// either case.
TEST(HubInstallPath, OnlyAStringInstallPathOfAnObjectIsRewritten) {
    const struct {
        const char* document;
        const char* expected;  // "": the file stays as it is
    } table[] = {
        {R"({"installPath":"C:\\Old","theme":"dark"})",
         "{\n    \"installPath\": \"D:\\\\Suite \xC3\xA9\",\n    \"theme\": \"dark\"\n}"},
        {R"({"installPath":7})", ""},
        {R"({"theme":"dark"})", ""},
        {R"(["installPath"])", ""},
        {"not json", ""},
    };
    test::ScratchFolder folder(L"hubsettings");
    for (const auto& row : table) {
        SCOPED_TRACE(row.document);
        // The same file is overwritten for every row.
        const std::wstring file = folder.Write(L"Settings.json", row.document);
        EXPECT_EQ(RewriteHubInstallPath(file, L"D:\\Suite \u00e9"), row.expected[0] != '\0');
        std::string now;
        ASSERT_TRUE(ReadFileBytes(file, now));
        EXPECT_EQ(now, row.expected[0] != '\0' ? std::string(row.expected) : std::string(row.document));
        EXPECT_FALSE(FileExists(file + L".new"));
    }
    EXPECT_FALSE(RewriteHubInstallPath(folder / L"missing.json", L"D:\\Suite"));
}

// The language is the locale name up to its first hyphen: "en-US" gives en, "zh-Hant-TW" gives zh,
// and an empty name leaves vlang empty.
TEST(LearnMore, PrivacyStatementTakesTheLanguageOfTheLocaleName) {
    const struct {
        const wchar_t* locale;
        const wchar_t* expected;
    } table[] = {
        {L"en-US", L"https://www.example.com/enu/corp-legal/privacy.php?vlang=en"},
        {L"zh-Hant-TW", L"https://www.example.com/enu/corp-legal/privacy.php?vlang=zh"},
        {L"", L"https://www.example.com/enu/corp-legal/privacy.php?vlang="},
    };
    for (const auto& row : table) {
        EXPECT_EQ(PrivacyStatementAddress(L"https://www.example.com", row.locale), row.expected);
    }
}

// Links the window opens go through the unelevated starter, recorded here instead.
std::vector<std::wstring>& Opened() {
    // A function-local static, so what the window opens during a message survives until the test
    // reads it. SetUp and the tests clear it.
    static std::vector<std::wstring> opened;
    return opened;
}
// Reports success, so the window carries on as after a successful start.
bool RecordStart(const std::wstring& commandLine) {
    Opened().push_back(commandLine);
    return true;
}

class WindowPages : public test::MainWindowFixture {
protected:
    // Interactive mode is set before ReadRunPolicy, so the dialog's run settings are reread for
    // it. The recorder is installed after the base fixture has created the window.
    void SetUp() override {
        MainWindowFixture::SetUp();
        MutableOptions().silent = 0;
        dialog_.ReadRunPolicy();
        SetUnelevatedStarter(&RecordStart);
        Opened().clear();
    }
    // The starter is reset before the base fixture tears the window down, so nothing later reaches
    // the recorder.
    void TearDown() override {
        SetUnelevatedStarter(nullptr);
        MainWindowFixture::TearDown();
    }
    HWND Item(int id) const { return ::GetDlgItem(dialog_.hwnd(), id); }
    // Converts the control's screen rectangle into the dialog's client coordinates; the count of 2
    // converts both corners.
    RECT Rect(int id) const {
        RECT rect = {};
        ::GetWindowRect(Item(id), &rect);
        ::MapWindowPoints(nullptr, dialog_.hwnd(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // Tests the control's own WS_VISIBLE style. The dialog itself stays hidden in most tests,
    // where IsWindowVisible would always be false.
    bool Shown(int id) const { return (::GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    RECT Client() const {
        RECT client = {};
        ::GetClientRect(dialog_.hwnd(), &client);
        return client;
    }
    void Finish() {
        PlayFinish();
        Drain();
    }
    // The window as the screen shows it, after the page is painted.
    test::Pixels Picture() {
        ::ShowWindow(dialog_.hwnd(), SW_SHOWNOACTIVATE);
        ::UpdateWindow(dialog_.hwnd());
        Drain();
        const test::Pixels pixels = test::CaptureWindow(dialog_.hwnd());
        ::ShowWindow(dialog_.hwnd(), SW_HIDE);
        return pixels;
    }
    // The NMHDR lives on the stack, which works because SendMessageW handles the notification
    // before returning.
    void Click(int id) {
        NMHDR header = {Item(id), static_cast<UINT_PTR>(id), static_cast<UINT>(NM_CLICK)};
        ::SendMessageW(dialog_.hwnd(), WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
    }
};

// Every control stands below the one before it, inside the client area and below the header.
void ExpectColumn(const std::vector<RECT>& column, const RECT& client) {
    // Starts below the header for this client width. Each control may begin exactly where the one
    // before it ends, but may not overlap it or leave the client area.
    int bottom = HeaderHeight(client.right);
    for (size_t i = 0; i < column.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(column[i].top, bottom);
        EXPECT_LE(column[i].bottom, client.bottom);
        EXPECT_GE(column[i].left, 0);
        EXPECT_LE(column[i].right, client.right);
        bottom = column[i].bottom;
    }
}

TEST_F(WindowPages, ProgressPageStacksTitleTextBarPercentageAndStepLineBelowTheHeader) {
    dialog_.view().pages.ShowProgress({L"Uninstalling...", L"Orva Music Studio", L""}, L"(1/1) Uninstall Orva Music Studio");

    const RECT client = Client();
    ExpectColumn({Rect(IDC_PAGE_TITLE), Rect(IDC_MAIN_TEXT), Rect(IDC_PROGRESS_BAR), Rect(IDC_PERCENT_TEXT),
                  Rect(IDC_STEP_TEXT)},
                 client);
    const RECT bar = Rect(IDC_PROGRESS_BAR);
    // The bar's top is the client height divided by 1.42, truncated: a height of 568 gives 400.
    // Each side margin is 3/64 of the width: 640 gives 30.
    EXPECT_EQ(bar.top, static_cast<int>(client.bottom / 1.42));
    EXPECT_EQ(bar.left, client.right * 3 / 64);
    EXPECT_EQ(client.right - bar.right, client.right * 3 / 64);
    EXPECT_EQ(Rect(IDC_PERCENT_TEXT).right, bar.right) << "the percentage is right-aligned with the bar";
    EXPECT_EQ(Rect(IDC_STEP_TEXT).left, bar.left + 3);
}

TEST_F(WindowPages, CompletedPageCentresItsColumnUnderTheSuccessMarkAndOffersTheBenchmarkLink) {
    // A launch id is set before finishing, and the completed page then shows the benchmark link
    // with a fixed redirect target.
    dialog_.run().setupValues.launchId = 7;
    Finish();
    ASSERT_EQ(dialog_.view().pages.state().page, PageId::Completed);
    EXPECT_TRUE(Shown(IDC_BENCHMARK_LINK));
    EXPECT_EQ(dialog_.view().controls.benchmarkLink.label(), LoadResourceText(IDS_SCORE_OFFER));
    EXPECT_EQ(dialog_.view().controls.benchmarkLink.target(), Settings().redirectOrigin + L"/redir.php?id=15242");

    const RECT client = Client();
    const RECT mark = SuccessMarkRect(client.right, 96);
    // The title starts one hundredth of the client width below the success mark, which is computed
    // for this width and 96.
    EXPECT_EQ(Rect(IDC_PAGE_TITLE).top, mark.bottom + client.right / 100);
    ExpectColumn({Rect(IDC_PAGE_TITLE), Rect(IDC_MAIN_TEXT), Rect(IDC_FINISH_BUTTON), Rect(IDC_BENCHMARK_LINK)}, client);
    const RECT button = Rect(IDC_FINISH_BUTTON);
    // Integer halving can put the centres a pixel apart, hence the tolerance of 1.
    EXPECT_LE(std::abs((button.left + button.right) / 2 - client.right / 2), 1) << "the button is centred";
    EXPECT_EQ(dialog_.view().controls.mainText.alignment, 1u);

    // What the screen shows: the completed header above, the success mark's green in the middle
    // of the mark, the page background between the mark and the header's bottom.
    const test::Pixels pixels = Picture();
    // The header is sampled at a quarter of the width and half its height, the mark at its centre.
    // A point 5 pixels in from the left and 5 below the header must be plain background.
    const COLORREF headerPixel = pixels.At(pixels.width / 4, HeaderHeight(pixels.width) / 2);
    const COLORREF markPixel = pixels.At((mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2);
    EXPECT_NE(headerPixel, kPageBackground);
    EXPECT_NE(markPixel, kPageBackground);
    EXPECT_EQ(pixels.At(5, HeaderHeight(pixels.width) + 5), kPageBackground);
}

TEST_F(WindowPages, HeaderFollowsTheModeAndThePage) {
    // Each picture shows, paints and hides the window again, so every sample reflects the page
    // just set.
    const auto headerPixel = [this] {
        const test::Pixels pixels = Picture();
        return pixels.At(pixels.width / 4, HeaderHeight(pixels.width) / 2);
    };
    dialog_.run().progressMode = kProgressIdle;
    dialog_.view().pages.ShowProgress();
    const COLORREF installing = headerPixel();
    dialog_.run().progressMode = kProgressSelfUpdateCheck;
    dialog_.view().pages.ShowProgress();
    const COLORREF checking = headerPixel();
    dialog_.run().progressMode = kProgressIdle;
    dialog_.view().pages.ShowCompleted({});
    const COLORREF completed = headerPixel();
    EXPECT_NE(installing, checking) << "the self-update's sub-modes have the uninstall header";
    EXPECT_NE(installing, completed);
    EXPECT_NE(checking, completed);
    for (COLORREF colour : {installing, checking, completed}) {
        EXPECT_NE(colour, kPageBackground);
    }
}

// The link depends on the uninstall mode (reread through ReadRunPolicy) and the language. On the
// error page it goes to the support solutions instead. Each click opens exactly one page and
// leaves the window open.
TEST_F(WindowPages, LinkClicksOpenThePagesOfTheModeLanguageAndPage) {
    const std::wstring web = Settings().redirectOrigin;
    const struct {
        const char* what;
        int uninstall;
        LANGID language;
        bool errorPage;
        std::wstring opened;
    } table[] = {
        {"install, English", 0, 1033, false, web + L"/redir.php?id=14333"},
        {"install, German", 0, 1031, false, web + L"/redir.php?id=14332"},
        {"uninstall, English", 1, 1033, false, web + L"/redir.php?id=14331"},
        {"uninstall, German", 1, 1031, false, web + L"/redir.php?id=14334"},
        {"error page: the FAQ span", 0, 1033, true, web + L"/en/support/solutions"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        MutableOptions().uninstallMode = row.uninstall;
        dialog_.ReadRunPolicy();
        dialog_.run().language = row.language;
        // The error page is produced through the flow's own step message, handled synchronously by
        // SendMessageW.
        if (row.errorPage) {
            ::SendMessageW(dialog_.hwnd(), WM_STEP_ERROR_PAGE, 0, 0);
        } else {
            dialog_.view().pages.ShowProgress();
        }
        Opened().clear();
        Click(IDC_MAIN_TEXT);
        ASSERT_EQ(Opened().size(), 1u);
        EXPECT_NE(Opened()[0].find(row.opened), std::wstring::npos) << WideToUtf8(Opened()[0]);
        EXPECT_TRUE(::IsWindow(dialog_.hwnd()));
    }
}

TEST_F(WindowPages, BenchmarkLinkStartsTheInstalledBenchmarkAsTheDesktopUserOrOpensItsPageAndCloses) {
    // The map key lives in the 32-bit view of HKEY_LOCAL_MACHINE. Its value, named with the
    // program's path, marks the program as installed.
    const std::wstring key = kLaunchIdMapKey + std::wstring(L"273");
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring program = PathJoin(system, L"hostname.exe");
    ASSERT_TRUE(FileExists(program));
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        // The window closes after each click, so the second round creates it again and puts the
        // recorder back.
        if (!::IsWindow(dialog_.hwnd())) {
            ASSERT_NE(dialog_.Create(), nullptr);
            SetUnelevatedStarter(&RecordStart);  // the window installs its own
        }
        MutableOptions().silent = 0;
        dialog_.ReadRunPolicy();
        test::LogCapture log;
        if (installed) {
            UniqueHKey map;
            ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                                        nullptr, map.put(), nullptr),
                      ERROR_SUCCESS);
            const wchar_t when[] = L"2026-01-02 03:04:05";
            ::RegSetValueExW(map.get(), program.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(when), sizeof(when));
        }
        Finish();
        Opened().clear();
        Click(IDC_BENCHMARK_LINK);
        Drain();
        ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), KEY_WOW64_32KEY, 0);
        EXPECT_FALSE(::IsWindow(dialog_.hwnd())) << "the window closes after the link";
        // quit_ stays 0 although the window closes.
        EXPECT_EQ(quit_, 0);
        if (installed) {
            // Through the desktop user's starter only: never from the elevated installer.
            ASSERT_EQ(Opened().size(), 1u);
            EXPECT_EQ(Opened()[0], L"\"" + program + L"\"");
        } else {
            ASSERT_EQ(Opened().size(), 1u);
            EXPECT_NE(Opened()[0].find(L"/redir.php?id=15242"), std::wstring::npos) << WideToUtf8(Opened()[0]);
        }
    }
}

// The page after a finished installation comes from the configuration ("installsuccessfullyurl"),
// which a local file beside the installer can give: only a web address is opened, as the desktop
// user, never a program or a file address from the elevated installer.
TEST_F(WindowPages, ThePageAfterTheFinishedPageOpensOnlyAWebAddressAsTheDesktopUser) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring program = PathJoin(system, L"hostname.exe");
    const struct {
        const char* what;
        int button;  // Start, or Close on the finished page
        std::wstring page;
        bool opened;
    } rows[] = {
        {"Start, a web address", IDC_FINISH_BUTTON, L"https://www.example.com/thanks", true},
        {"Start, a program", IDC_FINISH_BUTTON, program, false},
        {"Close, a file address", IDC_CLOSE_BUTTON, L"file:///" + program, false},
        {"Close, a program with arguments", IDC_CLOSE_BUTTON, L"\"" + program + L"\" /x", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (!::IsWindow(dialog_.hwnd())) {
            ASSERT_NE(dialog_.Create(), nullptr);
            SetUnelevatedStarter(&RecordStart);  // the window installs its own
        }
        MutableOptions().silent = 0;
        dialog_.ReadRunPolicy();
        test::LogCapture log;
        Finish();
        dialog_.run().setupValues.installSuccessUrl = row.page;
        Opened().clear();
        ::SendMessageW(dialog_.hwnd(), WM_COMMAND, MAKEWPARAM(row.button, BN_CLICKED), 0);
        Drain();
        EXPECT_FALSE(::IsWindow(dialog_.hwnd())) << "the window closes";
        if (row.opened) {
            ASSERT_EQ(Opened().size(), 1u);
            EXPECT_EQ(Opened()[0], BrowserCommandLine(row.page));
        } else {
            EXPECT_TRUE(Opened().empty());
            EXPECT_TRUE(log.Has(L"Error", L"Link not opened, it is neither a web address nor a page of the installer: " + row.page));
        }
    }
}

// SendMessageW blocks while the modal dialog runs, so a watcher thread finds it: a dialog of this
// process with the installer's caption and a privacy button. It presses privacy, then OK, trying
// 30 times 100 ms apart. On the progress page, the second thread waits a second and closes any
// dialog it finds, so the test cannot hang.
TEST_F(WindowPages, LearnMoreOpensTheStatisticsDialogOnTheWelcomePagesOnly) {
    // Atomic because it is written on the watcher thread. okText is read only after join.
    std::atomic<bool> opened{false};
    std::wstring okText;
    const auto answer = [&] {
        for (int tries = 0; tries < 30; ++tries) {
            for (HWND window : test::FindWindows({::GetCurrentProcessId(), L"Orva Installer", L"#32770", true})) {
                if (window == dialog_.hwnd() || ::GetDlgItem(window, IDC_PRIVACY_BUTTON) == nullptr) continue;
                opened = true;
                okText = test::WindowText(::GetDlgItem(window, IDOK));
                test::ClickButton(window, IDC_PRIVACY_BUTTON);
                test::ClickButton(window, IDOK);
                return;
            }
            ::Sleep(100);
        }
    };
    dialog_.view().pages.ShowInstallWelcome(true);
    std::thread watcher(answer);
    ::SendMessageW(dialog_.hwnd(), WM_COMMAND, IDC_LEARN_MORE, 0);
    watcher.join();
    EXPECT_TRUE(opened.load());
    EXPECT_EQ(okText, L"OK");
    ASSERT_EQ(Opened().size(), 1u) << "the privacy statement";
    EXPECT_NE(Opened()[0].find(L"/enu/corp-legal/privacy.php?vlang="), std::wstring::npos) << WideToUtf8(Opened()[0]);

    opened = false;
    dialog_.view().pages.ShowProgress();
    std::thread idle([&] {
        ::Sleep(1000);
        for (HWND window : test::FindWindows({::GetCurrentProcessId(), L"Orva Installer", L"#32770", true})) {
            if (::GetDlgItem(window, IDC_PRIVACY_BUTTON) != nullptr) {
                opened = true;
                test::ClickButton(window, IDOK);
            }
        }
    });
    ::SendMessageW(dialog_.hwnd(), WM_COMMAND, IDC_LEARN_MORE, 0);
    idle.join();
    EXPECT_FALSE(opened.load()) << "not from the progress page";
}

TEST_F(WindowPages, ControlsWriteInSegoeUiAtTheirSizes) {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    const struct {
        int id;
        int points;
        int weight;
        bool underline;
    } table[] = {
        {IDC_PAGE_TITLE, 18, 500, false},    {IDC_INSTALL_BUTTON, 15, FW_BOLD, false},
        {IDC_FINISH_BUTTON, 13, FW_BOLD, false}, {IDC_MAIN_TEXT, 10, FW_NORMAL, false},
        {IDC_COUNTDOWN_TEXT, 10, FW_NORMAL, false}, {IDC_STEP_TEXT, 8, FW_LIGHT, false},
        {IDC_PERCENT_TEXT, 8, FW_LIGHT, false}, {IDC_BENCHMARK_LINK, 9, FW_NORMAL, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.id);
        LOGFONTW font = {};
        const auto handle = reinterpret_cast<HFONT>(::SendMessageW(Item(row.id), WM_GETFONT, 0, 0));
        ASSERT_NE(::GetObjectW(handle, sizeof(font), &font), 0);
        EXPECT_STREQ(font.lfFaceName, L"Segoe UI");
        // A negative height is the character height in pixels: -MulDiv(points, dpi, 72). At 96
        // dpi, 18 points gives -24 and 8 points gives -11, since MulDiv rounds 10.67 up.
        EXPECT_EQ(font.lfHeight, -::MulDiv(row.points, dpi, 72));
        EXPECT_EQ(font.lfWeight, row.weight);
        EXPECT_EQ(font.lfUnderline != 0, row.underline);
    }
}

TEST_F(WindowPages, UpdatedAndDownloadLinkPagesPlaceTheirControls) {
    dialog_.view().pages.ShowUpdated({L"", L"You are now using the latest version of Orva Installer.", L"Start"});
    const RECT client = Client();
    const RECT button = Rect(IDC_FINISH_BUTTON);
    EXPECT_EQ(button.right - button.left, 320);
    EXPECT_EQ(button.bottom - button.top, 28);
    // The button is 320 by 28 and ends at the middle of the lower half: a height of 600 gives 300
    // + 150 - 28 = 422. The text starts at width/2.4, truncated: 640 gives 266.
    EXPECT_EQ(button.top, client.bottom / 2 + (client.bottom - client.bottom / 2) / 2 - 28);
    EXPECT_EQ(Rect(IDC_MAIN_TEXT).top, static_cast<int>(client.right / 2.4));
    EXPECT_TRUE(Shown(IDC_FINISH_BUTTON));

    // The whole text of the download-link page is the link to the newer installer.
    dialog_.view().pages.ShowDownloadLink(L"We improved Orva Installer. Please use this link to download the latest version.",
                                   L"https://download.example.com/OrvaInstaller.exe");
    EXPECT_EQ(dialog_.view().pages.state().page, PageId::DownloadLink);
    EXPECT_FALSE(Shown(IDC_FINISH_BUTTON));
    // A first link rectangle of positive width shows the sentence was laid out as a link.
    EXPECT_GT(dialog_.view().controls.mainText.layout().firstLink.right, dialog_.view().controls.mainText.layout().firstLink.left);
    Click(IDC_MAIN_TEXT);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_NE(Opened()[0].find(L"https://download.example.com/OrvaInstaller.exe"), std::wstring::npos);
}

// The notification covers the address after "See ", four characters in, up to its end. The https
// address is opened; the file address is not.
TEST_F(WindowPages, LinksInTheLicenceAgreementOpenOnlyWebAddresses) {
    HWND view = Item(IDC_EULA_VIEW);
    ASSERT_NE(view, nullptr);
    const struct {
        const wchar_t* text;
        bool opened;
    } table[] = {
        {L"https://www.orva-suite.com/terms", true},
        {L"file://C:/Windows/System32/calc.exe", false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(WideToUtf8(row.text));
        ::SetWindowTextW(view, (std::wstring(L"See ") + row.text + L" for details.").c_str());
        Opened().clear();
        ENLINK link = {};
        link.nmhdr = {view, static_cast<UINT_PTR>(IDC_EULA_VIEW), static_cast<UINT>(EN_LINK)};
        link.msg = WM_LBUTTONDOWN;
        link.chrg = {4, 4 + static_cast<LONG>(wcslen(row.text))};
        ::SendMessageW(dialog_.hwnd(), WM_NOTIFY, IDC_EULA_VIEW, reinterpret_cast<LPARAM>(&link));
        EXPECT_EQ(Opened().size(), row.opened ? 1u : 0u);
        if (row.opened && !Opened().empty()) {
            EXPECT_NE(Opened()[0].find(row.text), std::wstring::npos);
        }
        link.msg = WM_MOUSEMOVE;  // only a press opens
        Opened().clear();
        ::SendMessageW(dialog_.hwnd(), WM_NOTIFY, IDC_EULA_VIEW, reinterpret_cast<LPARAM>(&link));
        EXPECT_TRUE(Opened().empty());
    }
}

// Pictures for review (scripts/screenshots.sh): the uninstall progress page, the error page, the
// retry dialog of a failed installation and the statistics information dialog.
TEST_F(WindowPages, PagesAndDialogsArePicturedForReview) {
    // A nonzero result for a setup-program step brings up the retry dialog while SendMessageW
    // blocks. A thread waits 1.5 seconds for the dialog to settle, saves it and cancels it.
    const std::wstring folder = test::ScreenshotFolder();
    if (folder.empty()) GTEST_SKIP() << "scripts/screenshots.sh asks for the pictures";
    const auto save = [&](HWND window, const wchar_t* name) {
        EXPECT_TRUE(test::SaveWindowPng(window, folder + L"\\" + name + L".png")) << WideToUtf8(name);
    };
    ::ShowWindow(dialog_.hwnd(), SW_SHOWNOACTIVATE);

    MutableOptions().uninstallMode = 1;
    dialog_.ReadRunPolicy();
    // The uninstall texts come from ProgressPageTextsFor with the same arguments as an
    // uninstalling run.
    const ProgressPageTexts uninstalling = ProgressPageTextsFor(true, kProgressIdle, true, false);
    dialog_.view().pages.ShowProgress({uninstalling.title, LoadResourceText(IDS_UNINSTALL_WIZARD_TEXT), L""},
                               L"(1/2) Uninstall Orva Music Studio");
    dialog_.SetProgress(40);
    Drain();
    save(dialog_.hwnd(), L"uninstall-progress");
    MutableOptions().uninstallMode = 0;
    dialog_.ReadRunPolicy();

    // A failed installation: the retry dialog counts down on its Retry button.
    dialog_.view().pages.ShowProgress({LoadResourceText(IDS_PROGRESS_CAPTION), LoadResourceText(IDS_PLEASE_WAIT_TEXT), L""},
                               L"(1/2) Installing Orva Music Studio...");
    std::thread retry([&] {
        for (int tries = 0; tries < 50; ++tries) {
            for (HWND window : test::FindWindows({::GetCurrentProcessId(), L"Orva Installer", L"#32770", true})) {
                if (window == dialog_.hwnd()) continue;
                ::Sleep(1500);
                save(window, L"retry");
                test::ClickButton(window, IDCANCEL);
                return;
            }
            ::Sleep(100);
        }
    });
    Action failing = test::MakeStep(kActionInstallPackage, L"studio", L"Orva Music Studio");
    failing.install_data.InstallType = kInstallTypeSetupProgram;
    dialog_.run().currentAction = failing;
    dialog_.SetProgress(100);
    ::SendMessageW(dialog_.hwnd(), WM_INSTALL_COMPLETE, 0, 1603);
    retry.join();
    Drain();

    // The product name is set first, so the error page is painted with it.
    dialog_.run().setupValues.productName = L"Orva Demo Suite";
    ::SendMessageW(dialog_.hwnd(), WM_STEP_ERROR_PAGE, 0, 0);
    Drain();
    save(dialog_.hwnd(), L"error");

    dialog_.view().pages.ShowInstallWelcome(true);
    std::thread learnMore([&] {
        for (int tries = 0; tries < 50; ++tries) {
            for (HWND window : test::FindWindows({::GetCurrentProcessId(), L"Orva Installer", L"#32770", true})) {
                if (::GetDlgItem(window, IDC_PRIVACY_BUTTON) == nullptr) continue;
                ::Sleep(300);
                save(window, L"learn-more");
                test::ClickButton(window, IDOK);
                return;
            }
            ::Sleep(100);
        }
    });
    ::SendMessageW(dialog_.hwnd(), WM_COMMAND, IDC_LEARN_MORE, 0);
    learnMore.join();
    ::ShowWindow(dialog_.hwnd(), SW_HIDE);
}

}  // namespace
}  // namespace orva
