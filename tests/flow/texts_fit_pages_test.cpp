// Every page of the main window in every language: each visible text fits the control that shows
// it, measured as the control draws it (and where the window cuts it), and the controls of the
// welcome page's settings area never lie over each other. The pages are played in-process on the
// hidden window, as the flow shows them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/progress_mode.h"
#include "base/text_utils.h"
#include "base/installer_options.h"
#include "base/ui_strings.h"
#include "flow/main_window_fixture.h"
#include "flow/progress_page.h"
#include "res/resource.h"
#include "support/text_fit_check.h"
#include "ui/supported_languages.h"

namespace orva {
namespace {

constexpr wchar_t kProduct[] = L"Orva Music Studio";

class TextsFitPages : public test::MainWindowFixture {
protected:
    // The language and uninstall mode are set on the thread and in the shared options. Without
    // this reset, a later test in the same process would start in the last language or in
    // uninstall mode.
    void TearDown() override {
        test::MainWindowFixture::TearDown();
        SetThreadUiLanguage(0);
        MutableOptions().uninstallMode = 0;
    }

    // A new window in the run mode, its language chosen in the combo box as a user does.
    void Open(int uninstall, int row) {
        // Open runs twice per language, so a window from the earlier call may still exist. Its
        // settings area is closed before the window is destroyed because the window object lives
        // on.
        if (::IsWindow(dialog_.hwnd())) {
            // The window object outlives its window: the open settings area closes with it.
            dialog_.ShowInstallWelcome(false);
            ::DestroyWindow(dialog_.hwnd());
        }
        Drain();
        // silent is 1 only while Create runs. It is back to 0 before the run policy is read and
        // the language is changed.
        MutableOptions().silent = 1;
        MutableOptions().uninstallMode = uninstall;
        ASSERT_NE(dialog_.Create(), nullptr);
        MutableOptions().silent = 0;
        dialog_.ReadRunPolicy();
        // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand to run the
        // same language switch a user's choice would.
        HWND combo = ::GetDlgItem(dialog_.hwnd(), IDC_LANGUAGE_COMBO);
        ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        ::SendMessageW(dialog_.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_COMBO, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(combo));
        Drain();
        // Prefix of every misfit label: the row's language number and a space, e.g. "<language>
        // install welcome 96dpi".
        where_ = std::to_string(RowLanguage(row)) + " ";
    }
    // Misfits are collected, not failed at once, so one run reports every page and language that
    // misfits.
    void Check(const std::string& page) {
        Drain();
        misfits_ += test::TextMisfits(dialog_.hwnd(), where_ + page + dpi_);
    }
    // On top of the text fit, none of these eleven settings-area controls may lie over another.
    void CheckSettingsArea(const std::string& page) {
        Check(page);
        misfits_ += test::Overlaps(dialog_.hwnd(),
                                   {IDC_EULA_ACCEPT, IDC_INSTALL_TO, IDC_INSTALL_FOLDER, IDC_BROWSE_FOLDER,
                                    IDC_FREE_SPACE_TEXT, IDC_SETTINGS_HINT, IDC_SETTINGS_BUTTON, IDC_FILE_ASSOCIATION,
                                    IDC_DESKTOP_SHORTCUTS, IDC_STATISTICS_OPT_IN, IDC_LEARN_MORE},
                                   where_ + page + dpi_);
    }
    void Finish() {
        PlayFinish();
        Check("completed");
    }
    // installStepTotal is set to 12 so the counter has a two-digit total. An uninstallation step
    // is checked once. Other steps are checked in three variants: neither flag, orva only, system
    // only; system and orva together is skipped.
    void StepLines(StepKind kind, unsigned caption) {
        dialog_.run().installStepTotal = 12;
        if (kind == StepKind::Uninstall) {
            dialog_.view().pages.SetStepText(dialog_.StepCounterText(kind, LoadResourceText(caption), kProduct));
            Check("step line " + std::to_string(caption));
            return;
        }
        for (bool system : {false, true}) {
            for (bool orva : {false, true}) {
                if (system && orva) continue;
                dialog_.view().pages.SetStepText(
                    dialog_.StepCounterText(kind, StepTitle(caption, kProduct, system, orva), kProduct));
                Check("step line " + std::to_string(caption));
            }
        }
    }

