// Drives real windows of another process by messages: find a window, read its texts,
// press its buttons. Every wait has a time bound.
#pragma once

#include <windows.h>

#include <functional>
#include <commctrl.h>
#include <string>
#include <vector>

namespace orva::test {

struct WindowMatch {
    DWORD processId = 0;         // 0: any process
    std::wstring title;          // empty: any title
    std::wstring className;      // empty: any class
    bool visibleOnly = false;
};

// Polls the top-level windows until one matches; null after the timeout.
HWND WaitForWindow(const WindowMatch& match, DWORD timeoutMs);
std::vector<HWND> FindWindows(const WindowMatch& match);

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
DWORD WindowProcessId(HWND window);

// The text of a message box: its longest static text.
std::wstring MessageBoxText(HWND box);

// Presses the button with the control id (BM_CLICK sent to the button).
bool ClickButton(HWND dialog, int controlId);

// A tree view of any process (the shell's folder browser): an item's text, read through a buffer
// in the tree's process, and the children of an item, which is expanded first (null: the roots).
std::wstring TreeItemText(HWND tree, HTREEITEM item);
std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent);

}  // namespace orva::test
