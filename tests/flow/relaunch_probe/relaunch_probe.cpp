// Stands for the newer installer in the self-update tests: writes its whole command line (UTF-8)
// to "relaunched.txt" beside itself and ends.
#include <windows.h>

#include <string>

int main() {
    wchar_t self[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 1;
    std::wstring record(self);
    record = record.substr(0, record.find_last_of(L'\\') + 1) + L"relaunched.txt";

    const wchar_t* commandLine = ::GetCommandLineW();
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, nullptr, 0, nullptr, nullptr);
    std::string line(bytes > 0 ? static_cast<size_t>(bytes) : 0u, '\0');
    if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, &line[0], bytes, nullptr, nullptr);
    if (!line.empty()) line.pop_back();  // the NUL

    HANDLE file = ::CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok ? 0 : 3;
}
