#include "package/archive_entry_path.h"

#include <windows.h>

namespace orva {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsParentComponent(const std::wstring& component) {
    int dots = 0;
    for (wchar_t c : component) {
        if (c == L'.') {
            ++dots;
        } else if (c != L' ') {
            return false;
        }
    }
    return dots >= 2;
}

// NUL and control characters: a Win32 call would stop at a NUL and see another path than the
// one checked. Private-use characters and the replacement character: how the 7-Zip library and
// the zip reader spell name bytes that are not valid UTF-8; the two would write different names.
bool HasUnsafeNameCharacter(const std::wstring& path) {
    for (wchar_t c : path) {
        if (c < 0x20 || c == 0x7F || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD) return true;
    }
    return false;
}

}  // namespace

std::wstring DecodeZipEntryName(const char* name, size_t length) {
    if (name == nullptr || length == 0) return std::wstring();
    std::wstring path;
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, name, static_cast<int>(length), nullptr, 0);
    if (count > 0) {
        path.resize(static_cast<size_t>(count));
        ::MultiByteToWideChar(CP_UTF8, 0, name, static_cast<int>(length), &path[0], count);
    }
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

bool IsFolderEntryPath(const std::wstring& path) { return !path.empty() && path.back() == L'\\'; }

std::wstring TopLevelFolderOf(const std::wstring& path) {
    const size_t cut = path.find(L'\\');
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

std::wstring RenameTopFolder(const std::wstring& path, const std::wstring& rename) {
    if (rename.empty()) return path;
    const size_t cut = path.find(L'\\');
    if (cut == std::wstring::npos) return path;
    return rename + path.substr(cut);
}

bool IsContainedEntryPath(const std::wstring& path) {
    if (path.empty() || HasUnsafeNameCharacter(path)) return false;
    if (IsSeparator(path.front())) return false;
    if (path.find(L':') != std::wstring::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (IsParentComponent(path.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace orva
