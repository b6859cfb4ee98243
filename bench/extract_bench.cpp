// ExtractZip on one archive into a fresh folder; prints the seconds it took (measured inside the
// process, without Wine's start-up). Usage: extract_bench.exe <archive> <output folder>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "base/file_utils.h"
#include "package/zip_archive.h"

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 3) {
        std::fprintf(stderr, "usage: extract_bench <archive> <output folder>\n");
        return 2;
    }
    orva::DeleteTree(argv[2]);
    orva::N_CreateFolder(argv[2]);
    LARGE_INTEGER frequency = {};
    LARGE_INTEGER start = {};
    LARGE_INTEGER end = {};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    const int result = orva::ExtractZip(argv[1], argv[2], nullptr, nullptr, nullptr);
    ::QueryPerformanceCounter(&end);
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("%d %.3f\n", result, seconds);
    return result == 0 ? 0 : 1;
}
