/*
 * File system helpers for the installer: existence tests, folder creation and deletion, path
 * joining and normalising, searches, and whole-file reads and writes. Most calls pass their path
 * through ExtendedLengthPath, so paths of 248 characters or more reach the API with the "\\?\"
 * prefix. PathJoin runs each joined path through Canonical, so "." and ".." are resolved before
 * use. Deletion works in layers: DeleteFileForce clears the attributes of one entry, DeleteTree
 * walks a folder without following links, and RemoveFolder adds the shell, the command processor
 * and timed retries for whatever is left.
 */
#include "base/file_utils.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "base/text_utils.h"

namespace orva {

namespace {

bool IsDotEntry(const wchar_t* name) {
    // True only for the "." and ".." entries that a folder listing reports; each walk here skips
    // them.
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

void StartHidden(const std::wstring& commandLine) {
    // CreateProcessW needs a writable, terminated command line, so the text is copied into a
    // vector.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info = {};
    if (::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                         &startup, &info)) {
        ProcessHandles handles;
        handles.Adopt(info);
    }
}

// An extended-length path holds at most 32,767 characters, its "\\?\UNC\" prefix included.
constexpr size_t kLongestPath = 32767 - 8;
// CreateDirectoryW takes 248 characters at most without the extended-length prefix.
constexpr size_t kShortestExtended = MAX_PATH - 12;

bool HasDrive(const std::wstring& path) { return path.size() >= 2 && path[1] == L':'; }
bool IsUncPath(const std::wstring& path) { return path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\'; }

// The leading part that ".." never climbs above: "X:\", "X:", "\\server", "\" or nothing.
size_t RootLength(const std::wstring& path) {
    // Examples: "\\srv\share\x" gives 5 (just "\\srv"), "C:\x" gives 3, "C:x" gives 2, "\x" gives
    // 1 and "x" gives 0.
    if (IsUncPath(path)) {
        const size_t end = path.find(L'\\', 2);
        return end == std::wstring::npos ? path.size() : end;
    }
    if (HasDrive(path)) return path.size() > 2 && path[2] == L'\\' ? 3 : 2;
    return !path.empty() && path[0] == L'\\' ? 1 : 0;
}

// Resolves "." and ".." components the way PathCanonicalizeW does for ordinary paths; ".." never
// climbs above the root. Empty when nothing is left of a relative path.
std::wstring Canonical(const std::wstring& path) {
    // Example: "C:\a\.\b\..\c" has the root "C:\" and the parts a and c, giving "C:\a\c"; "..\x"
    // keeps only "x", and "C:" becomes "C:\". A trailing or doubled backslash leaves an empty
    // part, so "C:\a\" keeps its final backslash.
    const size_t root = RootLength(path);
    std::wstring rest = path.substr(root);
    if (!rest.empty() && rest[0] == L'\\') rest.erase(0, 1);
    std::vector<std::wstring> parts;
    for (size_t start = 0; !rest.empty() && start <= rest.size();) {
        size_t end = rest.find(L'\\', start);
        if (end == std::wstring::npos) end = rest.size();
        std::wstring part = rest.substr(start, end - start);
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (part != L".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::wstring result = path.substr(0, root);
    for (size_t i = 0; i < parts.size(); ++i) {
        // A separator goes between parts, and also after a root that does not end in one, such as
        // "C:" or "\\srv".
        if (i > 0 || (root > 0 && result.back() != L'\\')) result += L'\\';
        result += parts[i];
    }
    if (result.size() == 2 && HasDrive(result)) result += L'\\';
    return result;
}

uint64_t FileTimeSeconds(const FILETIME& time) {
    // FILETIME counts 100-nanosecond steps, so dividing by 10,000,000 gives whole seconds.
    return ((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000000ULL;
}

}  // namespace

bool FileExists(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(ExtendedLengthPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(ExtendedLengthPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool N_CreateFolder(const std::wstring& path) {
    if (path.empty()) return false;
    if (FolderExists(path)) return true;
    // The missing folders from this one up to the first that exists, made from the top down.
    std::vector<std::wstring> missing{path};
    // Example: for "C:\a\b\c" with only "C:\a" present, missing becomes "C:\a\b\c" and then
    // "C:\a\b", and the folders are made as "C:\a\b" and then "C:\a\b\c". A path with no separator
    // left, or with only a leading one, ends the climb.
    for (;;) {
        const size_t cut = missing.back().find_last_of(L"\\/");
        if (cut == std::wstring::npos || cut == 0) break;
        std::wstring parent = missing.back().substr(0, cut);
        // A drive root ("C:") exists or cannot be made; only real folders are created.
        if ((parent.size() == 2 && parent[1] == L':') || FolderExists(parent)) break;
        missing.push_back(std::move(parent));
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (::CreateDirectoryW(ExtendedLengthPath(*folder).c_str(), nullptr)) continue;
        // Made meanwhile by someone else; a file of that name is no folder.
        if (::GetLastError() != ERROR_ALREADY_EXISTS || !FolderExists(*folder)) break;
    }
    // The answer comes from the final state, so a failed middle step shows up as false here.
    return FolderExists(path);
}

bool DeleteFileForce(const std::wstring& path) {
    if (path.empty()) return false;
    const std::wstring target = ExtendedLengthPath(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    // Attributes are cleared first because a read-only entry cannot be deleted; when that call
    // fails, for instance because the path is gone, nothing is deleted.
    if (!::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL)) return false;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return ::RemoveDirectoryW(target.c_str()) != FALSE;
    }
    return ::DeleteFileW(target.c_str()) != FALSE;
}

DWORD DeleteTree(const std::wstring& path) {
    // The return value is 1 in every case but one: when the top folder itself cannot be listed,
    // GetLastError's code is returned.
    if (path.empty()) return 1;
    const DWORD attributes = ::GetFileAttributesW(ExtendedLengthPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return 1;
    // A file, or a link to a folder, is removed as a single entry, so the walk never enters a
    // link's target.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        DeleteFileForce(path);
        return 1;
    }
    // Folders in the order they were found, each after its parent: removed from the back.
    std::vector<std::wstring> folders;
    std::vector<std::wstring> pending{path};
    // pending works as a stack, so the walk goes depth first; a subfolder that cannot be listed is
    // skipped, and its later removal succeeds only if it is empty.
    while (!pending.empty()) {
        const std::wstring folder = std::move(pending.back());
        pending.pop_back();
        folders.push_back(folder);
        WIN32_FIND_DATAW found = {};
        UniqueFind search(::FindFirstFileW(ExtendedLengthPath(PathJoin(folder, L"*")).c_str(), &found));
        if (!search) {
            if (folder == path) return ::GetLastError();
            continue;
        }
        do {
            if (IsDotEntry(found.cFileName)) continue;
            const std::wstring entry = PathJoin(folder, found.cFileName);
            // PathJoin returns an empty path for a result longer than kLongestPath, and such
            // entries are left in place.
            if (entry.empty()) continue;
            const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link) {
                pending.push_back(entry);
            } else {
                DeleteFileForce(entry);  // a file, or a link itself
            }
        } while (::FindNextFileW(search.get(), &found));
    }
    // The reverse order removes each subfolder before the folder that holds it.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) DeleteFileForce(*folder);
    return 1;
}

void RemoveFolder(const std::wstring& path) {
    // Only a full path: a relative one would name something below whatever the current folder is.
    if (path.size() < 3 || !((HasDrive(path) && path[2] == L'\\') || IsUncPath(path))) return;
    // The tree walk first: it takes paths of any length and never follows a link. The shell and
    // the command processor only get what it left, and only a path they can take whole.
    DeleteTree(path);
    if (!PathExists(path)) return;
    if (path.size() < MAX_PATH) {
        std::wstring list = path;
        list.push_back(L'\0');  // the shell wants a double-zero-terminated list
        SHFILEOPSTRUCTW operation = {};
        operation.wFunc = FO_DELETE;
        operation.pFrom = list.c_str();
        operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
        ::SHFileOperationW(&operation);
        if (!PathExists(path)) return;
        // rmdir is started hidden and is not waited for; the retry loop below gives it and the
        // tree walk time to finish.
        StartHidden(L"Cmd.exe /C rmdir /s/q \"" + path + L"\"");
    }

    // Up to eleven more walks with 300 ms pauses between them, about three seconds at most, stop
    // as soon as the path is gone.
    for (int attempt = 0; attempt < 11 && PathExists(path); ++attempt) {
        if (attempt > 0) ::Sleep(300);
        DeleteTree(path);
    }
}

uint64_t GetFileSize64(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // 0 is returned both for an empty file and for one whose attributes cannot be read.
    if (!::GetFileAttributesExW(ExtendedLengthPath(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring GetExePath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut short, so an empty path is returned instead of
    // the cut one.
    if (n == 0 || n >= MAX_PATH) return std::wstring();
    return path;
}

std::wstring GetExeFolder() {
    std::wstring path = GetExePath();
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) return std::wstring();
    return path.substr(0, cut);
}

bool IsPlainPathBelow(const std::wstring& path, std::wstring folder) {
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    // Example with folder "C:\P\": "C:\P\a\b" passes, while "C:\Px\a", "C:\P\..\x", "C:\P\a\\b"
    // and "C:\P\a\" fail, the last two for an empty component. Components made only of dots and
    // spaces, or holding "/", are refused.
    if (folder.empty() || path.size() <= folder.size() + 1 || !StartsWithNoCase(path, folder + L"\\")) return false;
    size_t start = folder.size() + 1;
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring component = path.substr(start, end - start);
        if (component.empty() || component.find_first_not_of(L". ") == std::wstring::npos ||
            component.find(L'/') != std::wstring::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::wstring PathJoin(const std::wstring& a, const std::wstring& b) {
    std::wstring more = b;
    // Leading backslashes of b are dropped unless b is a UNC path, so "\y" joins under a instead
    // of naming a root.
    if (!IsUncPath(more)) more.erase(0, std::min(more.size(), more.find_first_not_of(L'\\')));
    std::wstring joined;
    if (more.empty()) {
        joined = a;
    } else if (a.empty() || IsUncPath(more) || HasDrive(more)) {
        joined = more;
    } else {
        joined = a;
        if (joined.back() != L'\\') joined += L'\\';
        joined += more;
    }
    joined = Canonical(joined);
    return joined.size() > kLongestPath ? std::wstring() : joined;
}

std::wstring ExtendedLengthPath(const std::wstring& path) {
    // Shorter paths, and paths that already carry "\\?\", are returned unchanged.
    if (path.size() < kShortestExtended || path.compare(0, 4, L"\\\\?\\") == 0) return path;
    // The buffer leaves MAX_PATH extra characters for the current folder that GetFullPathNameW
    // puts in front of a relative path.
    std::wstring full(path.size() + MAX_PATH, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    if (full.size() >= 3 && HasDrive(full) && full[2] == L'\\') return L"\\\\?\\" + full;
    // Example: "\\srv\share\long..." becomes "\\?\UNC\srv\share\long...", while a "\\?\" or "\\.\"
    // result from GetFullPathNameW makes the function return the input path unchanged.
    if (IsUncPath(full) && full.size() > 2 && full[2] != L'?' && full[2] != L'.') {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return path;
}

std::wstring CreateFreshFolder(const std::wstring& parent, const std::wstring& stem) {
    if (!N_CreateFolder(parent)) return std::wstring();
    // The first try uses the stem as it is and the next seven add "_" and RandomText8's text; only
    // ERROR_ALREADY_EXISTS leads to another try.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::wstring folder = PathJoin(parent, attempt == 0 ? stem : stem + L"_" + RandomText8());
        // This refuses a stem that would land outside parent or that holds an empty or dot-only
        // component.
        if (!IsPlainPathBelow(folder, parent)) return std::wstring();
        if (::CreateDirectoryW(ExtendedLengthPath(folder).c_str(), nullptr)) return folder;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return std::wstring();
    }
    return std::wstring();
}

std::pair<std::wstring, std::wstring> SplitParentLeaf(std::wstring path) {
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    const size_t cut = path.find_last_of(L'\\');
    // Examples: "C:\a\b\" gives {"C:\a\", "b"}, and "name" gives {"name", ""}.
    if (cut == std::wstring::npos) return {path, std::wstring()};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

// With checkPath, a folder argument that is itself a file is taken when its name matches.
// A depth of 6 searches the folder and five levels below it; folders at the deepest level are
// compared like files. Log mode also takes fresh (under 25 hours) "log", "txt" and "html"
// files whose path contains the suffix: setup programs write such logs.
DWORD FindFiles(const std::wstring& folder, const std::wstring& suffix, int depth, std::vector<std::wstring>& list,
                bool checkPath, bool logMode) {
    if (checkPath && FileExists(folder)) {
        if (EndsWithNoCase(folder, suffix)) list.push_back(folder);
        return 0;
    }
    if (depth <= 0) return 0;

    WIN32_FIND_DATAW found = {};
    UniqueFind search(::FindFirstFileW(ExtendedLengthPath(PathJoin(folder, L"*")).c_str(), &found));
    // A folder that cannot be listed returns its error code; the recursive calls below ignore
    // their own return values.
    if (!search) return ::GetLastError();
    FILETIME now = {};
    ::GetSystemTimeAsFileTime(&now);
    do {
        if (IsDotEntry(found.cFileName)) continue;
        const std::wstring entry = PathJoin(folder, found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && depth > 1) {
            FindFiles(entry, suffix, depth - 1, list, false, false);
        } else if (EndsWithNoCase(found.cFileName, suffix)) {
            list.push_back(entry);
        } else if (logMode) {
            const std::wstring lower = LowerAscii(entry);
            const bool logLike = EndsWithNoCase(entry, L"log") || EndsWithNoCase(entry, L"txt") ||
                                 EndsWithNoCase(entry, L"html");
            const bool fresh = FileTimeSeconds(now) - FileTimeSeconds(found.ftCreationTime) < 90000;
            if (lower.find(LowerAscii(suffix)) != std::wstring::npos && logLike && fresh) list.push_back(entry);
        }
    } while (::FindNextFileW(search.get(), &found));
    return 0;
}

std::wstring NewestByCreationTime(const std::vector<std::wstring>& files) {
    std::wstring newest;
    ULONGLONG newestTime = 0;
    for (const std::wstring& file : files) {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        if (!::GetFileAttributesExW(ExtendedLengthPath(file).c_str(), GetFileExInfoStandard, &data)) continue;
        const ULONGLONG created =
            (static_cast<ULONGLONG>(data.ftCreationTime.dwHighDateTime) << 32) | data.ftCreationTime.dwLowDateTime;
        // Because of >=, ties go to the later file in the list; files whose attributes cannot be
        // read are skipped, and if none can be read the result is empty.
        if (newest.empty() || created >= newestTime) {
            newest = file;
            newestTime = created;
        }
    }
    return newest;
}

int CountFiles(const std::wstring& folder) {
    WIN32_FIND_DATAW found = {};
    UniqueFind search(::FindFirstFileW(ExtendedLengthPath(PathJoin(folder, L"*.*")).c_str(), &found));
    if (!search) return 0;
    int count = 0;
    do {
        // Only files directly in the folder are counted; subfolders are neither counted nor
        // entered.
        if (!IsDotEntry(found.cFileName) && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ++count;
    } while (::FindNextFileW(search.get(), &found));
    return count;
}

bool ReadFileBytes(const std::wstring& path, std::string& bytes) {
    UniqueFile file(::CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    LARGE_INTEGER size = {};
    // Files above 0x7FFFFFFF bytes are refused, so the size fits the single DWORD-sized ReadFile
    // below.
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !::ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        return false;
    }
    // A short read shrinks the result to what ReadFile delivered.
    bytes.resize(read);
    return true;
}

std::wstring ReadTextFileUtf8(const std::wstring& path) {
    std::string bytes;
    // An unreadable file and an empty one both give an empty text.
    return ReadFileBytes(path, bytes) ? Utf8ToWide(bytes) : std::wstring();
}

bool WriteAll(HANDLE file, const void* bytes, long count) {
    // A count of zero or less is refused, so writing nothing returns false.
    if (file == nullptr || file == INVALID_HANDLE_VALUE || count <= 0) return false;
    DWORD written = 0;
    return ::WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr) &&
           written == static_cast<DWORD>(count);
}

bool IsFolderWritable(const std::wstring& folder) {
    constexpr wchar_t kProbeName[] = L"7DD32994-E523-48FE-8364-8EC8F0A52356";
    // A file of the probe's name keeps the probe out, as a folder that cannot be written would.
    const std::wstring probe =
        FileExists(PathJoin(folder, kProbeName)) ? std::wstring() : CreateFreshFolder(folder, kProbeName);
    if (!probe.empty()) {
        ::RemoveDirectoryW(ExtendedLengthPath(probe).c_str());
        return true;
    }
    LogDebug(L"The folder is not writable: %s", folder.c_str());
    return false;
}

bool PathExists(const std::wstring& path) {
    return !path.empty() && ::GetFileAttributesW(ExtendedLengthPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ShellFolderPath(int csidl) {
    wchar_t path[MAX_PATH] = {};
    // Failure gives an empty string.
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::wstring();
    return path;
}

std::wstring GetInstallerProductFolder() {
    return PathJoin(ShellFolderPath(CSIDL_PROGRAM_FILES), L"Orva\\OrvaInstaller");
}

}  // namespace orva