    std::string where_;
    // The DPI is read once, when the fixture is built, and added to every label.
    std::string dpi_ = " " + std::to_string(test::ScreenDpiNow()) + "dpi";
    std::string misfits_;
};

TEST_F(TextsFitPages, EveryTextFitsOnEveryPageInEveryLanguage) {
    // When ORVA_WINE_DPI is set, the screen must report exactly that DPI. Otherwise the run would
    // measure at a DPI other than the one it was meant for.
    if (const char* dpi = std::getenv("ORVA_WINE_DPI")) {
        ASSERT_EQ(test::ScreenDpiNow(), std::atoi(dpi)) << "the prefix's screen reports its DPI";
    }
    for (int row = 0; row < static_cast<int>(kSupportedLanguageCount); ++row) {
        // An installation: the welcome pages, progress, the end pages.
        Open(0, row);
        CheckSettingsArea("install welcome");
        // Closing and reopening the welcome page with settingsButtonMode 1 shows the suite variant
        // of the same page.
        dialog_.ShowInstallWelcome(false);
        dialog_.run().settingsButtonMode = 1;
        dialog_.ShowInstallWelcome(true);
        CheckSettingsArea("suite welcome");
        dialog_.ShowInstallWelcome(false);
        dialog_.ShowUpdateWelcome(true);
        Check("update welcome");
        dialog_.ShowUpdateWelcome(false);

        // Three modes times local times benchmark gives twelve progress pages per language.
        for (int mode : {kProgressIdle, kProgressSelfUpdateCheck, kProgressSelfUpdateDownload}) {
            for (bool local : {false, true}) {
                for (bool benchmark : {false, true}) {
                    const ProgressPageTexts texts = ProgressPageTextsFor(false, mode, local, benchmark);
                    dialog_.view().pages.ShowProgress({texts.title, texts.text, L""}, texts.step);
                    Check("progress " + std::to_string(mode));
                }
            }
        }
        std::wstring title = LoadResourceText(IDS_PROGRESS_CAPTION);
        std::wstring text = LoadResourceText(IDS_PLEASE_WAIT_TEXT);
        // The captions carry a [PRODUCTNAME] placeholder and are measured with a product name put
        // in.
        ReplaceAll(title, L"[PRODUCTNAME]", L"Orva Demo Suite");
        ReplaceAll(text, L"[PRODUCTNAME]", L"Orva Demo Suite");
        dialog_.view().pages.SetProgressCaptions(title, text);
        Check("progress captions");
        StepLines(StepKind::Download, IDS_DOWNLOADING_CAPTION);
        StepLines(StepKind::Install, IDS_PROGRESS_CAPTION);

        // The completed page is checked once with a program to launch and its name, then again
        // with launchId -1.
        dialog_.run().setupValues.launchId = 7;
        dialog_.run().setupValues.launchName = kProduct;
        Finish();
        dialog_.run().setupValues.launchId = -1;
        Finish();

        ::SendMessageW(dialog_.hwnd(), WM_STEP_ERROR_PAGE, 0, 0);
        Check("error");
        // Both outcomes of sending a report are shown in turn on the same page.
        for (unsigned text : {IDS_REPORT_SENT, IDS_FEEDBACK_FAILED}) {
            dialog_.view().pages.ShowReportResult({L"", LoadResourceText(text), LoadResourceText(IDS_CLOSE)});
            Check("report result");
        }
        dialog_.view().pages.ShowUpdated({L"", LoadResourceText(IDS_NOW_LATEST_VERSION), TableText(IDS_START)});
        Check("updated");
        dialog_.view().pages.ShowUpToDate({L"", LoadResourceText(IDS_ALREADY_LATEST_VERSION), TableText(IDS_CLOSE)});
        Check("up to date");
        dialog_.view().pages.ShowDownloadLink(LoadResourceText(IDS_NEWER_VERSION_LINK), L"https://download.example.com/x.exe");
        Check("download link");

        // An uninstallation: its welcome page, progress and completed page with the countdown.
        Open(1, row);
        Check("uninstall welcome");
        // Only the title comes from the uninstallation texts. The body is the uninstall wizard
        // text and the step line is empty.
        const ProgressPageTexts texts = ProgressPageTextsFor(true, kProgressIdle, true, false);
        dialog_.view().pages.ShowProgress({texts.title, LoadResourceText(IDS_UNINSTALL_WIZARD_TEXT), L""}, L"");
        Check("uninstall progress");
        StepLines(StepKind::Uninstall, IDS_UNINSTALL_CAPTION);
        Finish();
    }
    // An empty text means no misfit or overlap in any language. Otherwise the failure message
    // lists every label collected.
    EXPECT_EQ(misfits_, "");
}

}  // namespace
}  // namespace orva
