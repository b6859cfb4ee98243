// File and folder helpers over wide Windows paths of any length: paths longer than MAX_PATH are
// handed to Windows in their extended-length form ("\\?\").
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orva {

bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// A file or a folder.
bool PathExists(const std::wstring& path);

// The shell folder of the CSIDL (SHGetFolderPathW, current path); empty when there is none.
std::wstring ShellFolderPath(int csidl);

// True when the folder exists afterwards; missing parents are created first.
bool N_CreateFolder(const std::wstring& path);

// Clears the attributes (read-only included), then removes the folder or deletes the file.
bool DeleteFileForce(const std::wstring& path);
// A folder with everything below it, or a file. 1 on success, or the Windows error when a
// folder cannot be listed. A link (junction or symbolic link) is removed itself: removal never
// descends into what it points to. The walk keeps its own list, so depth costs no stack.
DWORD DeleteTree(const std::wstring& path);
// DeleteTree, then for what is left the shell delete and "rmdir /s/q" (not for a path of MAX_PATH
// characters or more), then up to eleven DeleteTree attempts 300 ms apart. Nothing happens to a
// relative path.
void RemoveFolder(const std::wstring& path);

// Size from the attribute data; 0 when it cannot be read.
uint64_t GetFileSize64(const std::wstring& path);

// Folder of the running executable without a trailing "\"; empty when unknown.
std::wstring GetExeFolder();
// Full path of the running executable; empty when unknown.
std::wstring GetExePath();

// The rule of PathAppendW without its MAX_PATH limit: a b with a drive or a UNC path replaces a;
// otherwise b's leading "\" are dropped and the two are joined with one "\"; "." and ".."
// components are then resolved. Empty when the result could not be used as a path at all
// (longer than an extended-length path may be): callers treat that as an error.
std::wstring PathJoin(const std::wstring& a, const std::wstring& b);

// The form of the path that Windows accepts beyond MAX_PATH characters: a full path of 248
// characters or more gets the "\\?\" (or "\\?\UNC\") prefix; shorter and relative paths are
// returned as they are.
std::wstring ExtendedLengthPath(const std::wstring& path);

// Creates a folder of the installer's own below the parent (made when missing): the stem when no
// such entry exists yet, else the stem with "_" and eight random characters. The folder returned
// did not exist before, so removing it removes nothing of anyone else's; empty on failure.
std::wstring CreateFreshFolder(const std::wstring& parent, const std::wstring& stem);

// True when the path lies below the folder (never the folder itself; letter case ignored) and no
// component on the way is empty, made only of dots and spaces, or holds a "/": nothing in it can
// lead back out of the folder.
bool IsPlainPathBelow(const std::wstring& path, std::wstring folder);

// (parent with its trailing "\", leaf) after removing one trailing "\"; no "\" gives (path, "").
std::pair<std::wstring, std::wstring> SplitParentLeaf(std::wstring path);

// Collects files whose names end with the suffix (see the .cpp for the depth and log rules).
// Returns 0, or the Windows error when the folder cannot be listed.
DWORD FindFiles(const std::wstring& folder, const std::wstring& suffix, int depth, std::vector<std::wstring>& list,
                bool checkPath, bool logMode);

// The file created last (later in the list wins ties); empty when none can be opened.
std::wstring NewestByCreationTime(const std::vector<std::wstring>& files);

// Entries directly in the folder that are not folders.
int CountFiles(const std::wstring& folder);

// The whole file as bytes; false when it cannot be read (or is larger than 2 GiB).
bool ReadFileBytes(const std::wstring& path, std::string& bytes);

// The whole file decoded from UTF-8; empty when it cannot be read.
std::wstring ReadTextFileUtf8(const std::wstring& path);

// One WriteFile call; true when every byte was written.
bool WriteAll(HANDLE file, const void* bytes, long count);

// True when a probe sub-folder of its own can be made in the folder (the folder is created when
// missing and stays); only the probe is removed. Logs "The folder is not writable: %s" otherwise.
bool IsFolderWritable(const std::wstring& folder);

// Program Files joined with "Orva\OrvaInstaller": where the installer keeps its own copy.
std::wstring GetInstallerProductFolder();

}  // namespace orva
