// Benchmark program: the plainest use of WinINet, for comparison with the transfer engine in the
// same run: InternetOpenUrlW, then InternetReadFile into a 1 MiB buffer and WriteFile until the
// end. Prints
//   wininet <seconds from InternetOpenUrlW to the last write> <bytes> <peak working set bytes> <status>
// Run by bench/download.sh and bench/download_step.sh; not a test.
//   wininet_loop_bench [md5] (<url> <file>)...   (the pairs are fetched one after the other; with
//   "md5" each buffer is also hashed right after its write, on the same thread, and a sixth
//   column gives the seconds spent hashing)
#include <windows.h>
#include <shellapi.h>
#include <wininet.h>
#define PSAPI_VERSION 2
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/md5.h"

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    const bool hash = argc > 1 && std::wstring(argv[1]) == L"md5";
    const int first = hash ? 2 : 1;
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        std::fprintf(stderr, "usage: wininet_loop_bench [md5] (<url> <file>)...\n");
        return 2;
    }
    orva::CMd5 md5;
    long long hashTicks = 0;
    std::vector<char> buffer(1u << 20);
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    HINTERNET session = ::InternetOpenW(L"VALHTTP", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    long long total = 0;
    DWORD status = 0;
    for (int i = first; i + 1 < argc; i += 2) {
        md5.Start();
        HINTERNET url = ::InternetOpenUrlW(session, argv[i], nullptr, 0,
                                           INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
        HANDLE file = ::CreateFileW(argv[i + 1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (url == nullptr || file == INVALID_HANDLE_VALUE) return 1;
        DWORD size = sizeof(status);
        ::HttpQueryInfoW(url, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
        DWORD read = 0;
        while (::InternetReadFile(url, buffer.data(), static_cast<DWORD>(buffer.size()), &read) && read != 0) {
            DWORD written = 0;
            ::WriteFile(file, buffer.data(), read, &written, nullptr);
            total += written;
            if (hash) {
                LARGE_INTEGER begin, done;
                ::QueryPerformanceCounter(&begin);
                md5.Add(buffer.data(), written);
                ::QueryPerformanceCounter(&done);
                hashTicks += done.QuadPart - begin.QuadPart;
            }
        }
        ::CloseHandle(file);
        ::InternetCloseHandle(url);
    }
    ::InternetCloseHandle(session);
    ::QueryPerformanceCounter(&end);

    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("wininet %.3f %lld %lu %lu %.3f\n", seconds, total, static_cast<unsigned long>(memory.PeakWorkingSetSize),
                static_cast<unsigned long>(status),
                static_cast<double>(hashTicks) / static_cast<double>(frequency.QuadPart));
    return status == 200 ? 0 : 1;
}
