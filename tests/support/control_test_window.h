// A plain top-level window for the control tests: children are created on it, and it records
// the WM_NOTIFY and WM_COMMAND messages they send. GDI+ runs while it lives.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/png_image.h"

namespace orva::test {

class ControlTestWindow {
public:
    ControlTestWindow(int width, int height);
    ~ControlTestWindow();
    ControlTestWindow(const ControlTestWindow&) = delete;
    ControlTestWindow& operator=(const ControlTestWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    HWND AddChild(const wchar_t* className, const wchar_t* text, DWORD style, int id, RECT box);

    struct Notification {
        UINT message;  // WM_NOTIFY or WM_COMMAND
        int id;
        UINT code;     // NMHDR code or command notification
        HWND from;
    };
    std::vector<Notification> notifications;

    // Draws over the background each time the window is painted (images of a gallery).
    std::function<void(HDC)> paintBackground;

    // Processes what is queued for up to the time.
    static void Pump(DWORD milliseconds);

    // The background brush the window answers WM_CTLCOLORSTATIC with.
    static constexpr COLORREF kBackground = 0xFAFAFA;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    GdiplusSession gdiplus_;
    HWND hwnd_ = nullptr;
    HBRUSH background_ = nullptr;
};

}  // namespace orva::test
