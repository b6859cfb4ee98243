#include <objbase.h>

#include "app/installer_log.h"
#include "base/com_scope.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "package/uninstall_registration.h"

namespace orva {

DWORD WINAPI UninstallThreadProc(LPVOID mainDlg) {
    LogDebug(L"UninstallThreadProc Enter");
    const ComScope com;
    auto* dlg = static_cast<CMainDlg*>(mainDlg);
    const Action action = dlg->currentAction;
    const DWORD result = UninstallProduct(action.install_data.uninstallId, action.install_data.InstallFolder);
    ::PostMessageW(dlg->hwnd(), WM_INSTALL_COMPLETE, 0, result == 0 ? 0 : -1);
    LogDebug(L"UninstallThreadProc Leave");
    return 0;
}

}  // namespace orva
