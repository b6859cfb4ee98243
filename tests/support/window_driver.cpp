/*
 * Finds and drives windows by messages. FindWindows walks the top-level windows with EnumWindows,
 * passing a Search through LPARAM so that CollectMatching can apply Matches to each one, and
 * WaitForWindow polls it every 100 ms until a deadline. Text reads and button presses use
 * SendMessageTimeoutW with SMTO_ABORTIFHUNG, so a hung target costs at most the timeout. Tree
 * items of another process are read through memory allocated in that process, because TVM_GETITEMW
 * fills its structure in the tree's own address space.
 */
#include "support/window_driver.h"

#include "base/unique_handle.h"

namespace orva::test {

namespace {

bool Matches(HWND window, const WindowMatch& match) {
    // Each zero, false or empty field of the match accepts any window, so a default WindowMatch
    // matches every top-level window.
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
    // The buffer starts zeroed, so a failed or timed-out send returns empty text, and longer texts
    // are cut to 1023 characters.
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
    // Only children of the Static class count, compared without regard to case. The longest text
    // wins and a tie keeps the first one found.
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
        // When several windows match, the first in EnumWindows order is returned.
        if (!found.empty()) return found.front();
        // The deadline is checked after a search, so even a zero timeout searches once.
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

std::wstring TreeItemText(HWND tree, HTREEITEM item) {
    constexpr int kLongest = 260;
    const UniqueHandle process(
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, WindowProcessId(tree)));
    if (!process) return std::wstring();
    // One allocation holds the TVITEMW followed by room for 260 characters, and pszText points
    // inside it at an address valid in the tree's process.
    const SIZE_T bytes = sizeof(TVITEMW) + kLongest * sizeof(wchar_t);
    auto* remote = static_cast<BYTE*>(::VirtualAllocEx(process.get(), nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
    if (remote == nullptr) return std::wstring();
    TVITEMW request = {};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
    request.cchTextMax = kLongest;
    wchar_t text[kLongest] = {};
    DWORD_PTR answered = 0;
    // The text is read back only if the structure was written and the tree answered non-zero
    // within 5 s. Otherwise the zeroed local buffer gives empty text.
    if (::WriteProcessMemory(process.get(), remote, &request, sizeof(request), nullptr) &&
        ::SendMessageTimeoutW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000,
                              &answered) != 0 &&
        answered != 0) {
        ::ReadProcessMemory(process.get(), remote + sizeof(TVITEMW), text, sizeof(text) - sizeof(wchar_t), nullptr);
    }
    ::VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
    return text;
}

std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent) {
    const auto send = [tree](UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(tree, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result);
        // A failed or timed-out send leaves result at 0, which becomes a null item and ends the
        // walk.
        return reinterpret_cast<HTREEITEM>(result);
    };
    std::vector<HTREEITEM> children;
    HTREEITEM child = nullptr;
    if (parent == nullptr) {
        child = send(TVM_GETNEXTITEM, TVGN_ROOT, 0);
    } else {
        // The parent is expanded first, so a tree that fills in its children on expansion has them
        // before TVGN_CHILD is asked.
        send(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        child = send(TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent));
    }
    for (; child != nullptr; child = send(TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))) {
        children.push_back(child);
    }
    return children;
}

}  // namespace orva::test
