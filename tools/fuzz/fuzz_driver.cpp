/*
 * Runs fuzz targets in this process and turns a broken invariant, a crash, an uncaught exception
 * or a hang into a saved input file. RunGuarded stores the target, the input and the findings
 * folder in one global record. The crash filter, the terminate handler and the hang watcher thread
 * all read that record, so each can save the input that was running. FuzzTarget draws inputs from
 * the seeds through the Mutator and calls RunGuarded for each. The guards are installed on the
 * first run and stay for the life of the process.
 */
#include "fuzz_driver.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <exception>

#include "base/file_utils.h"
#include "base/text_utils.h"
#include "mutator.h"

namespace orva::fuzz {

namespace {

// What the guards need to know about the input that runs now.
struct Current {
    // Both pointers point at the caller's objects and are valid only while RunGuarded runs.
    const Target* target = nullptr;
    const std::string* input = nullptr;
    std::wstring findingsFolder;
    // Written by the running thread and polled by the watcher thread, so it is atomic.
    std::atomic<uint64_t> startedMs{0};  // 0: no input runs
    // Set by the first save, which keeps the crash, terminate and hang paths from writing twice.
    std::atomic<bool> saving{false};
};
Current g_current;

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Saves the running input as "<findings>\<target>\<kind>-<hash>.bin" (once per process).
void SaveCurrent(const char* kind) {
    if (g_current.target == nullptr || g_current.input == nullptr || g_current.saving.exchange(true)) return;
    wchar_t name[96];
    // The name is the kind followed by the hash as 16 hex digits. The same input gives the same
    // name, and CREATE_ALWAYS then overwrites the earlier file.
    _snwprintf(name, 95, L"%hs-%016llx.bin", kind, static_cast<unsigned long long>(Fnv1a(*g_current.input)));
    name[95] = L'\0';
    const std::wstring folder = PathJoin(g_current.findingsFolder, Utf8ToWide(g_current.target->name));
    // The findings folder is created first, then the per-target folder inside it.
    N_CreateFolder(g_current.findingsFolder);
    N_CreateFolder(folder);
    const std::wstring path = PathJoin(folder, name);
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(file, g_current.input->data(), static_cast<DWORD>(g_current.input->size()), &written, nullptr);
        ::CloseHandle(file);
    }
    // The path is printed even when the file could not be created.
    std::fprintf(stderr, "fuzz: %s %s saved as %ls\n", g_current.target->name, kind, path.c_str());
    std::fflush(stderr);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
    std::fprintf(stderr, "fuzz: exception 0x%08lx\n", info != nullptr && info->ExceptionRecord != nullptr
                                                        ? info->ExceptionRecord->ExceptionCode
                                                        : 0ul);
    // The exit codes tell a crash (3) apart from a hang (4).
    SaveCurrent("crash");
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Runs when a C++ exception leaves the target uncaught.
void OnTerminate() {
    SaveCurrent("exception");
    ::TerminateProcess(::GetCurrentProcess(), 3);
}

DWORD WINAPI WatchHangs(void*) {
    for (;;) {
        ::Sleep(200);
        const uint64_t started = g_current.startedMs.load();
        if (started == 0 || g_current.target == nullptr) continue;
        // The watcher polls every 200 ms, so with a 5000 ms limit a hang is caught between about
        // 5000 and 5200 ms after the start.
        if (::GetTickCount64() - started > g_current.target->timeLimitMs) {
            SaveCurrent("hang");
            ::TerminateProcess(::GetCurrentProcess(), 4);
        }
    }
}

void InstallGuards() {
    // RunGuarded calls this for every input, but the handlers and the thread are set up only once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    ::SetUnhandledExceptionFilter(&OnCrash);
    std::set_terminate(&OnTerminate);
    const HANDLE watcher = ::CreateThread(nullptr, 0, &WatchHangs, nullptr, 0, nullptr);
    // Closing the handle does not stop the thread. It keeps polling until the process ends.
    if (watcher != nullptr) ::CloseHandle(watcher);
}

}  // namespace

std::vector<std::pair<std::wstring, std::string>> ReadFolderFiles(const std::wstring& folder) {
    std::vector<std::pair<std::wstring, std::string>> files;
    WIN32_FIND_DATAW data;
    const HANDLE search = ::FindFirstFileW(PathJoin(folder, L"*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string bytes;
        // Files that cannot be read are skipped.
        if (ReadFileBytes(PathJoin(folder, data.cFileName), bytes)) files.emplace_back(data.cFileName, bytes);
    } while (::FindNextFileW(search, &data));
    ::FindClose(search);
    return files;
}

std::vector<std::string> LoadSeeds(const Target& target, const std::wstring& seedsFolder, const Scratch& scratch) {
    std::vector<std::string> seeds;
    // The seed files live in a subfolder named after the target.
    for (auto& file : ReadFolderFiles(PathJoin(seedsFolder, Utf8ToWide(target.name)))) seeds.push_back(file.second);
    if (target.madeSeeds != nullptr) {
        for (std::string& seed : target.madeSeeds(scratch)) seeds.push_back(std::move(seed));
    }
    // An empty seed list is given one empty input, because FuzzTarget always picks from seeds.
    if (seeds.empty()) seeds.emplace_back();
    return seeds;
}

std::string RunGuarded(const Target& target, const std::string& input, const Scratch& scratch,
                       const std::wstring& findingsFolder) {
    InstallGuards();
    g_current.target = &target;
    g_current.input = &input;
    g_current.findingsFolder = findingsFolder;
    // A nonzero start time marks a running input. It is stored after target and input, so the
    // watcher never sees a start time without them.
    g_current.startedMs = ::GetTickCount64();
    std::string problem = target.run(input, scratch);
    // The clock is cleared before the finding is saved and printed, so that work does not count
    // against the time limit.
    g_current.startedMs = 0;
    if (!problem.empty()) {
        SaveCurrent("invariant");
        // Saving stays enabled, so later invariant findings, and a later crash or hang, are saved
        // as well.
        g_current.saving = false;  // further findings of this run are saved too
        std::fprintf(stderr, "fuzz: %s: %s\n", target.name, problem.c_str());
    }
    // With no input stored, a crash outside a run saves nothing.
    g_current.input = nullptr;
    return problem;
}

RunStats FuzzTarget(const Target& target, const std::vector<std::string>& seeds, uint64_t iterations, uint64_t seed,
                    const std::wstring& findingsFolder) {
    Scratch scratch(Utf8ToWide(target.name));
    Mutator mutator(seed, target.tokens);
    RunStats stats;
    const uint64_t start = ::GetTickCount64();
    for (uint64_t i = 0; i < iterations; ++i) {
        // Two seeds are drawn on their own and may be the same one.
        const std::string& base = seeds[mutator.Below(seeds.size())];
        const std::string& other = seeds[mutator.Below(seeds.size())];
        const std::string input = mutator.Mutate(base, other);
        if (!RunGuarded(target, input, scratch, findingsFolder).empty()) ++stats.findings;
        ++stats.inputs;
    }
    // The time includes every run, saves included.
    stats.seconds = static_cast<double>(::GetTickCount64() - start) / 1000.0;
    return stats;
}

}  // namespace orva::fuzz
