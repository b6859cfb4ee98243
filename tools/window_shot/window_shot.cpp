// window_shot OUTPUT.png EXE [ARGUMENTS...]
//
// Starts EXE, waits (at most 30 s) for its first visible top-level window, lets it paint,
// saves what the screen shows of that window as a PNG file and ends the program. Used by
// scripts/screenshots.sh on its Xvfb display; never shipped.
#include <windows.h>
#include <gdiplus.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !::IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

HWND WaitForWindow(DWORD processId) {
    for (int tries = 0; tries < 300; ++tries) {
        Search search{processId, nullptr};
        ::EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        ::Sleep(100);
    }
    return nullptr;
}

// Copies the window's area of the screen into a bitmap and saves it as PNG.
bool SaveWindowPng(HWND window, const std::wstring& path) {
    RECT area = {};
    ::GetWindowRect(window, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);

    // The PNG encoder of GDI+.
    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    bool saved = false;
    {
        Gdiplus::Bitmap image(bitmap, nullptr);
        saved = image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    ::DeleteObject(bitmap);
    return saved;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: window_shot OUTPUT.png EXE [ARGUMENTS...]\n");
        return 2;
    }
    std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
    for (int i = 3; i < argc; ++i) commandLine += L" " + std::wstring(argv[i]);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process)) {
        std::fwprintf(stderr, L"window_shot: cannot start %ls (error %lu)\n", argv[2], ::GetLastError());
        return 1;
    }
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    int result = 1;
    if (HWND window = WaitForWindow(process.dwProcessId)) {
        ::SetForegroundWindow(window);
        ::Sleep(1500);
        if (SaveWindowPng(window, argv[1])) {
            result = 0;
        } else {
            std::fwprintf(stderr, L"window_shot: cannot write %ls\n", argv[1]);
        }
    } else {
        std::fwprintf(stderr, L"window_shot: no window appeared\n");
    }
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    Gdiplus::GdiplusShutdown(token);
    return result;
}
