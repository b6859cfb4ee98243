// "Orva Photo Tags" of the demo suite: a program that keeps running until it is asked to close,
// so that the installer's running-applications dialog has something to close. It records its
// start and each close request (a line "close requested") in its launch record. With
// "/ignoreclose" it records the request and goes on running; it ends by itself after two minutes
// in any case.
#include <windows.h>

#include <cwchar>

#include "launch_record.h"

namespace {

constexpr UINT_PTR kLifetimeTimer = 1;
constexpr UINT kLifetimeMs = 120000;
bool ignoreClose = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            orva::demo::RecordLine(L"close requested");
            if (!ignoreClose) ::DestroyWindow(window);
            return 0;
        case WM_TIMER:
            ::DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    ignoreClose = std::wcsstr(commandLine, L"/ignoreclose") != nullptr;
    orva::demo::RecordLaunch();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"OrvaPhotoTagsWindow";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"Orva Photo Tags", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                    100, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    ::SetTimer(window, kLifetimeTimer, kLifetimeMs, nullptr);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
