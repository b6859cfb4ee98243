// Benchmark program: the least a windowed Windows program does, as a peer for the installer's
// own start and end in bench/demo_install.sh and bench/window_start.sh. It starts COM and the
// common controls, makes one hidden window, measures a text in it and exits. With /show it
// instead shows one window that paints that text and runs its message loop until the window is
// closed (the peer for the time to a painted window). Not a test.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>

namespace {

constexpr wchar_t kText[] = L"Installing Orva";

LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        RECT client;
        ::GetClientRect(window, &client);
        ::DrawTextW(dc, kText, -1, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        ::EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
}

int ShowPaintedWindow(HINSTANCE instance) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = FloorWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"OrvaWindowFloor";
    if (::RegisterClassW(&windowClass) == 0) return 1;
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"Orva", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 600, 400, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    ::CoInitialize(nullptr);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    if (commandLine != nullptr && std::wcscmp(commandLine, L"/show") == 0) {
        const int result = ShowPaintedWindow(instance);
        ::CoUninitialize();
        return result;
    }
    HWND window = ::CreateWindowExW(0, L"STATIC", L"Orva", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    HDC dc = ::GetDC(window);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, kText, 15, &size);
    ::ReleaseDC(window, dc);
    ::DestroyWindow(window);
    ::CoUninitialize();
    return size.cx > 0 ? 0 : 1;
}
