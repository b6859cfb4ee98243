// The per-run log: one UTF-16LE file in the work folder plus the debugger output.
//
// Line format: "Stub Installer [thread] [yyyy-mm-dd hh:mm:ss.mmm] Level message", followed by
// "\n" only while a log file is open. Each line goes out in one WriteFile call without a lock,
// so lines of different threads never mix.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <ctime>
#include <string>

namespace orva {

class InstallerLog {
public:
    // Creates "<stamp>.Log" (or "<stamp>-N.Log" when taken) in the folder for the given local
    // time and writes the command-line line and, when there is one, the how-to line.
    void Open(const std::wstring& folder, const std::tm& now);
    void Close();

    void Write(const wchar_t* level, const wchar_t* format, va_list args);

    const std::wstring& path() const { return path_; }
    const std::wstring& ismPath() const { return ismPath_; }
    bool enabled() const { return enabled_; }

private:
    bool enabled_ = true;
    std::atomic<HANDLE> file_{nullptr};
    std::wstring path_;
    std::wstring ismPath_;
};

InstallerLog& Log();

void LogDebug(const wchar_t* format, ...);
void LogInfo(const wchar_t* format, ...);
void LogError(const wchar_t* format, ...);

// Opens the process log in the work folder with the current local time. Called once.
void OpenLog(const std::wstring& workFolder);
// The log is not reopened afterwards: later lines reach the debugger output only.
void CloseLog();
const std::wstring& LogFilePath();
const std::wstring& IsmLogPath();

// The temporary folder joined with "OrvaInstaller" and the installer id.
std::wstring WorkFolderPath(const std::wstring& installerId);

// "%y_%m_%d_%I-%M%p", for example 26_12_09_11-43PM.
std::wstring FormatFileTimestamp(const std::tm& time);
std::tm LocalTimeNow();

// The first free "<stamp>.Log", "<stamp>-1.Log", "<stamp>-2.Log", ... in the folder; only files count.
std::wstring FreeLogFileName(const std::wstring& folder, const std::wstring& stamp);

}  // namespace orva
