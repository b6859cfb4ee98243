// orva_fuzz: the parsers' fuzz driver (run under Wine by scripts/fuzz.sh).
//
//   orva_fuzz <target|all> <iterations> <seeds folder> <findings folder> [seed]
//   orva_fuzz replay <target> <file>...
//
// Prints one line per target: its name, the inputs run, the seconds, the rate and the findings.
// Exit code 3 after a crash, 4 after a hang (the input is saved first), 1 when an invariant broke.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "fuzz_driver.h"

using namespace orva;
using namespace orva::fuzz;

int wmain(int argc, wchar_t** argv) {
    if (argc >= 4 && std::wstring(argv[1]) == L"replay") {
        const Target* target = FindTarget(WideToUtf8(argv[2]));
        if (target == nullptr) return 2;
        Scratch scratch(L"replay");
        int failed = 0;
        for (int i = 3; i < argc; ++i) {
            std::string bytes;
            if (!ReadFileBytes(argv[i], bytes)) continue;
            const std::string problem = RunGuarded(*target, bytes, scratch, PathJoin(FuzzTempFolder(), L"orva-fuzz-replay"));
            std::printf("%ls: %s\n", argv[i], problem.empty() ? "ok" : problem.c_str());
            if (!problem.empty()) failed = 1;
        }
        return failed;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: orva_fuzz <target|all> <iterations> <seeds folder> <findings folder> [seed]\n"
                             "       orva_fuzz replay <target> <file>...\n");
        return 2;
    }
    const std::string which = WideToUtf8(argv[1]);
    const uint64_t iterations = _wcstoui64(argv[2], nullptr, 10);
    const std::wstring seeds = argv[3];
    const std::wstring findings = argv[4];
    const uint64_t seed = argc > 5 ? _wcstoui64(argv[5], nullptr, 10) : ::GetTickCount64();
    int result = 0;
    for (const Target& target : Targets()) {
        if (which != "all" && which != target.name) continue;
        Scratch seedScratch(L"seeds");
        const RunStats stats = FuzzTarget(target, LoadSeeds(target, seeds, seedScratch), iterations, seed, findings);
        std::printf("%-12s inputs %llu  seconds %.1f  rate %.0f/s  findings %llu  seed %llu\n", target.name,
                    static_cast<unsigned long long>(stats.inputs), stats.seconds,
                    stats.seconds > 0 ? static_cast<double>(stats.inputs) / stats.seconds : 0.0,
                    static_cast<unsigned long long>(stats.findings), static_cast<unsigned long long>(seed));
        std::fflush(stdout);
        if (stats.findings != 0) result = 1;
    }
    return result;
}
