// A stand-in for setup programs in the install worker tests: exits with the code given as its
// first argument and, when a second argument names a file, appends its whole command line to it
// (UTF-8, one line per run).
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

int main() {
    const wchar_t* commandLine = ::GetCommandLineW();
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(commandLine, &count);
    if (args == nullptr) return 99;
    const int exitCode = count > 1 ? static_cast<int>(std::wcstol(args[1], nullptr, 10)) : 0;
    if (count > 2) {
        HANDLE file = ::CreateFileW(args[2], FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char line[4096] = {};
            const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, line, sizeof(line) - 2, nullptr,
                                                    nullptr);
            if (bytes > 0) {
                line[bytes - 1] = '\n';
                DWORD written = 0;
                ::WriteFile(file, line, static_cast<DWORD>(bytes), &written, nullptr);
            }
            ::CloseHandle(file);
        }
    }
    ::LocalFree(args);
    return exitCode;
}
