// Every dialog in every language: each text fits the control that shows it, measured as the
// control draws it once WM_INITDIALOG has laid the dialog out (the statistics dialog's painted
// texts where it paints them), and the dialog stays on the screen.
// A hook ends each dialog right after its WM_INITDIALOG, so that none is ever shown.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "base/ui_strings.h"
#include "package/running_applications.h"
#include "res/resource.h"
#include "support/text_fit_check.h"
#include "ui/install_settings_dlg.h"
#include "ui/learn_more_dlg.h"
#include "ui/message_dialogs.h"
#include "ui/png_image.h"
#include "ui/process_check_dlg.h"
#include "ui/report_dlg.h"
#include "ui/supported_languages.h"

namespace orva {
namespace {

// Shared by the test body and the hook. where labels the dialog being opened, misfits gathers one
// line per problem, and dialogs counts the dialogs the hook has ended.
struct Measuring {
    std::string where;
    std::string misfits;
    int dialogs = 0;
};
// Set only while the hook is installed; while it is null the hook lets every message pass
// unmeasured.
Measuring* g_measuring = nullptr;
// The statistics dialog paints its texts itself: they are measured where it paints them.
CLearnMoreDlg* g_learnMore = nullptr;

// Checks texts in painting order: each must fit its box, start at or below where the previous
// text's needed height ended, and end above a rule at 85 % of the client height. For example, with
// a 400-pixel client the rule is at 340, so a text at top 320 needing 30 pixels runs into it.
std::string PaintedMisfits(CLearnMoreDlg& dialog, const std::string& where) {
    std::string lines;
    RECT client = {};
    ::GetClientRect(dialog.hwnd(), &client);
    const int rule = static_cast<int>(0.85 * client.bottom);
    int bottom = 0;
    for (const PaintedText& text : dialog.PaintedTexts()) {
        const SIZE has = {text.box.right - text.box.left, text.box.bottom - text.box.top};
        const std::string id = "painted " + std::to_string(text.id) + " " + where;
        if (text.needed.cx > has.cx || text.needed.cy > has.cy) {
            lines += id + " needs " + std::to_string(text.needed.cx) + "x" + std::to_string(text.needed.cy) + " has " +
                     std::to_string(has.cx) + "x" + std::to_string(has.cy) + "\n";
        }
        if (text.box.top < bottom) lines += id + " lies over the text before it\n";
        if (text.box.top + text.needed.cy > rule) lines += id + " runs into the rule\n";
        bottom = text.box.top + text.needed.cy;
    }
    return lines;
}

// After a top-level dialog's WM_INITDIALOG: measure it and end it before it is shown.
LRESULT CALLBACK MeasureAndEnd(int code, WPARAM wParam, LPARAM lParam) {
    // A WH_CALLWNDPROCRET hook receives a CWPRETSTRUCT after the window procedure has returned, so
    // WM_INITDIALOG has already laid the dialog out.
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && g_measuring != nullptr && call->message == WM_INITDIALOG &&
        (::GetWindowLongPtrW(call->hwnd, GWL_STYLE) & WS_CHILD) == 0) {
        g_measuring->misfits += test::TextMisfits(call->hwnd, g_measuring->where);
        if (g_learnMore != nullptr && g_learnMore->hwnd() == call->hwnd) {
            g_measuring->misfits += PaintedMisfits(*g_learnMore, g_measuring->where);
        }
        RECT box = {};
        ::GetWindowRect(call->hwnd, &box);
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof(monitor);
        ::GetMonitorInfoW(::MonitorFromWindow(call->hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
        RECT inside = {};
        ::IntersectRect(&inside, &box, &monitor.rcWork);
        if (!::EqualRect(&inside, &box)) g_measuring->misfits += "dialog " + g_measuring->where + " leaves the screen\n";
        ++g_measuring->dialogs;
        ::EndDialog(call->hwnd, IDCANCEL);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The longest text the message dialog shows in the language, names filled in.
std::wstring LongestMessage() {
    std::wstring longest;
    for (unsigned id : {IDS_CONFIGURATION_FAILED, IDS_RUNTIME_NEEDS_UPDATE, IDS_ANOTHER_INSTALL_OR_UPDATE_RUNNING,
                        IDS_INSTALL_FAILED, IDS_VERIFY_FAILED, IDS_DOWNLOAD_FAILED, IDS_CANCEL_QUESTION,
                        IDS_NO_INTERNET_CONNECTION, IDS_SELF_UPDATE_FAILED}) {
        // Placeholders are filled in before lengths are compared, so the longest text is the one
        // the dialog would show.
        std::wstring text = TableText(id);
        ReplaceAll(text, L"[COMPONENT]", L"Orva Music Studio");
        ReplaceAll(text, L"[PRODUCTNAME]", L"Orva Music Studio");
        // Length is counted in UTF-16 units, and a tie keeps the earlier id.
        if (text.size() > longest.size()) longest = text;
    }
    return longest;
}

TEST(TextsFitDialogs, EveryDialogsTextsFitInEveryLanguage) {
    // When the variable is set, the screen must report that DPI, so the DPI in each label matches
    // the configuration.
    if (const char* dpi = std::getenv("ORVA_WINE_DPI")) {
        ASSERT_EQ(test::ScreenDpiNow(), std::atoi(dpi)) << "the prefix's screen reports its DPI";
    }
    GdiplusSession gdiplus;
    Measuring measuring;
    g_measuring = &measuring;
    // The hook covers only this thread, where each DoModal below runs its message loop.
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROCRET, MeasureAndEnd, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const std::string dpi = " " + std::to_string(test::ScreenDpiNow()) + "dpi";
    int opened = 0;
    for (const SupportedLanguage& row : kSupportedLanguages) {
        // Both paths of the texts: the table and the direct loads of this thread.
        UIStrings().SetLanguage(row.language);
        UIStrings().Reload();
        SetThreadUiLanguage(row.language);
        const std::string language = std::to_string(row.language);
        // open labels the run with language, dialog and DPI, runs it and counts it, so opened can
        // be compared with the hook's count.
        const auto open = [&](const char* dialog, const auto& run) {
            measuring.where = language + " " + dialog + dpi;
            run();
            ++opened;
        };
        open("message", [] {
            CErrorDlg dialog;
            dialog.message = LongestMessage();
            dialog.title = L"Orva Installer";
            dialog.okText = TableText(IDS_RETRY) + L" (30s)";  // as the retry countdown shows it
            dialog.cancelText = TableText(IDS_CANCEL);
            dialog.showHelp = true;
            dialog.DoModal(nullptr);
        });
        open("unsupported-windows", [] { CErrorDlg_OS().DoModal(nullptr); });
        open("restart", [] { CRestartDlg().DoModal(nullptr); });
        open("statistics", [] {
            // The statistics dialog is built with the default GUI font's metrics under the Segoe
            // UI face.
            LOGFONTW font = {};
            ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
            ::lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
            CLearnMoreDlg dialog(font);
            // g_learnMore lets the hook also check the texts this dialog paints; it is reset after
            // DoModal because the dialog goes out of scope.
            g_learnMore = &dialog;
            dialog.DoModal(nullptr);
            g_learnMore = nullptr;
        });
        open("report", [] { CReportDlg().DoModal(nullptr); });
        open("running-applications", [] {
            RunningAppScanner scanner;
            scanner.knownNames = {L"OrvaPhotoTags.exe"};
            scanner.running = {L"OrvaPhotoTags.exe"};
            // The scanner reports one known application as running, so the dialog has a name to
            // list; the callback always returns true.
            CProcessCheckDlg(scanner, [](const std::atomic<bool>&) { return true; }).DoModal(nullptr);
        });
        open("installation-settings", [] {
            CInstallSettingsDlg(std::vector<std::wstring>{L"Orva Music Studio", L"Orva Photo Tags", L"Orva Video"},
                                {true, true, true}, true)
                .DoModal(nullptr);
        });
    }
    ::UnhookWindowsHookEx(hook);
    // With the hook removed, the thread language is reset and the table is set back to US English,
    // so later tests see the usual texts.
    g_measuring = nullptr;
    SetThreadUiLanguage(0);
    UIStrings().SetLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    UIStrings().Reload();
    // Equal counts show that every DoModal reached WM_INITDIALOG and was measured by the hook.
    EXPECT_EQ(measuring.dialogs, opened) << "every dialog was measured";
    // All misfits are compared with an empty string at once, so a failure prints every line.
    EXPECT_EQ(measuring.misfits, "");
}

}  // namespace
}  // namespace orva
