// The welcome page of an interactive installation of the demo suite, driven like a person by
// messages to the real controls: the licence box unlocks the main button.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "flow/demo_suite_fixture.h"
#include "res/resource.h"
#include "flow/start_fixtures.h"
#include "support/installer_log_reader.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"
#include "support/window_capture.h"
#include "support/window_driver.h"

namespace orva {
namespace {

using namespace test;  // the demo suite's fixture and places

constexpr DWORD kWindowTimeoutMs = 60000;
constexpr wchar_t kMainWindowTitle[] = L"Orva Installer " ORVA_VERSION_TEXT_W;

// An interactive run of the installer on the demo suite's configuration, on its welcome page.
class WelcomeRun {
public:
    explicit WelcomeRun(const std::wstring& installerId, const std::wstring& arguments = L"")
        : installerId_(installerId) {
        process_ = TestProcess::Start(InstallerPath(), L"/nomutexcheck /noselfupdate /installid " + installerId +
                                                           (arguments.empty() ? L"" : L" " + arguments));
        window_ = WaitForWindow({process_.id(), kMainWindowTitle, L"#32770", true}, kWindowTimeoutMs);
    }
    HWND window() const { return window_; }
    HWND Control(int id) const { return ::GetDlgItem(window_, id); }
    TestProcess& process() { return process_; }
    const TestProcess& process() const { return process_; }
    std::wstring Log() const { return NewestLogText(installerId_); }
    bool Enabled(int id) const { return ::IsWindowEnabled(Control(id)) != FALSE; }
    bool Checked(int id) const {
        DWORD_PTR state = 0;
        ::SendMessageTimeoutW(Control(id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
        return state == BST_CHECKED;
    }
    void Click(int id) const { ClickButton(window_, id); }
    // A button whose command opens a modal window is pressed by a posted command, so that the
    // test is not held until the window closes.
    void Press(int id) const { ::PostMessageW(window_, WM_COMMAND, id, 0); }
    // A dialog of the run other than the main window; null after the timeout.
    HWND WaitForDialog(const std::wstring& title = L"") const {
        const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
        while (::GetTickCount64() < deadline) {
            for (HWND dialog : FindWindows({process_.id(), title, L"#32770", true})) {
                if (dialog != window_) return dialog;
            }
            ::Sleep(100);
        }
        return nullptr;
    }
    bool WaitForLog(const std::wstring& text, DWORD timeoutMs = kWindowTimeoutMs) const {
        const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
        while (::GetTickCount64() < deadline) {
            if (Log().find(text) != std::wstring::npos) return true;
            ::Sleep(200);
        }
        return false;
    }
    // Pixels of the colour inside the control, as the screen shows the window.
    int CountColour(int id, COLORREF colour) const {
        const Pixels pixels = CaptureWindow(window_);
        const RECT r = ClientRect(id);
        int count = 0;
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, pixels.height); ++y) {
            for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, pixels.width); ++x) {
                count += pixels.At(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
    bool Visible(int id) const { return ::IsWindowVisible(Control(id)) != FALSE; }
    RECT ClientRect(int id) const {
        RECT rect = {};
        ::GetWindowRect(Control(id), &rect);
        ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

private:
    std::wstring installerId_;
    TestProcess process_;
    HWND window_ = nullptr;
};

TEST_F(DemoSuite, TheLicenceBoxUnlocksInstallNow) {
    const std::wstring id = L"ptwelcomelicence";
    Publish(id, Configuration());
    WelcomeRun run(id);
    ASSERT_NE(run.window(), nullptr);

    EXPECT_EQ(WindowText(run.Control(IDC_INSTALL_BUTTON)), L"Install Now");
    EXPECT_FALSE(run.Checked(IDC_EULA_ACCEPT));
    EXPECT_FALSE(run.Enabled(IDC_INSTALL_BUTTON)) << "no installation before the licence is accepted";

    run.Click(IDC_EULA_ACCEPT);
    EXPECT_TRUE(run.Checked(IDC_EULA_ACCEPT));
    EXPECT_TRUE(run.Enabled(IDC_INSTALL_BUTTON));

    run.Click(IDC_EULA_ACCEPT);
    EXPECT_FALSE(run.Checked(IDC_EULA_ACCEPT)) << "a second click takes the acceptance back";
    EXPECT_FALSE(run.Enabled(IDC_INSTALL_BUTTON));

    // The other boxes turn on a click too, and leave the main button alone.
    const bool optIn = run.Checked(IDC_STATISTICS_OPT_IN);
    run.Click(IDC_STATISTICS_OPT_IN);
    EXPECT_NE(run.Checked(IDC_STATISTICS_OPT_IN), optIn);
    EXPECT_FALSE(run.Enabled(IDC_INSTALL_BUTTON));
    EXPECT_FALSE(run.process().WaitForExit(0).has_value());
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The settings area is open on the welcome page: the folder row with its free space and the
// check boxes lie below the licence box, inside the grown window, none over another.
TEST_F(DemoSuite, TheWelcomePageOpensItsSettingsBelowTheLicenceBox) {
    const std::wstring id = L"ptwelcomelayout";
    Publish(id, Configuration());
    WelcomeRun run(id);
    ASSERT_NE(run.window(), nullptr);

    const int shown[] = {IDC_EULA_ACCEPT,       IDC_INSTALL_BUTTON, IDC_INSTALL_TO,  IDC_INSTALL_FOLDER,
                         IDC_BROWSE_FOLDER,     IDC_FREE_SPACE_TEXT, IDC_FILE_ASSOCIATION,
                         IDC_STATISTICS_OPT_IN, IDC_LEARN_MORE};
    const int hidden[] = {IDC_CUSTOMIZE_BUTTON, IDC_DESKTOP_SHORTCUTS, IDC_SETTINGS_BUTTON, IDC_SETTINGS_HINT,
                          IDC_PAGE_TITLE, IDC_PROGRESS_BAR};
    RECT client = {};
    ::GetClientRect(run.window(), &client);
    for (int control : shown) {
        EXPECT_TRUE(run.Visible(control)) << control;
        const RECT r = run.ClientRect(control);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom && r.right > r.left)
            << control << " at " << Describe(r) << " in " << Describe(client);
    }
    for (int control : hidden) EXPECT_FALSE(run.Visible(control)) << control;
    for (size_t a = 0; a < std::size(shown); ++a) {
        for (size_t b = a + 1; b < std::size(shown); ++b) {
            RECT both = {};
            const RECT ra = run.ClientRect(shown[a]), rb = run.ClientRect(shown[b]);
            EXPECT_FALSE(::IntersectRect(&both, &ra, &rb))
                << shown[a] << " " << Describe(ra) << " overlaps " << shown[b] << " " << Describe(rb);
        }
    }
    const RECT accept = run.ClientRect(IDC_EULA_ACCEPT);
    for (int control : {IDC_INSTALL_FOLDER, IDC_FILE_ASSOCIATION, IDC_STATISTICS_OPT_IN}) {
        EXPECT_GT(run.ClientRect(control).top, accept.top) << control;
    }
    EXPECT_EQ(WindowText(run.Control(IDC_INSTALL_FOLDER)), SuiteFolder());
    const std::wstring freeSpace = WindowText(run.Control(IDC_FREE_SPACE_TEXT));
    EXPECT_TRUE(std::regex_match(WideToUtf8(freeSpace), std::regex("[0-9]+ GB free of [0-9]+ GB"))) << WideToUtf8(freeSpace);
    EXPECT_EQ(WindowText(run.Control(IDC_LEARN_MORE)), L"Learn more...");
    EXPECT_TRUE(run.Checked(IDC_STATISTICS_OPT_IN));
    EXPECT_TRUE(run.Checked(IDC_FILE_ASSOCIATION));
}

constexpr COLORREF kWarningRed = 0x0000FF;
constexpr COLORREF kGreyText = 0x7D7D7D;

// Whether a tree item of the folder browser stands for the path's part: a drive ("C:") is shown
// by Wine as "C:" or with a label, "... (C:)"; a folder by its name.
bool NamesPart(const std::wstring& item, const std::wstring& part) {
    if (part.size() == 2 && part[1] == L':') {
        return _wcsicmp(item.c_str(), part.c_str()) == 0 || item.find(L"(" + part + L")") != std::wstring::npos;
    }
    return _wcsicmp(item.c_str(), part.c_str()) == 0;
}

// Picks the folder in the shell's folder browser that "..." opens, as a person would: through the
// tree, from its drive (below the first or second level) down to the folder, then OK.
void ChooseFolder(const WelcomeRun& run, const std::wstring& folder) {
    run.Press(IDC_BROWSE_FOLDER);
    HWND browser = nullptr, tree = nullptr;
    const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
    while (tree == nullptr && ::GetTickCount64() < deadline) {
        for (HWND dialog : FindWindows({run.process().id(), L"", L"#32770", true})) {
            if (HWND found = ::FindWindowExW(dialog, nullptr, L"SysTreeView32", nullptr)) {
                browser = dialog;
                tree = found;
            }
        }
        if (tree == nullptr) ::Sleep(100);
    }
    ASSERT_NE(tree, nullptr) << "no folder browser";

    std::vector<std::wstring> parts;
    for (size_t start = 0; start < folder.size();) {
        const size_t end = std::min(folder.find(L'\\', start), folder.size());
        parts.push_back(folder.substr(start, end - start));
        start = end + 1;
    }
    // The drive lies below "My Computer", a root or a child of the desktop.
    HTREEITEM item = nullptr;
    std::wstring seen;
    std::vector<HTREEITEM> level = TreeChildren(tree, nullptr);
    for (int depth = 0; depth < 3 && item == nullptr; ++depth) {
        std::vector<HTREEITEM> next;
        for (HTREEITEM candidate : level) {
            const std::wstring text = TreeItemText(tree, candidate);
            seen += L" [" + text + L"]";
            if (NamesPart(text, parts[0])) {
                item = candidate;
                break;
            }
            for (HTREEITEM child : TreeChildren(tree, candidate)) next.push_back(child);
        }
        level = next;
    }
    ASSERT_NE(item, nullptr) << "no drive " << WideToUtf8(parts[0]) << " among" << WideToUtf8(seen);
    for (size_t i = 1; i < parts.size(); ++i) {
        HTREEITEM found = nullptr;
        for (HTREEITEM child : TreeChildren(tree, item)) {
            if (NamesPart(TreeItemText(tree, child), parts[i])) found = child;
        }
        ASSERT_NE(found, nullptr) << "no " << WideToUtf8(parts[i]) << " in the browser";
        item = found;
    }
    DWORD_PTR selected = 0;
    ::SendMessageTimeoutW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item), SMTO_ABORTIFHUNG, 5000,
                          &selected);
    ClickButton(browser, IDOK);
}

// A start that stops for lack of space leaves the window with its settings open on the short
// drive; another folder is chosen through "..." (an unwritable one is refused first) and the
// installation goes there.
TEST_F(DemoSuite, AfterTheLowSpaceStopAnotherFolderIsChosenAndTheSuiteInstallsThere) {
    SKIP_WITHOUT_SMALL_DRIVE();
    const std::wstring id = L"ptwelcomefolder";
    Publish(id, Configuration().Keep({"action_hub"}));
    // Folders near the drive's root, so that the browser's tree is short to walk. In the locked
    // one a file takes the name of the folder that the write test makes.
    const std::wstring chosen = L"C:\\OrvaChosen" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring locked = L"C:\\OrvaLocked" + std::to_wstring(::GetCurrentProcessId());
    struct Removed {
        std::vector<std::wstring> folders;
        ~Removed() {
            for (const std::wstring& folder : folders) DeleteTree(folder);
        }
    } removed{{chosen, locked}};
    ASSERT_TRUE(::CreateDirectoryW(chosen.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(locked.c_str(), nullptr));
    UniqueFile(::CreateFileW((locked + L"\\7DD32994-E523-48FE-8364-8EC8F0A52356").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_NEW, 0, nullptr));
    const std::wstring small = SmallDrive() + L"\\Orva";

    WelcomeRun run(id, L"/installpath " + small);
    ASSERT_NE(run.window(), nullptr);
    EXPECT_EQ(WindowText(run.Control(IDC_FREE_SPACE_TEXT)), L"0 GB free of 0 GB");
    EXPECT_GT(run.CountColour(IDC_FREE_SPACE_TEXT, kWarningRed), 10) << "less than 3 GB free is shown red";

    run.Click(IDC_EULA_ACCEPT);
    run.Press(IDC_INSTALL_BUTTON);
    HWND box = run.WaitForDialog(L"Orva Installer");
    ASSERT_NE(box, nullptr) << WideToUtf8(run.Log());
    EXPECT_EQ(MessageBoxText(box),
              L"There is not enough space on your hard drive to install the software. Please free up some space.");
    ClickButton(box, IDOK);
    // The stop posted "Customize": the settings stay open for another folder.
    ::Sleep(300);
    EXPECT_TRUE(run.Visible(IDC_BROWSE_FOLDER));
    EXPECT_TRUE(run.Visible(IDC_FREE_SPACE_TEXT));
    EXPECT_EQ(WindowText(run.Control(IDC_INSTALL_FOLDER)), small);

    // A folder that cannot be written is refused and the folder stays.
    ASSERT_NO_FATAL_FAILURE(ChooseFolder(run, locked));
    box = run.WaitForDialog(L"Orva Installer");
    ASSERT_NE(box, nullptr) << WideToUtf8(run.Log()) << WideToUtf8(WindowText(run.Control(IDC_INSTALL_FOLDER)));
    EXPECT_EQ(MessageBoxText(box),
              L"You don't currently have permission to access this folder. Please set to a different location.");
    ClickButton(box, IDOK);
    EXPECT_EQ(WindowText(run.Control(IDC_INSTALL_FOLDER)), small);
    EXPECT_TRUE(FileExists(locked + L"\\7DD32994-E523-48FE-8364-8EC8F0A52356")) << "the refusal keeps the file";

    ASSERT_NO_FATAL_FAILURE(ChooseFolder(run, chosen));
    ASSERT_TRUE(run.WaitForLog(L"Install folder chosen: " + chosen)) << WideToUtf8(run.Log());
    EXPECT_EQ(WindowText(run.Control(IDC_INSTALL_FOLDER)), chosen);
    EXPECT_NE(WindowText(run.Control(IDC_FREE_SPACE_TEXT)), L"0 GB free of 0 GB");
    EXPECT_EQ(run.CountColour(IDC_FREE_SPACE_TEXT, kWarningRed), 0);
    EXPECT_GT(run.CountColour(IDC_FREE_SPACE_TEXT, kGreyText), 10);

    run.Press(IDC_INSTALL_BUTTON);
    ASSERT_TRUE(run.WaitForLog(L"All finished.", kDemoRunTimeoutMs)) << WideToUtf8(run.Log());
    EXPECT_TRUE(run.Log().find(L"Install path :" + chosen + L" Partition size:") != std::wstring::npos);
    EXPECT_TRUE(FileExists(chosen + L"\\Orva Hub\\OrvaLauncher.exe")) << "the hub lands in the chosen folder";
    EXPECT_FALSE(FolderExists(HubFolder()));
}

// A suite ("orva365" in the id) offers the installation settings. The hub is the list's first
// row, ticked and locked, and is not offered again below; unticking a product switches to the
// custom installation, ticking every box back to the full one, and the product unticked at OK
// is left out of the plan.
TEST_F(DemoSuite, TheCustomSelectionLeavesAnUntickedProductOutOfThePlan) {
    const std::wstring id = L"ptorva365custom";
    Publish(id, Configuration());
    WelcomeRun run(id);
    ASSERT_NE(run.window(), nullptr);
    EXPECT_TRUE(run.Visible(IDC_SETTINGS_BUTTON));
    EXPECT_TRUE(run.Visible(IDC_SETTINGS_HINT));
    const ULONGLONG deadline = ::GetTickCount64() + kWindowTimeoutMs;
    while (!run.Enabled(IDC_SETTINGS_BUTTON) && ::GetTickCount64() < deadline) ::Sleep(100);
    ASSERT_TRUE(run.Enabled(IDC_SETTINGS_BUTTON)) << "the configuration was fetched for the settings";
    PictureForReview(run.window(), L"welcome_suite");

    run.Press(IDC_SETTINGS_BUTTON);
    HWND dialog = run.WaitForDialog(L"Orva Installer");
    ASSERT_NE(dialog, nullptr) << WideToUtf8(run.Log());
    HWND list = ::GetDlgItem(dialog, IDD_PRODUCT_LIST);
    ASSERT_NE(list, nullptr);
    const auto row = [&](int i) { return ::GetDlgItem(list, IDC_FIRST_PRODUCT_BOX + i); };
    const auto checked = [](HWND control) {
        DWORD_PTR state = 0;
        ::SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
        return state == BST_CHECKED;
    };
    EXPECT_EQ(WindowText(row(0)), L"* Orva Hub");
    EXPECT_TRUE(checked(row(0)));
    EXPECT_FALSE(::IsWindowEnabled(row(0)));
    EXPECT_EQ(WindowText(row(1)), L"Orva Music Studio");
    EXPECT_EQ(row(2), nullptr) << "the runtime is a prerequisite, the Windows Installer product no main product, "
                                  "and the hub is not offered twice";
    EXPECT_TRUE(checked(::GetDlgItem(dialog, IDC_FULL_INSTALLATION)));
    PictureForReview(dialog, L"install_settings");

    // The radio buttons follow the boxes.
    const auto customChosen = [&](bool expected) {
        for (int tries = 0; tries < 50 && checked(::GetDlgItem(dialog, IDC_CUSTOM_INSTALLATION)) != expected; ++tries) {
            ::Sleep(50);
        }
        return checked(::GetDlgItem(dialog, IDC_CUSTOM_INSTALLATION)) == expected &&
               checked(::GetDlgItem(dialog, IDC_FULL_INSTALLATION)) != expected;
    };
    ClickButton(list, IDC_FIRST_PRODUCT_BOX + 1);
    EXPECT_FALSE(checked(row(1)));
    EXPECT_TRUE(customChosen(true));
    ClickButton(list, IDC_FIRST_PRODUCT_BOX + 1);
    EXPECT_TRUE(customChosen(false)) << "every box ticked again is the full installation";
    ClickButton(list, IDC_FIRST_PRODUCT_BOX + 1);
    EXPECT_TRUE(customChosen(true));
    PictureForReview(dialog, L"install_settings_custom");
    ClickButton(dialog, IDOK);

    ASSERT_TRUE(run.WaitForLog(L"Installation Settings : Orva Music Studio is unselected")) << WideToUtf8(run.Log());
    EXPECT_NE(run.Log().find(L"Installation Settings : Custom Installation"), std::wstring::npos);
    run.Click(IDC_EULA_ACCEPT);
    run.Press(IDC_INSTALL_BUTTON);
    ASSERT_TRUE(run.WaitForLog(L" type:14 ")) << WideToUtf8(run.Log());  // the plan's last step
    const std::wstring log = run.Log();
    EXPECT_NE(log.find(L" id:hub type:"), std::wstring::npos) << WideToUtf8(log);
    EXPECT_NE(log.find(L" id:audioconverter type:"), std::wstring::npos);
    EXPECT_EQ(log.find(L" id:musicstudio type:"), std::wstring::npos) << "the unticked product is not planned";
    run.process().Kill();
}

}  // namespace
}  // namespace orva
