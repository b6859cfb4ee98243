// The welcome pages of the main window (install, update, uninstall) and the settings area of the
// install welcome page: the install folder with its free space, the folder choice, the check
// boxes of the user's choices and, for suites, the installation settings dialog.
//
// The settings area opens when the install welcome page is shown and stays open while it is; the
// window grows to make room for it and shrinks back when another page replaces the welcome page.
#include <windows.h>
#include <shlobj.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/text_utils.h"
#include "base/ui_strings.h"
#include "base/outside_text.h"
#include "config/ini_actions.h"
#include "config/plan_context.h"
#include "config/product_selection.h"
#include "flow/disk_space.h"
#include "flow/main_dlg.h"
#include "flow/page_views.h"
#include "ui/child_rect.h"
#include "ui/main_window_look.h"
#include "res/resource.h"
#include "telemetry/usage_statistics.h"
#include "ui/custom_main_button.h"
#include "ui/install_settings_dlg.h"
#include "ui/text_fit.h"

namespace orva {

namespace {

constexpr wchar_t kMessageCaption[] = L"Orva Installer";

// Colours of the page and its statics.
constexpr COLORREF kFieldBackground = 0xFFFFFF;
constexpr COLORREF kFieldFrame = 0xBBBBBB;
constexpr COLORREF kSeparator = 0xC9C9C9;

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

void Place(HWND dialog, int id, int x, int y, int width, int height) {
    ::SetWindowPos(::GetDlgItem(dialog, id), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Show(HWND dialog, int id, bool show) {
    if (HWND control = ::GetDlgItem(dialog, id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// The single-line width of the control's text in its font.
int TextWidth(HWND control) {
    wchar_t text[512] = {};
    const int length = ::GetWindowTextW(control, text, 512);
    HDC dc = ::GetDC(control);
    if (dc == nullptr) return 0;
    HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, text, length, &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return size.cx;
}

// The title of the uninstall welcome page names what the command line removes: a plain uninstall
// id as it is, the "uninstallid" of a JSON description, and the suite for "all" or anything else.
std::wstring UninstallTitleName(const std::wstring& description) {
    const std::wstring suite = L"Orva";
    if (description.empty() || description == L"all") return suite;
    if (description[0] != L'{' && description[0] != L'[') return description;
    const nlohmann::json parsed = ParseOutsideJson(WideToUtf8(description));
    if (!parsed.is_object()) return suite;
    const auto id = parsed.find("uninstallid");
    if (id == parsed.end() || !id->is_string() || id->get<std::string>().empty()) return suite;
    return Utf8ToWide(id->get<std::string>());
}

int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM, LPARAM start) {
    if (message == BFFM_INITIALIZED && start != 0) ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, start);
    return 0;
}

}  // namespace

// ---- pages -----------------------------------------------------------------------------------

void CMainDlg::ResetPages() {
    if (policy_.uninstalls) {
        ShowUninstallWelcome(true);
    } else {
        ShowInstallWelcome(true);
    }
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void CMainDlg::ShowInstallWelcome(bool show) {
    if (!show) {
        view_.pages.ShowInstallWelcome(false);
        ToggleSettingsArea(false);
        return;
    }
    view_.pages.ShowInstallWelcome(true);
    const bool accepted = ::IsDlgButtonChecked(hwnd_, IDC_EULA_ACCEPT) == BST_CHECKED;
    ::EnableWindow(::GetDlgItem(hwnd_, IDC_INSTALL_BUTTON), accepted ? TRUE : FALSE);
    if (view_.settings.expanded) {
        // Shown again (a language change): new texts, so a new layout.
        ShowSettingsControls(true);
        LayOutWelcome();
    }
    ToggleSettingsArea(true);
}

void CMainDlg::OnPageChange(PageId from, PageId to) {
    // The settings area belongs to the install welcome page: it closes when another page replaces it.
    if (from == PageId::InstallWelcome && to != PageId::InstallWelcome) ToggleSettingsArea(false);
    if (const char* view = PageViewName(to)) Statistics().PageView(view);
}

void CMainDlg::ShowUpdateWelcome(bool show) { view_.pages.ShowUpdateWelcome(show); }

void CMainDlg::ShowUninstallWelcome(bool show) {
    if (!show) {
        view_.pages.ShowUninstallWelcome(false, std::wstring());
        ToggleSettingsArea(false);
        return;
    }
    view_.pages.ShowUninstallWelcome(true, UninstallTitleName(Options().targetProduct));
    // Nothing to accept before an uninstallation.
    ::EnableWindow(::GetDlgItem(hwnd_, IDC_INSTALL_BUTTON), TRUE);
}

void CMainDlg::OnCheckBoxClicked(int id) {
    HWND box = ::GetDlgItem(hwnd_, id);
    const bool checked = ::SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED;
    ::SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (id != IDC_EULA_ACCEPT) return;
    HWND installButton = ::GetDlgItem(hwnd_, IDC_INSTALL_BUTTON);
    ::EnableWindow(installButton, checked ? TRUE : FALSE);
    ::InvalidateRect(installButton, nullptr, TRUE);
}

// ---- the settings area -------------------------------------------------------------------------

void CMainDlg::ShowSettingsControls(bool show) {
    for (int id : {IDC_INSTALL_TO, IDC_INSTALL_FOLDER, IDC_BROWSE_FOLDER, IDC_FREE_SPACE_TEXT, IDC_STATISTICS_OPT_IN,
                   IDC_LEARN_MORE, IDC_FILE_ASSOCIATION}) {
        Show(hwnd_, id, show);
    }
    Show(hwnd_, IDC_DESKTOP_SHORTCUTS, show && view_.settings.desktopShortcutsOffered);
    Show(hwnd_, IDC_SETTINGS_BUTTON, show && run_.settingsButtonMode);
    Show(hwnd_, IDC_SETTINGS_HINT, show && run_.settingsButtonMode);
}

void CMainDlg::RefreshFreeSpace() {
    int64_t freeGiB = 0, totalGiB = 0;
    DriveSpaceGiB(run_.installFolder, freeGiB, totalGiB);
    std::wstring text = LoadResourceText(IDS_FREE_SPACE);
    ReplaceAll(text, L"[FREESPACE]", std::to_wstring(freeGiB));
    ReplaceAll(text, L"[TOTALSPACE]", std::to_wstring(totalGiB));
    view_.settings.freeSpaceLow = freeGiB < kMinimumFreeGiB;
    ::SetDlgItemTextW(hwnd_, IDC_FREE_SPACE_TEXT, text.c_str());
    ::InvalidateRect(::GetDlgItem(hwnd_, IDC_FREE_SPACE_TEXT), nullptr, TRUE);
}

void CMainDlg::ToggleSettingsArea(bool expand) {
    if (!expand) {
        for (int id : {IDC_LEARN_MORE, IDC_STATISTICS_OPT_IN, IDC_BROWSE_FOLDER, IDC_FREE_SPACE_TEXT,
                       IDC_FILE_ASSOCIATION, IDC_DESKTOP_SHORTCUTS}) {
            Show(hwnd_, id, false);
        }
    }
    if (expand == view_.settings.expanded) {
        ::SetDlgItemTextW(hwnd_, IDC_INSTALL_TO, TableText(IDS_INSTALL_TO).c_str());
        if (expand) {
            // Shown again (a language change): the area's texts in the new language, and the
            // Customize button stays where the open area keeps it, hidden.
            Show(hwnd_, IDC_CUSTOMIZE_BUTTON, false);
            if (run_.settingsButtonMode) {
                ::SetDlgItemTextW(hwnd_, IDC_SETTINGS_BUTTON, LoadResourceText(IDS_INSTALLATION_SETTINGS).c_str());
                ::SetDlgItemTextW(hwnd_, IDC_SETTINGS_HINT, TableText(IDS_INSTALLATION_SETTINGS_HINT).c_str());
                LayOutWelcome();  // the widths follow the new texts
            }
        }
        Show(hwnd_, IDC_FREE_SPACE_TEXT, false);
        if (expand && IsFolderWritable(run_.installFolder)) {
            RefreshFreeSpace();
            Show(hwnd_, IDC_FREE_SPACE_TEXT, true);
        }
        return;
    }

    RECT window = {};
    ::GetWindowRect(hwnd_, &window);
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    RECT customize = ChildRect(hwnd_, IDC_CUSTOMIZE_BUTTON);
    const auto placeCustomize = [&](int clientHeight) {
        Place(hwnd_, IDC_CUSTOMIZE_BUTTON, client.right - 12 - Width(customize), clientHeight - 5 - Height(customize),
              Width(customize), Height(customize));
        Show(hwnd_, IDC_CUSTOMIZE_BUTTON, false);
    };

    if (expand) {
        const int row = static_cast<int>(1.1 * Height(ChildRect(hwnd_, IDC_EULA_ACCEPT)));
        const int added = (view_.settings.desktopShortcutsOffered ? row : 0) + (run_.settingsButtonMode ? 6 * row : 4 * row);
        ::SetWindowPos(hwnd_, nullptr, 0, 0, Width(window), Height(window) + added,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        view_.settings.addedHeight = added;
        view_.settings.shortScreenHeight = 0;
        placeCustomize(client.bottom + added);
        LayOutWelcome();
        ::SetDlgItemTextW(hwnd_, IDC_INSTALL_TO, TableText(IDS_INSTALL_TO).c_str());
        ::SetDlgItemTextW(hwnd_, IDC_BROWSE_FOLDER, L"...");
        ::SetDlgItemTextW(hwnd_, IDC_INSTALL_FOLDER, run_.installFolder.c_str());
        if (run_.settingsButtonMode) {
            ::SetDlgItemTextW(hwnd_, IDC_SETTINGS_BUTTON, LoadResourceText(IDS_INSTALLATION_SETTINGS).c_str());
            ::SetDlgItemTextW(hwnd_, IDC_SETTINGS_HINT, TableText(IDS_INSTALLATION_SETTINGS_HINT).c_str());
        }
        RefreshFreeSpace();
        ShowSettingsControls(true);
        LayOutWelcome();  // the texts are set: the widths follow them
        view_.settings.expanded = true;
        view_.controls.customize.SetExpanded(true);
    } else {
        const int removed = view_.settings.addedHeight - view_.settings.shortScreenHeight;
        ::SetWindowPos(hwnd_, nullptr, 0, 0, Width(window), Height(window) - removed,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        placeCustomize(client.bottom - removed);
        ShowSettingsControls(false);
        Show(hwnd_, IDC_SETTINGS_BUTTON, false);
        view_.settings.expanded = false;
        view_.settings.addedHeight = 0;
        view_.controls.customize.SetExpanded(false);
    }
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void CMainDlg::LayOutWelcome() {
    RECT window = {};
    ::GetWindowRect(hwnd_, &window);
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    RECT button = ChildRect(hwnd_, IDC_INSTALL_BUTTON);
    RECT accept = ChildRect(hwnd_, IDC_EULA_ACCEPT);

    // A screen too short for the window: the window is cut to the screen, and the main button
    // and the licence box move up into the room between them.
    const int screen = ::GetSystemMetrics(SM_CYFULLSCREEN);
    if (screen > 0 && screen < Height(window)) {
        const int excess = Height(window) - screen;
        const int up = std::max(0, std::min<int>(accept.top - button.bottom - 10, excess / 2));
        ::SetWindowPos(hwnd_, nullptr, 0, 0, Width(window), screen, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::OffsetRect(&button, 0, -up);
        ::OffsetRect(&accept, 0, -2 * up);
        Place(hwnd_, IDC_INSTALL_BUTTON, button.left, button.top, Width(button), Height(button));
        view_.settings.shortScreenHeight += 2 * up;
        ::GetClientRect(hwnd_, &client);
    }
    // The licence box is as wide as its caption, so that its frame hugs the caption.
    Place(hwnd_, IDC_EULA_ACCEPT, accept.left, accept.top, view_.controls.eulaAccept.TotalWidth() + 6, Height(accept));

    // The folder row: "Install to:", the folder, "..." and the free-space line.
    const int row = client.right / 35;
    const int boxHeight = Height(accept);
    const int left = accept.left;
    const int top = accept.bottom + 5;
    const int labelWidth = TextWidth(::GetDlgItem(hwnd_, IDC_INSTALL_TO)) + 10;
    const int fieldWidth = Width(button);
    Place(hwnd_, IDC_INSTALL_TO, left, top, labelWidth, row);
    Place(hwnd_, IDC_INSTALL_FOLDER, left + labelWidth, top, fieldWidth, row);
    const int browseX = static_cast<int>(1.2 * left) + labelWidth + fieldWidth;
    Place(hwnd_, IDC_BROWSE_FOLDER, browseX, top - 1, row + 2, row + 2);
    const int freeX = browseX + row + 12;
    const int freeWidth = std::max<int>(0, client.right - 10 - freeX);
    Place(hwnd_, IDC_FREE_SPACE_TEXT, freeX, top, freeWidth, row + 2);
    // The free-space line takes the lines its language needs there; the rows below start under it.
    SIZE freeNeeds = {};
    int freeHeight = row + 2;
    if (NeededControlExtent(::GetDlgItem(hwnd_, IDC_FREE_SPACE_TEXT), &freeNeeds)) {
        freeHeight = std::max<int>(freeHeight, freeNeeds.cy);
    }
    Place(hwnd_, IDC_FREE_SPACE_TEXT, freeX, top, freeWidth, freeHeight);
    const int folderRowBottom = std::max(top + row, top + freeHeight);

    // A suite's hint and "Installation Settings" below the folder row.
    int below = folderRowBottom + 5;
    if (run_.settingsButtonMode) {
        Place(hwnd_, IDC_SETTINGS_HINT, left, below, TextWidth(::GetDlgItem(hwnd_, IDC_SETTINGS_HINT)) + 8, boxHeight);
        below += boxHeight + 5;
        Place(hwnd_, IDC_SETTINGS_BUTTON, left, below,
              TextWidth(::GetDlgItem(hwnd_, IDC_SETTINGS_BUTTON)) + 24, boxHeight + 4);
    }

    // The check boxes, one row each; "Learn more..." beside the statistics opt-in.
    int y = accept.top + (run_.settingsButtonMode ? 4 * boxHeight + 15 + 5 : static_cast<int>(2.1 * boxHeight) + 5);
    y = std::max(y, (run_.settingsButtonMode ? below + boxHeight + 4 : folderRowBottom) + 5);
    Place(hwnd_, IDC_FILE_ASSOCIATION, left, y, view_.controls.fileAssociation.TotalWidth() + 8, boxHeight);
    y += boxHeight;
    if (view_.settings.desktopShortcutsOffered) {
        Place(hwnd_, IDC_DESKTOP_SHORTCUTS, left, y, view_.controls.desktopShortcuts.TotalWidth() + 8, boxHeight);
        y += boxHeight;
    }
    const int optInWidth = view_.controls.statisticsOptIn.TotalWidth() + 8;
    Place(hwnd_, IDC_STATISTICS_OPT_IN, left, y, optInWidth, boxHeight);
    Place(hwnd_, IDC_LEARN_MORE, left + optInWidth + 1, y, view_.controls.learnMore.TextWidth() + 12, boxHeight);

    // The language choice sits right above the licence view, at the window's right edge.
    RECT combo = ChildRect(hwnd_, IDC_LANGUAGE_COMBO);
    RECT view = ChildRect(hwnd_, IDC_EULA_FRAME);
    Place(hwnd_, IDC_LANGUAGE_COMBO, client.right - Width(combo), view.top - 1 - Height(combo), Width(combo),
          Height(combo));
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- the folder choice -------------------------------------------------------------------------

void CMainDlg::OnBrowseFolder() {
    BROWSEINFOW browse = {};
    browse.hwndOwner = hwnd_;
    browse.lpszTitle = L"";
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    browse.lpfn = BrowseCallback;
    browse.lParam = reinterpret_cast<LPARAM>(run_.installFolder.c_str());
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    if (chosen == nullptr) return;  // cancelled
    wchar_t path[MAX_PATH] = {};
    const bool named = ::SHGetPathFromIDListW(chosen, path) != FALSE;
    ::CoTaskMemFree(chosen);
    if (named) ApplyChosenFolder(path);
}

bool CMainDlg::ApplyChosenFolder(const std::wstring& folder) {
    if (!IsFolderWritable(folder)) {
        LogError(L"Chosen install folder has no write permission: %s", folder.c_str());
        ::MessageBoxW(hwnd_, LoadResourceText(IDS_NO_FOLDER_PERMISSION).c_str(), kMessageCaption, MB_OK);
        return false;
    }
    run_.installFolder = folder;
    LogInfo(L"Install folder chosen: %s", folder.c_str());
    Show(hwnd_, IDC_INSTALL_FOLDER, false);
    ::SetDlgItemTextW(hwnd_, IDC_INSTALL_FOLDER, run_.installFolder.c_str());
    Show(hwnd_, IDC_INSTALL_FOLDER, true);
    RefreshFreeSpace();
    Show(hwnd_, IDC_FREE_SPACE_TEXT, true);
    view_.settings.expanded = true;
    return true;
}

// ---- the installation settings of a suite ------------------------------------------------------

void CMainDlg::OnInstallationSettings() {
    if (run_.iniPath.empty() || !FileExists(run_.iniPath)) return;  // no configuration read yet
    ProductSelection& selection = Selection();
    selection.ignoreSelection = true;
    SetupValues setup;
    std::wstring folder = run_.installFolder;
    selection.products = BuildActionsFromIni(run_.iniPath, RunPlanContext(run_.localConfigFolder), setup, folder);
    selection.ignoreSelection = false;
    selection.offeredNames = OfferedProductNames(selection.products);

    std::vector<bool> ticked;
    for (const std::wstring& name : selection.offeredNames) ticked.push_back(!selection.IsProductDeselected(name, true));
    CInstallSettingsDlg dialog(selection.offeredNames, ticked, selection.custom);
    HWND owner = ::GetActiveWindow();
    if (dialog.DoModal(owner != nullptr ? owner : hwnd_) != IDOK) return;
    ApplyInstallationSettings(selection, dialog.choice().custom, dialog.choice().unticked);
}

// ---- painting ----------------------------------------------------------------------------------

void CMainDlg::PaintBackground(HDC dc) {
    if (!view_.settings.pageBrush) view_.settings.pageBrush.reset(::CreateSolidBrush(kPageBackground));
    RECT client = {};
    ::GetClientRect(hwnd_, &client);
    ::FillRect(dc, &client, static_cast<HBRUSH>(view_.settings.pageBrush.get()));
    if (view_.pages.state().page != PageId::InstallWelcome) return;

    const RECT view = ChildRect(hwnd_, IDC_EULA_FRAME);
    UniqueGdiObject separator(::CreatePen(PS_SOLID, 1, kSeparator));
    UniqueGdiObject white(::CreatePen(PS_SOLID, 1, kFieldBackground));
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, separator.get());
    ::MoveToEx(dc, 0, view.bottom, nullptr);
    ::LineTo(dc, client.right, view.bottom);
    ::SelectObject(dc, white.get());
    ::MoveToEx(dc, 0, view.bottom + 1, nullptr);
    ::LineTo(dc, client.right, view.bottom + 1);

    HWND browse = ::GetDlgItem(hwnd_, IDC_BROWSE_FOLDER);
    if (view_.settings.expanded && ::IsWindowVisible(browse)) {
        UniqueGdiObject frame(::CreatePen(PS_SOLID, 1, kFieldFrame));
        ::SelectObject(dc, frame.get());
        ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
        RECT field = ChildRect(hwnd_, IDC_INSTALL_FOLDER);
        field.bottom = field.top + client.right / 35;
        ::Rectangle(dc, field.left - 4, field.top - 1, field.right + 1, field.bottom + 1);
    }
    ::RestoreDC(dc, saved);
}

HBRUSH CMainDlg::ColourStatic(HDC dc, HWND control) {
    const int id = ::GetDlgCtrlID(control);
    const StaticColours colours = StaticColoursFor(id, view_.settings.freeSpaceLow);
    if (colours.paint == StaticPaint::Default) return nullptr;
    ::SetTextColor(dc, colours.text);
    if (colours.paint == StaticPaint::Slide) {
        ::SetBkMode(dc, TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    // Solid brushes of the page (and the white folder field) rather than hollow ones: a static
    // whose text changes is then drawn afresh instead of over its old text.
    if (!view_.settings.pageBrush) view_.settings.pageBrush.reset(::CreateSolidBrush(kPageBackground));
    if (!view_.settings.fieldBrush) view_.settings.fieldBrush.reset(::CreateSolidBrush(kFieldBackground));
    const bool field = id == IDC_INSTALL_FOLDER;
    ::SetBkColor(dc, field ? kFieldBackground : kPageBackground);
    return static_cast<HBRUSH>(field ? view_.settings.fieldBrush.get() : view_.settings.pageBrush.get());
}

}  // namespace orva
