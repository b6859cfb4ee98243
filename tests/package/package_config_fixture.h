// Package configuration documents for the runner's tests: written as JSON, encrypted into
// "orvapack.bin" by the packaging tool (orvapack.exe encrypt), run with RunPackageConfig, and
// checked against the prefix's real registry, files and processes.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archive_fixtures.h"
#include "support/log_capture.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"

namespace orva::test {

// Runs orvapack.exe with the arguments; its exit code, or -1 when it did not end in time.
inline int RunOrvapack(const std::wstring& arguments, std::string* output = nullptr) {
    // The tool's location comes from the build through the environment variable ORVA_ORVAPACK_EXE.
    const std::wstring tool = BuildPathFromEnv("ORVA_ORVAPACK_EXE");
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return -1;
    // Both pipe ends are created inheritable; only the write end should reach the child, so the
    // read end's inherit flag is cleared next.
    UniqueHandle reader(readEnd);
    UniqueHandle writer(writeEnd);
    ::SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);

    // The tool path is quoted so spaces in it cannot split argv[0]. CreateProcessW may write into
    // the command-line buffer, hence the mutable copy with an explicit terminator.
    std::wstring commandLine = L"\"" + tool + L"\" " + arguments;
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writer.get();
    startup.hStdError = writer.get();
    startup.hStdInput = nullptr;
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(tool.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &info)) {
        return -1;
    }
    // The parent's copy of the write end must be closed here. Otherwise ReadFile would never see
    // the end of the pipe after the child exits.
    writer.reset();
    ProcessHandles process;
    process.Adopt(info);
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(reader.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
    // The wait allows 30000 ms. On timeout the child is ended with exit code 9, and the call
    // returns -1 without filling output.
    if (::WaitForSingleObject(process.process.get(), 30000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.process.get(), 9);
        return -1;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.process.get(), &code);
    if (output != nullptr) *output = text;
    return static_cast<int>(code);
}

// Writes the document as <folder>\document.json and encrypts it into <folder>\orvapack.bin.
// With raw, any bytes are encrypted (files the runner must refuse).
inline std::wstring EncryptedConfig(const std::wstring& folder, const std::string& json, bool raw = false) {
    // Each call overwrites document.json with the plaintext and deletes it after encryption, so
    // only orvapack.bin remains in the folder.
    const std::wstring document = folder + L"\\document.json";
    WriteAllBytes(document, json);
    std::string output;
    const int code =
        RunOrvapack(std::wstring(L"encrypt ") + (raw ? L"/raw " : L"") + L"\"" + document + L"\" \"" + folder + L"\"", &output);
    // A failed encryption is recorded as a test failure, but the expected path is still returned.
    EXPECT_EQ(code, 0) << output;
    DeleteFileForce(document);
    return folder + L"\\orvapack.bin";
}

// Polls until the condition holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 15000) {
    // With the default 15000 ms the condition is tried about every 100 ms, roughly 150 times, and
    // always at least once even with a zero timeout.
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (::GetTickCount64() > end) return false;
        ::Sleep(100);
    }
    return true;
}

// A readable dump of a key with its values and sub-keys; "<absent>" when it does not exist.
inline std::wstring DumpKey(HKEY root, const std::wstring& path, REGSAM view) {
    UniqueHKey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) return L"<absent>";
    // Values are recorded as [name]type:length without their data bytes. Sub-keys are dumped
    // recursively as {name:dump} in enumeration order, so two dumps match only if names, types,
    // sizes and structure match.
    std::wstring dump;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256] = {};
        DWORD nameLength = 256;
        BYTE data[1024] = {};
        DWORD dataLength = sizeof(data);
        DWORD type = 0;
        // Enumeration stops at the first failure, including a name or data that does not fit these
        // buffers.
        if (::RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS) break;
        dump += L"[" + std::wstring(name) + L"]" + std::to_wstring(type) + L":" +
                std::to_wstring(dataLength) + L";";
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256] = {};
        DWORD nameLength = 256;
        if (::RegEnumKeyExW(key.get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        dump += L"{" + std::wstring(name) + L":" + DumpKey(root, path + L"\\" + name, view) + L"}";
    }
    return dump;
}

inline std::wstring ReadString(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view = 0) {
    UniqueHKey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, key.put()) != ERROR_SUCCESS) return L"<absent>";
    wchar_t value[1024] = {};
    // One wchar_t is held back from the 2048-byte buffer, so a string stored without its
    // terminator still ends in the zero the array was initialised with.
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    // A missing key, a missing value and a value whose type is not REG_SZ all read as "<absent>".
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return L"<absent>";
    }
    return value;
}

inline DWORD ReadDword(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view = 0) {
    UniqueHKey key;
    // 0xFFFFFFFF is returned for a missing key, a missing value or a value that is not REG_DWORD.
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | view, key.put()) != ERROR_SUCCESS) return 0xFFFFFFFF;
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
        return 0xFFFFFFFF;
    }
    return value;
}

inline bool KeyExists(HKEY root, const std::wstring& path, REGSAM view = 0) {
    UniqueHKey key;
    return ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

inline void DeleteKeyTree(HKEY root, const std::wstring& path, REGSAM view = 0) {
    UniqueHKey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | view, key.put()) != ERROR_SUCCESS) return;
    ::RegDeleteTreeW(key.get(), nullptr);
    key.reset();
    ::RegDeleteKeyExW(root, path.c_str(), view, 0);
}

}  // namespace orva::test
