/*
 * Decides whether a link target may be opened and then opens it. Only web addresses and registered
 * pages of the installer pass. Two pieces of state are shared: the set of registered own pages and
 * the starter function pointer. Both are function-local statics and are filled by RegisterOwnPage
 * and SetUnelevatedStarter before OpenLink reads them. A web address is first handed to the
 * starter as a browser command line. When there is no starter, when the starter fails, or when the
 * target is an own page, the shell opens it with the given owner window.
 */
#include "ui/link_opener.h"

#include <shellapi.h>

#include <set>

#include "base/installer_log.h"

namespace orva {

namespace {

// Created on first use. Lookups are exact, so a target that differs only in case or in a trailing
// character is not found.
std::set<std::wstring>& OwnPages() {
    static std::set<std::wstring> pages;
    return pages;
}

// Stays null until SetUnelevatedStarter runs. A null starter makes OpenLink go straight to the
// shell.
UnelevatedStarter& Starter() {
    static UnelevatedStarter starter = nullptr;
    return starter;
}

// Compares only the prefix's length, ordinally and ignoring case, so the result does not depend on
// the locale. A text shorter than the prefix fails before the call is made.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    const size_t length = wcslen(prefix);
    return text.size() >= length && ::CompareStringOrdinal(text.c_str(), static_cast<int>(length), prefix,
                                                           static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

// ShellExecuteW reports success as a value above 32. Values of 32 or less are error codes, so they
// become false here.
bool ShellOpen(HWND owner, const std::wstring& target) {
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(owner, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

}  // namespace

void RegisterOwnPage(const std::wstring& target) {
    if (!target.empty()) OwnPages().insert(target);
}

bool IsWebAddress(const std::wstring& target) {
    size_t hostStart = 0;
    if (StartsWithNoCase(target, L"https://")) {
        hostStart = 8;
    } else if (StartsWithNoCase(target, L"http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (target.size() <= hostStart || target[hostStart] == L'/') return false;
    // The whole text is checked, scheme included. Control characters and space (<= L' '), DEL and
    // anything non-ASCII (>= 0x7F), and the listed punctuation all fail. This lets
    // BrowserCommandLine append the address unquoted.
    for (const wchar_t c : target) {
        if (c <= L' ' || c >= 0x7F || c == L'"' || c == L'<' || c == L'>' || c == L'\\' || c == L'`') return false;
    }
    return true;
}

bool IsOpenableLink(const std::wstring& target) {
    return IsWebAddress(target) || OwnPages().count(target) != 0;
}

void SetUnelevatedStarter(UnelevatedStarter starter) { Starter() = starter; }

// Short-circuits, so the starter is called only when one is set.
bool StartAsDesktopUser(const std::wstring& commandLine) {
    return Starter() != nullptr && Starter()(commandLine);
}

std::wstring BrowserCommandLine(const std::wstring& address) {
    wchar_t system[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    // The fixed folder is used when GetSystemDirectoryW fails (0) or when the path does not fit
    // the buffer (length >= MAX_PATH).
    std::wstring folder = length > 0 && length < MAX_PATH ? std::wstring(system, length) : L"C:\\Windows\\System32";
    // url.dll hands the address to the shell's handler of its scheme: the user's browser.
    return L"\"" + folder + L"\\rundll32.exe\" url.dll,FileProtocolHandler " + address;
}

bool OpenLink(HWND owner, const std::wstring& target) {
    if (!IsOpenableLink(target)) {
        LogError(L"Link not opened, it is neither a web address nor a page of the installer: %s", target.c_str());
        return false;
    }
    // IsWebAddress is checked again because IsOpenableLink also passes own pages. Those pages skip
    // the starter and go straight to the shell.
    if (IsWebAddress(target) && Starter() != nullptr && Starter()(BrowserCommandLine(target))) return true;
    if (ShellOpen(owner, target)) return true;
    LogError(L"Failed to open the link: %s", target.c_str());
    return false;
}

}  // namespace orva
