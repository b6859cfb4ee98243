// Benchmark program: the same download with libcurl's easy interface straight into a file, in
// the same Windows environment (Wine) as the transfer engine, and prints
//   curl <seconds> <bytes> <peak working set bytes> <status>
// Run by bench/download.sh; not a test.
#include <winsock2.h>  // before windows.h, as libcurl's headers need it
#include <windows.h>
#include <shellapi.h>
#define PSAPI_VERSION 2
#include <psapi.h>

#include <curl/curl.h>

#include <cstdio>
#include <string>

namespace {

size_t Write(char* data, size_t size, size_t count, void* file) {
    DWORD written = 0;
    ::WriteFile(static_cast<HANDLE>(file), data, static_cast<DWORD>(size * count), &written, nullptr);
    return written;
}

}  // namespace

int main() {
    // Wide arguments without a wide entry point (the bench programs are built without -municode).
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argc != 3) {
        std::fprintf(stderr, "usage: download_curl_bench <url> <file>\n");
        return 2;
    }
    char url[2048];
    ::WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, url, sizeof(url), nullptr, nullptr);
    HANDLE file = ::CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 600L);

    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    const CURLcode result = curl_easy_perform(easy);
    ::QueryPerformanceCounter(&end);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t bytes = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
    curl_easy_cleanup(easy);
    ::CloseHandle(file);

    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof(memory);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("curl %.3f %lld %lu %ld\n", seconds, static_cast<long long>(bytes),
                static_cast<unsigned long>(memory.PeakWorkingSetSize), status);
    return result == CURLE_OK && status == 200 ? 0 : 1;
}
