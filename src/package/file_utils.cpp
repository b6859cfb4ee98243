/*
 * Small Win32 path helpers: existence tests that tell files from folders by their attributes,
 * folder creation that builds missing parents first, the running executable's path and folder, and
 * joining of two paths within MAX_PATH. On failure the string helpers return an empty or unchanged
 * path instead of an error code.
 */
#include "package/file_utils.h"

#include <windows.h>
#include <shlwapi.h>

namespace orva {

bool FileExists(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool N_CreateFolder(const std::wstring& path) {
    if (path.empty()) return false;
    if (FolderExists(path)) return true;
    // Parents are made first because CreateDirectoryW creates only one level.
    const size_t cut = path.find_last_of(L"\\/");
    if (cut != std::wstring::npos && cut > 0) {
        const std::wstring parent = path.substr(0, cut);
        // A drive root ("C:") exists or cannot be made; only real folders are created.
        if (!(parent.size() == 2 && parent[1] == L':') && !FolderExists(parent)) N_CreateFolder(parent);
    }
    if (::CreateDirectoryW(path.c_str(), nullptr)) return true;
    // A folder that appeared in the meantime still counts as created.
    return ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::wstring GetExePath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the path was truncated, so it is returned empty.
    if (n == 0 || n >= MAX_PATH) return std::wstring();
    return path;
}

std::wstring GetExeFolder() {
    std::wstring path = GetExePath();
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) return std::wstring();
    return path.substr(0, cut);
}

std::wstring PathJoin(const std::wstring& a, const std::wstring& b) {
    wchar_t buffer[MAX_PATH] = {};
    if (a.size() >= MAX_PATH) return a;
    a.copy(buffer, a.size());
    // When PathAppendW fails, the first path is returned as it was.
    if (!::PathAppendW(buffer, b.c_str())) return a;
    return buffer;
}

}  // namespace orva
