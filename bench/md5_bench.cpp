// Hashes one file with the installer's MD5 and prints the digest and the seconds it took,
// measured inside the process so that Wine's start-up does not count.
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/md5.h"
#include "base/text_utils.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: md5_bench FILE\n");
        return 2;
    }
    const std::wstring path = orva::Utf8ToWide(argv[1]);
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    const std::wstring digest = orva::Md5OfFile(path);
    ::QueryPerformanceCounter(&end);
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("%s %.3f\n", orva::WideToUtf8(digest).c_str(), seconds);
    return digest.empty() ? 1 : 0;
}
