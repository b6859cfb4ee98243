// Benchmark program: the time from a program's process start to its first window shown and
// painted, for a peer program and the installer (and another build of it, when given) side by
// side, round after round. It starts each
// program, waits until its thread is idle and then until a visible top-level window of the
// process and all its visible child windows have nothing left to paint; for the installer also
// until the licence view (class RICHEDIT50W) holds its text. The program is then ended. Prints
//   <name> <round> <seconds>
// for every round, and per program the best and the median with their ratios to the peer's. Run
// by bench/window_start.sh; not a test.
//   window_start_bench <rounds> <peer command line> <installer command line> [<other installer>]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr DWORD kBoundMs = 60000;

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct WindowSearch {
    DWORD process = 0;
    std::vector<HWND> shown;
};

BOOL CALLBACK FindShownWindows(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == search->process && ::IsWindowVisible(window)) search->shown.push_back(window);
    return TRUE;
}

struct ChildCheck {
    bool pending = false;   // a visible child still has something to paint
    bool needsText = false;
    bool textShown = false;
};

BOOL CALLBACK CheckChild(HWND child, LPARAM param) {
    auto* check = reinterpret_cast<ChildCheck*>(param);
    if (!::IsWindowVisible(child)) return TRUE;
    if (::GetUpdateRect(child, nullptr, FALSE)) {
        check->pending = true;
        return FALSE;
    }
    if (check->needsText) {
        wchar_t name[32] = {};
        ::GetClassNameW(child, name, 32);
        DWORD_PTR length = 0;
        if (lstrcmpiW(name, L"RICHEDIT50W") == 0 &&
            ::SendMessageTimeoutW(child, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 1000, &length) != 0 && length > 0) {
            check->textShown = true;
        }
    }
    return TRUE;
}

// A shown top-level window of the process that, with all its visible children, has nothing left
// to paint (and, when asked, holds a licence view with text).
bool Painted(DWORD process, bool needsText) {
    WindowSearch search;
    search.process = process;
    ::EnumWindows(FindShownWindows, reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.shown) {
        if (::GetUpdateRect(window, nullptr, FALSE)) continue;
        ChildCheck check;
        check.needsText = needsText;
        ::EnumChildWindows(window, CheckChild, reinterpret_cast<LPARAM>(&check));
        if (!check.pending && (!needsText || check.textShown)) return true;
    }
    return false;
}

// Seconds from CreateProcess to the painted window; negative when the program ended first or
// took longer than the bound.
double TimeToPaintedWindow(const std::wstring& commandLine, bool needsText) {
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    LARGE_INTEGER start, now;
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "window start bench: cannot start %ls (error %lu)\n", commandLine.c_str(),
                     ::GetLastError());
        return -1.0;
    }
    double seconds = -1.0;
    ::WaitForInputIdle(info.hProcess, kBoundMs);
    for (;;) {
        if (Painted(info.dwProcessId, needsText)) {
            ::QueryPerformanceCounter(&now);
            seconds = Seconds(start, now);
            break;
        }
        ::QueryPerformanceCounter(&now);
        if (::WaitForSingleObject(info.hProcess, 2) == WAIT_OBJECT_0 || Seconds(start, now) * 1000 > kBoundMs) break;
    }
    ::TerminateProcess(info.hProcess, 0);
    ::WaitForSingleObject(info.hProcess, 10000);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: window_start_bench <rounds> <peer command line> <installer command line> "
                     "[<other installer command line>]\n");
        return 2;
    }
    const int rounds = std::max(1, _wtoi(argv[1]));
    struct Program {
        const char* name;
        std::wstring commandLine;
        bool needsText;
        std::vector<double> times;
    };
    std::vector<Program> programs = {{"peer", argv[2], false, {}}, {"installer", argv[3], true, {}}};
    if (argc == 5) programs.push_back({"other", argv[4], true, {}});
    // One unmeasured start each: the first start of a program pays for reading it from disk.
    for (Program& program : programs) {
        if (TimeToPaintedWindow(program.commandLine, program.needsText) < 0) return 1;
    }
    for (int round = 1; round <= rounds; ++round) {
        for (Program& program : programs) {
            const double seconds = TimeToPaintedWindow(program.commandLine, program.needsText);
            if (seconds < 0) return 1;
            program.times.push_back(seconds);
            std::printf("%s %d %.3f\n", program.name, round, seconds);
            std::fflush(stdout);
        }
    }
    const double peerBest = *std::min_element(programs[0].times.begin(), programs[0].times.end());
    const double peerMedian = Median(programs[0].times);
    for (const Program& program : programs) {
        const double best = *std::min_element(program.times.begin(), program.times.end());
        const double median = Median(program.times);
        std::printf("%-9s best %.3f s (%.2f x peer)  median %.3f s (%.2f x peer)\n", program.name, best,
                    best / peerBest, median, median / peerMedian);
    }
    return 0;
}
