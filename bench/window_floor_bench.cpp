// Benchmark program: the least a windowed Windows program does, as a peer for the installer's
// own start and end in bench/demo_install.sh. It starts COM and the common controls, makes one
// hidden window, measures a text in it and exits. Not a test.
#include <windows.h>
#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    ::CoInitialize(nullptr);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    HWND window = ::CreateWindowExW(0, L"STATIC", L"Orva", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    HDC dc = ::GetDC(window);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc, L"Installing Orva", 15, &size);
    ::ReleaseDC(window, dc);
    ::DestroyWindow(window);
    ::CoUninitialize();
    return size.cx > 0 ? 0 : 1;
}
