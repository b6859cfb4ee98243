// The two install workers: a zip package is unpacked into its install folder and set up there;
// a Windows Installer package or setup program is started and waited for. Each worker runs on a
// thread of its own, works on a copy of the main window's current action and reports with one
// posted WM_INSTALL_COMPLETE.
#pragma once

#include <windows.h>

#include <string>

#include "config/action.h"

namespace orva {

// What a worker takes from the main window when it starts.
struct WorkerInput {
    Action action;
    std::wstring installFolder;  // the installation folder the user chose
    int progressMode = 0;
};

// wParam (status) and lParam (result) of WM_INSTALL_COMPLETE.
struct WorkerResult {
    int status = 0;  // 0, or kScriptFailedStatus
    int result = 0;  // 0 = success; otherwise an error code or the setup's exit code
};

// Status of a zip package whose own setup script ended with a non-zero exit code.
constexpr int kScriptFailedStatus = 2;

// The whole installation of a zip package, on the calling thread (COM is initialised for it).
WorkerResult InstallZipPackage(const WorkerInput& input);
// The whole run of a setup program or Windows Installer package, on the calling thread.
WorkerResult InstallSetupProgram(const WorkerInput& input);

// The body of the install and uninstall thread entry points: copies the input from the main
// window, runs `work` and posts its result to the window, between the "<name> Enter" and
// "<name> Leave" log lines.
DWORD RunInstallWorker(LPVOID mainDlg, const wchar_t* name, WorkerResult (*work)(const WorkerInput&));

// Thread entry points; the argument is the CMainDlg. They copy the input from the window, run
// the installation and post WM_INSTALL_COMPLETE(status, result) to the window. Return 0.
DWORD WINAPI UnzipThreadProc(LPVOID mainDlg);
DWORD WINAPI InstallThreadProc(LPVOID mainDlg);

}  // namespace orva
