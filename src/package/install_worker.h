// The two install workers: a zip package is unpacked into its install folder and set up there;
// a Windows Installer package or setup program is started and waited for. Each worker runs on a
// thread of its own, works on a start record that the window's thread fills (the current action,
// the folder and the options) and reports with one posted message.
#pragma once

#include <windows.h>

#include <string>

#include "base/installer_options.h"
#include "base/progress_mode.h"
#include "config/action.h"

namespace orva {

// What a worker takes from the main window when it starts.
struct WorkerInput {
    Action action;
    std::wstring installFolder;  // the installation folder the user chose
    int progressMode = kProgressIdle;  // a ProgressMode
    InstallerOptions options;    // the options record as the window's thread saw it
};

// The start record of a worker thread, filled on the window's thread. The thread entry takes
// ownership of it (it is made with new) and deletes it before it returns.
struct WorkerStart {
    HWND window = nullptr;  // receives doneMessage; null posts it to the queue of the running thread
    UINT doneMessage = 0;   // posted once with (status, result)
    WorkerInput input;
};

// wParam (status) and lParam (result) of the done message.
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

// The body of the install and uninstall thread entry points: takes the start record, runs
// `work` on its input and posts the result, between the "<name> Enter" and "<name> Leave" log
// lines.
DWORD RunInstallWorker(LPVOID start, const wchar_t* name, WorkerResult (*work)(const WorkerInput&));

// Thread entry points; the argument is a WorkerStart made with new, owned by the thread from
// then on. They run the installation and post doneMessage(status, result). Return 0.
DWORD WINAPI UnzipThreadProc(LPVOID start);
DWORD WINAPI InstallThreadProc(LPVOID start);

}  // namespace orva
