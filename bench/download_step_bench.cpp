// Benchmark program: the installer's real download step in a hidden, silent main window. It
// downloads the installer configuration (the configuration download step, from the service's
// configuration address) and then the given packages (package download steps with MD5 and size,
// each verified after its download; an MD5 of "-" leaves the package without one), and prints
//   step <seconds from the first Continue() to the end> <bytes> <peak working set bytes> <ok>
//        <seconds of the configuration step> <seconds of the packages' MD5 verifications>
// The plan that would be built from the configuration is replaced by the given packages, so only
// the downloads are measured. Each run uses a fresh installer id (its own empty work folder, so
// no cached copy is reused) and deletes that folder afterwards.
// Run by bench/download_step.sh; not a test.
//   download_step_bench <service origin> <config id> (<url path> <md5> <bytes>)...
#include <windows.h>
#include <shellapi.h>
#define PSAPI_VERSION 2
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/installer_log.h"
#include "base/installer_options.h"
#include "ui/message_loop.h"
#include "base/settings.h"
#include "config/action.h"
#include "flow/main_dlg.h"
#include "flow/main_dlg_messages.h"
#include "net/service_endpoints.h"
#include "base/file_utils.h"

namespace {

using namespace orva;

// The configuration and the general settings come from the local service: the administrator's
// origin value is set before the settings are first read.
bool PointAtService(const std::wstring& origin) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG result = ::RegSetValueExW(key, kServiceOriginValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(origin.c_str()),
                                         static_cast<DWORD>((origin.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS && ServiceOrigin() == origin;
}

std::wstring ReadLogText(const std::wstring& path) {
    std::wstring text;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    LARGE_INTEGER size = {};
    ::GetFileSizeEx(file, &size);
    text.resize(static_cast<size_t>(size.QuadPart) / sizeof(wchar_t));
    DWORD read = 0;
    if (!text.empty()) ::ReadFile(file, &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
    ::CloseHandle(file);
    return text;
}

int Count(const std::wstring& text, const wchar_t* part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

int main() {
    // Wide arguments without a wide entry point (the bench programs are built without -municode).
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argc < 6 || (argc - 3) % 3 != 0) {
        std::fprintf(stderr, "usage: download_step_bench <origin> <config id> (<url path> <md5> <bytes>)...\n");
        return 2;
    }
    const std::wstring origin = argv[1];
    if (!PointAtService(origin)) {
        std::fprintf(stderr, "download_step_bench: cannot set the service origin\n");
        return 2;
    }

    ActionList packages;
    uint64_t totalBytes = 0;
    for (int i = 3; i + 2 < argc; i += 3) {
        const std::wstring path = argv[i];
        Action action;
        action.type = kActionDownloadPackage;
        action.id = L"bench" + std::to_wstring(i / 3);
        action.download_data.UpdateType = L"download";
        action.download_data.URL = origin + path;
        action.download_data.Name = path.substr(path.find_last_of(L'/') + 1);
        action.download_data.DisplayName = action.download_data.Name;
        // "-": no MD5, so the package is fetched without a digest.
        action.download_data.Md5 = std::wstring(argv[i + 1]) == L"-" ? std::wstring() : std::wstring(argv[i + 1]);
        action.download_data.ByteSize = std::wcstoull(argv[i + 2], nullptr, 10);
        totalBytes += action.download_data.ByteSize;
        packages.push_back(action);
    }

    // A fresh id per run: "<config id>_<process>_<tick>", whose configuration address is
    // "/api/install/<config id>" and whose work folder does not exist yet.
    MutableOptions().silent = 1;
    MutableOptions().selfUpdate = 0;
    MutableOptions().installerId = std::wstring(argv[2]) + L"_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                            std::to_wstring(::GetTickCount64());
    const std::wstring workFolder = WorkFolderPath(Options().installerId);
    DeleteTree(workFolder);

    Action ini;
    ini.type = kActionDownloadIni;
    ini.download_data.URL = ConfigurationAddress(Options().installerId, false, L"download_step_bench.exe");
    ini.download_data.Name = L"OrvaInstaller.ini";

    Module().Init();
    CMessageLoop loop;
    Module().AddMessageLoop(&loop);
    int result = 1;
    double seconds = 0, iniSeconds = 0, verifySeconds = 0;
    bool packagesQueued = false;
    {
        CMainDlg dialog;
        if (dialog.Create() == nullptr) {
            std::fprintf(stderr, "download_step_bench: the main window was not created\n");
            return 2;
        }
        LARGE_INTEGER frequency, start, end;
        ::QueryPerformanceFrequency(&frequency);
        const auto since = [&frequency](const LARGE_INTEGER& from) {
            LARGE_INTEGER now;
            ::QueryPerformanceCounter(&now);
            return static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
        };
        ::QueryPerformanceCounter(&start);
        dialog.run().iniAction = ini;
        dialog.run().actionList = {ini};
        dialog.Continue();

        const ULONGLONG deadline = ::GetTickCount64() + 900000;
        MSG msg;
        bool done = false;
        while (!done && ::GetTickCount64() < deadline) {
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) continue;
                // The configuration is in: instead of building the plan from it, the packages
                // become the plan.
                if (msg.hwnd == dialog.hwnd() && msg.message == WM_STEP_BUILD_LIST && !packagesQueued) {
                    packagesQueued = true;
                    iniSeconds = since(start);
                    dialog.run().actionList = packages;
                    dialog.Continue();
                    continue;
                }
                // A package's success message verifies its MD5 before the next step is posted.
                const bool verifies = packagesQueued && msg.hwnd == dialog.hwnd() && msg.message == WM_DOWNLOAD_SUCCEEDED;
                LARGE_INTEGER dispatched;
                ::QueryPerformanceCounter(&dispatched);
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
                if (verifies) verifySeconds += since(dispatched);
            }
            done = !::IsWindow(dialog.hwnd()) ||
                   (packagesQueued && dialog.run().actionList.empty() && !dialog.run().stepBusy);
            if (!done) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        ::QueryPerformanceCounter(&end);
        seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);

        // Every package must have arrived whole and verified (or, without an MD5, arrived), each at
        // the first attempt.
        const std::wstring log = ReadLogText(LogFilePath());
        const int verified = Count(log, L"Download Succ - MD5 validated.") + Count(log, L"Download Succ - No MD5.");
        const int failures = Count(log, L"MD5 validate failed") + Count(log, L"Download Failed.");
        bool sizesRight = true;
        for (const Action& action : packages) {
            sizesRight = sizesRight && GetFileSize64(workFolder + L"\\" + action.download_data.Name) ==
                                           action.download_data.ByteSize;
        }
        const bool ok = done && ::IsWindow(dialog.hwnd()) && packagesQueued &&
                        verified == static_cast<int>(packages.size()) && failures == 0 && sizesRight &&
                        Count(log, L"Download Succ - ini file.") == 1;
        if (!ok) {
            std::fprintf(stderr, "download_step_bench: done %d, verified %d, failures %d, sizes %d\n", done ? 1 : 0,
                         verified, failures, sizesRight ? 1 : 0);
        }
        result = ok ? 0 : 1;
        if (::IsWindow(dialog.hwnd())) ::DestroyWindow(dialog.hwnd());
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }

    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));
    std::printf("step %.3f %llu %lu %d %.3f %.3f\n", seconds, static_cast<unsigned long long>(totalBytes),
                static_cast<unsigned long>(memory.PeakWorkingSetSize), result == 0 ? 1 : 0, iniSeconds, verifySeconds);
    std::fflush(stdout);

    CloseLog();
    Module().RemoveMessageLoop();
    DeleteTree(workFolder);
    return result;
}
