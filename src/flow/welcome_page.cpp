// The welcome pages of the main window (install, update, uninstall) and what the settings area of
// the install welcome page shows (ui/settings_area.h lays it out): the install folder with its
// free space, the folder choice, the check boxes of the user's choices and, for suites, the
// installation settings dialog.
//
// The settings area opens when the install welcome page is shown and stays open while it is; the
// window grows to make room for it and shrinks back when another page replaces the welcome page.
#include <windows.h>
#include <shlobj.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/installer_options.h"
#include "base/number_text.h"
#include "base/text_utils.h"
#include "base/ui_strings.h"
#include "base/outside_text.h"
#include "config/ini_actions.h"
#include "config/plan_context.h"
#include "config/product_selection.h"
#include "flow/disk_space.h"
#include "flow/main_dlg.h"
#include "flow/page_views.h"
#include "res/resource.h"
#include "telemetry/usage_statistics.h"
#include "ui/install_settings_dlg.h"

namespace orva {

namespace {

constexpr wchar_t kMessageCaption[] = L"Orva Installer";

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
    view_.settings.OfferSuiteSettings(run_.settingsButtonMode != 0);
    if (view_.settings.expanded()) {
        // Shown again (a language change): new texts, so a new layout.
        view_.settings.ShowControls(true);
        view_.settings.LayOut();
    }
    ToggleSettingsArea(true);
}

void CMainDlg::OnPageChange(PageId from, PageId to) {
    // The settings area belongs to the install welcome page: it closes when another page replaces it.
    if (from == PageId::InstallWelcome && to != PageId::InstallWelcome) ToggleSettingsArea(false);
    if (const char* view = PageViewName(to)) run_.statistics.PageView(view);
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

SettingsAreaContent CMainDlg::SettingsContent() const {
    SettingsAreaContent content;
    content.folder = run_.installFolder;
    content.folderWritable = IsFolderWritable(run_.installFolder);
    int64_t freeGiB = 0, totalGiB = 0;
    DriveSpaceGiB(run_.installFolder, freeGiB, totalGiB);
    content.freeSpaceText = LoadResourceText(IDS_FREE_SPACE);
    ReplaceAll(content.freeSpaceText, L"[FREESPACE]", NumberText(freeGiB));
    ReplaceAll(content.freeSpaceText, L"[TOTALSPACE]", NumberText(totalGiB));
    content.freeSpaceLow = freeGiB < kMinimumFreeGiB;
    return content;
}

void CMainDlg::ToggleSettingsArea(bool expand) {
    SettingsAreaContent content;
    if (expand) content = SettingsContent();
    view_.settings.OfferSuiteSettings(run_.settingsButtonMode != 0);
    view_.settings.Toggle(expand, content);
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
    view_.settings.ShowFolder(SettingsContent());
    return true;
}

// ---- the installation settings of a suite ------------------------------------------------------

void CMainDlg::OnInstallationSettings() {
    if (run_.iniPath.empty() || !FileExists(run_.iniPath)) return;  // no configuration read yet
    ProductSelection& selection = run_.selection;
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

}  // namespace orva
