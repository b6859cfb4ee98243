// The start of an installation or uninstallation: the main button (also pressed automatically
// by "/accepteula" and silent runs), and the default install folder chosen at start-up.
//
// Still to come: the problem report from the error page, the running-applications check, the
// usage statistics of the run, the orvapack maintenance, the free-space, permission and
// Windows-version stops, the system report and the registry values of the user's choices.
#include <shlobj.h>

#include "app/installer_log.h"
#include "app/installer_options.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "package/file_utils.h"
#include "res/resource.h"

namespace orva {

namespace {

std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

}  // namespace

void CMainDlg::ChooseDefaultInstallFolder() {
    std::wstring folder = ShellFolder(CSIDL_PROGRAM_FILES) + L"\\Orva";
    if (!Options().installPath.empty()) folder = Options().installPath;
    if (!IsFolderWritable(folder)) {
        LogError(L"Install folder has no write permission: %s", folder.c_str());
        folder = PathJoin(ShellFolder(CSIDL_APPDATA), L"OrvaApps");
        LogDebug(L"Change to the new install folder: %s", folder.c_str());
    }
    installFolder = folder;
    ::SetDlgItemTextW(hwnd_, IDC_INSTALL_FOLDER, installFolder.c_str());
}

void CMainDlg::StartInstallation() {
    const InstallerOptions& options = Options();
    if (pages.state().page == PageId::ErrorOrReport) {
        if (pages.state().layout == LayoutState::ReportResult) ::PostQuitMessage(0);
        return;
    }

    switch (pages.state().page) {
        case PageId::InstallWelcome: {
            pages.ShowProgress();
            wchar_t typed[1024] = {};
            ::GetDlgItemTextW(hwnd_, IDC_INSTALL_FOLDER, typed, 1024);
            installFolder = typed;
            if (!FolderExists(installFolder)) LogDebug(L"custom install path:%s not exist!", installFolder.c_str());
            break;
        }
        case PageId::UpdateWelcome:
        case PageId::UninstallWelcome: pages.ShowProgress(); break;
        default: break;
    }

    stepBusy = 0;
    if (options.daemon == 1) return;  // the hub's commands start the work
    if (options.uninstallMode == 1 || !options.targetProduct.empty()) {
        ::PostMessageW(hwnd_, WM_STEP_BUILD_LIST, 0, 0);
    } else {
        FetchInstallerConfiguration(false);
    }
}

}  // namespace orva
