/*
 * Formats each log line with a prefix of thread id, local time and level, then sends it to the
 * open log file and to the debugger output. One InstallerLog from Log() holds the file handle and
 * both paths. OpenLog names and creates the file from the current local time, the LogDebug,
 * LogInfo and LogError wrappers forward their arguments to Write, and CloseLog drops the handle.
 * The handle is atomic, so Write from any thread can run alongside Close; lines written before
 * OpenLog or after CloseLog reach the debugger only.
 */
#include "base/installer_log.h"

#include <shlwapi.h>

#include <cstdio>
#include <cwchar>

#include "base/installer_options.h"
#include "base/file_utils.h"
#include "base/number_text.h"

namespace orva {

namespace {

// The formatted prefix must fit in 95 characters, or Write drops the whole line.
constexpr wchar_t kLinePrefixFormat[] = L"Stub Installer [%d] [%04d-%02d-%02d %02d:%02d:%02d.%03d] %s ";

// Variadic front to Write for the lines that Open writes itself with a level it picks.
void WriteOwnLine(InstallerLog& log, const wchar_t* level, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    log.Write(level, format, args);
    va_end(args);
}

}  // namespace

// Created on first use; every wrapper below shares this one instance.
InstallerLog& Log() {
    static InstallerLog log;
    return log;
}

void InstallerLog::Write(const wchar_t* level, const wchar_t* format, va_list args) {
    if (!enabled_ || format == nullptr) return;

    va_list measureArgs;
    // Measuring consumes its argument list, so it works on a copy and args stays usable for the
    // real formatting below.
    va_copy(measureArgs, args);
    const int messageLength = _vscwprintf(format, measureArgs);
    va_end(measureArgs);
    if (messageLength < 0) return;

    SYSTEMTIME now;
    ::GetLocalTime(&now);
    wchar_t prefix[96];
    const int prefixLength =
        _snwprintf(prefix, 95, kLinePrefixFormat, static_cast<int>(::GetCurrentThreadId()), now.wYear, now.wMonth,
                   now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, level);
    if (prefixLength < 0) return;
    prefix[95] = L'\0';

    // Prefix, message, an optional "\n" and the terminator, in one zeroed block of the process heap.
    const size_t capacity = static_cast<size_t>(prefixLength) + static_cast<size_t>(messageLength) + 2;
    // The zeroed memory supplies the terminator, because _vsnwprintf given exactly messageLength
    // characters fills them all and writes none.
    auto* line = static_cast<wchar_t*>(::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, capacity * sizeof(wchar_t)));
    if (line == nullptr) return;

    std::wmemcpy(line, prefix, static_cast<size_t>(prefixLength));
    _vsnwprintf(line + prefixLength, static_cast<size_t>(messageLength), format, args);
    size_t length = static_cast<size_t>(prefixLength) + std::wcslen(line + prefixLength);

    // Null means no file was opened, or it was closed, so no newline is added.
    // INVALID_HANDLE_VALUE means creation failed: the newline is added but nothing is written.
    const HANDLE file = file_.load();
    if (file != nullptr) {
        line[length++] = L'\n';
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            ::WriteFile(file, line, static_cast<DWORD>(length * sizeof(wchar_t)), &written, nullptr);
        }
    }
    ::OutputDebugStringW(line);
    ::HeapFree(::GetProcessHeap(), 0, line);
}

void InstallerLog::Open(const std::wstring& folder, const std::tm& now) {
    const std::wstring stamp = FormatFileTimestamp(now);
    path_ = FreeLogFileName(folder, stamp);
    ismPath_ = PathJoin(folder, stamp + L"_ISM.Log");

    // A failed create stores INVALID_HANDLE_VALUE, which Write then skips.
    file_.store(::CreateFileW(ExtendedLengthPath(path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));

    WriteOwnLine(*this, L"Debug", L"%s", ::GetCommandLineW());
    const InstallerOptions& options = Options();
    if (!options.howToAppName.empty()) {
        WriteOwnLine(*this, L"Info", L"Get Start Info from how to web, appName: %s, usecaseId: %s, startApp: %s.",
                     options.howToAppName.c_str(), options.howToUsecaseId.c_str(), options.howToStartApp.c_str());
    }
}

void InstallerLog::Close() {
    // Exchanging with null makes later Write calls skip the file, and a second Close finds null
    // and closes nothing.
    const HANDLE file = file_.exchange(nullptr);
    if (file != nullptr && file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
}

void LogDebug(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    Log().Write(L"Debug", format, args);
    va_end(args);
}

void LogInfo(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    Log().Write(L"Info", format, args);
    va_end(args);
}

void LogError(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    Log().Write(L"Error", format, args);
    va_end(args);
}

void OpenLog(const std::wstring& workFolder) { Log().Open(workFolder, LocalTimeNow()); }

void CloseLog() { Log().Close(); }

const std::wstring& LogFilePath() { return Log().path(); }

const std::wstring& IsmLogPath() { return Log().ismPath(); }

std::wstring WorkFolderPath(const std::wstring& installerId) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH - 1, temp);
    return PathJoin(PathJoin(temp, L"OrvaInstaller"), installerId);
}

std::wstring FormatFileTimestamp(const std::tm& time) {
    wchar_t stamp[64] = {};
    // The stamp only goes down to the minute, so runs within the same minute share it and
    // FreeLogFileName adds the counter.
    std::wcsftime(stamp, 63, L"%y_%m_%d_%I-%M%p", &time);
    return stamp;
}

std::tm LocalTimeNow() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // The unset fields (year day, daylight flag) stay zero and the milliseconds are dropped; the
    // timestamp format uses none of them.
    std::tm local = {};
    local.tm_year = now.wYear - 1900;
    local.tm_mon = now.wMonth - 1;
    local.tm_mday = now.wDay;
    local.tm_hour = now.wHour;
    local.tm_min = now.wMinute;
    local.tm_sec = now.wSecond;
    local.tm_wday = now.wDayOfWeek;
    return local;
}

std::wstring FreeLogFileName(const std::wstring& folder, const std::wstring& stamp) {
    std::wstring candidate = PathJoin(folder, stamp + L".Log");
    for (int counter = 1; FileExists(candidate); ++counter) {
        candidate = PathJoin(folder, stamp + L"-" + NumberText(counter) + L".Log");
    }
    return candidate;
}

}  // namespace orva
