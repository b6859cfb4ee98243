/*
 * Leaves a trace of each start of the program: the text to record is turned into UTF-8 and
 * appended, with a line break, to a per-program file under the ProgramData folder. RecordLaunch
 * passes the process's full command line to RecordLine, which finds the folder, creates it if
 * needed, opens the file for appending and writes one line. Every failure shows up only as a false
 * result.
 */
#include "launch_record.h"

#include <windows.h>

#include <string>

#include "base/unique_handle.h"

namespace orva::demo {

namespace {

std::wstring EnvironmentValue(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    // Returns empty both when the variable is unset (length 0) and when the value does not fit:
    // for a value of 300 characters the call returns 301, the size it would need. In both cases
    // RecordLine gives up.
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(value, length);
}

// The running executable's file name without its folder and without ".exe".
std::wstring ProgramName() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path longer than the buffer is cut at MAX_PATH characters. For "C:\Apps\hub.exe" the two
    // cuts below leave "hub".
    std::wstring name(path, length);
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
    return name;
}

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &utf8[0], size, nullptr, nullptr);
    return utf8;
}

}  // namespace

bool RecordLaunch() { return RecordLine(::GetCommandLineW()); }

bool RecordLine(const wchar_t* text) {
    const std::wstring programData = EnvironmentValue(L"ProgramData");
    if (programData.empty()) return false;
    // The result of creating the folders is not checked, since they already exist after the first
    // start. If they could not be made, CreateFileW fails and the call returns false.
    const std::wstring orva = programData + L"\\Orva";
    const std::wstring folder = orva + L"\\demo-launches";
    ::CreateDirectoryW(orva.c_str(), nullptr);
    ::CreateDirectoryW(folder.c_str(), nullptr);

    const std::wstring path = folder + L"\\" + ProgramName() + L".txt";
    // OPEN_ALWAYS creates the file on the first start, and FILE_APPEND_DATA puts every write at
    // its end. The share flags let several programs append, and readers look, at the same time.
    UniqueFile file(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // Each record ends with "\r\n". An empty text still gives one empty line.
    const std::string line = ToUtf8(text) + "\r\n";
    DWORD written = 0;
    // A short write counts as a failure.
    return ::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
           written == line.size();
}

}  // namespace orva::demo
