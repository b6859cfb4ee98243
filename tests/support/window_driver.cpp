#include "support/window_driver.h"

namespace orva::test {

namespace {

bool Matches(HWND window, const WindowMatch& match) {
    if (match.processId != 0 && WindowProcessId(window) != match.processId) return false;
    if (match.visibleOnly && !::IsWindowVisible(window)) return false;
    if (!match.title.empty() && WindowText(window) != match.title) return false;
    if (!match.className.empty() && ClassName(window) != match.className) return false;
    return true;
}

}  // namespace

std::wstring WindowText(HWND window) {
    wchar_t text[1024] = {};
    // WM_GETTEXT works across processes, where GetWindowText would not read child controls.
    ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

DWORD WindowProcessId(HWND window) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    return processId;
}

namespace {

struct Search {
    const WindowMatch* match;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectMatching(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    if (Matches(window, *search->match)) search->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK KeepLongestStatic(HWND child, LPARAM param) {
    auto* longest = reinterpret_cast<std::wstring*>(param);
    if (_wcsicmp(ClassName(child).c_str(), L"Static") == 0) {
        std::wstring text = WindowText(child);
        if (text.size() > longest->size()) *longest = text;
    }
    return TRUE;
}

}  // namespace

std::vector<HWND> FindWindows(const WindowMatch& match) {
    Search search{&match, {}};
    ::EnumWindows(CollectMatching, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(const WindowMatch& match, DWORD timeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        const std::vector<HWND> found = FindWindows(match);
        if (!found.empty()) return found.front();
        if (::GetTickCount64() >= deadline) return nullptr;
        ::Sleep(100);
    }
}

std::wstring MessageBoxText(HWND box) {
    std::wstring longest;
    ::EnumChildWindows(box, KeepLongestStatic, reinterpret_cast<LPARAM>(&longest));
    return longest;
}

bool ClickButton(HWND dialog, int controlId) {
    HWND button = ::GetDlgItem(dialog, controlId);
    if (button == nullptr) return false;
    ::SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    return true;
}

}  // namespace orva::test
