/*
 * Runs product uninstall as an install-worker thread, with COM held for the call; any nonzero
 * UninstallProduct result becomes -1 in the second result field.
 */
#include "base/com_scope.h"
#include "package/install_worker.h"
#include "package/uninstall_registration.h"

namespace orva {

namespace {

WorkerResult UninstallCurrentProduct(const WorkerInput& input) {
    const ComScope com;
    const InstallData& data = input.action.install_data;
    return {0, UninstallProduct(data.uninstallId, data.InstallFolder) == 0 ? 0 : -1};
}

}  // namespace

DWORD WINAPI UninstallThreadProc(LPVOID start) {
    return RunInstallWorker(start, L"UninstallThreadProc", UninstallCurrentProduct);
}

}  // namespace orva
