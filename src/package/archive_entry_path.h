// Entry paths of archives as both extractors see them: decoded names, the top-level folder, the
// top-folder rename, and the check that keeps every written file inside the output folder.
#pragma once

#include <cstddef>
#include <string>

namespace orva {

// The whole entry name decoded as UTF-8 (whatever the entry's language-encoding flag says), with
// every "/" turned into "\". Names are never cut: a cut name would put a file somewhere else, and
// several long names would all land on the same one.
std::wstring DecodeZipEntryName(const char* name, size_t length);

// True for a path that ends with "\" (a folder entry).
bool IsFolderEntryPath(const std::wstring& path);

// The text before the first "\"; empty for a top-level file.
std::wstring TopLevelFolderOf(const std::wstring& path);

// Replaces the first component of a path that contains "\" by the rename text; top-level files
// and an empty rename leave the path as it is.
std::wstring RenameTopFolder(const std::wstring& path, const std::wstring& rename);

// False for a path that would leave the output folder when joined to it: an absolute path
// (leading "\" or "/"), a drive or stream (any ":"), or a ".." component. Components made only
// of dots and spaces count as ".." when they hold two dots or more, because Windows strips
// trailing dots and spaces from path components. False as well for a path that holds a NUL, a
// control character or a private-use character (see archive_entry_path.cpp).
bool IsContainedEntryPath(const std::wstring& path);

}  // namespace orva
