// File and folder helpers over wide Windows paths (MAX_PATH buffers, PathAppendW semantics).
#pragma once

#include <string>

namespace orva {

bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);

// True when the folder exists afterwards; missing parents are created first.
bool N_CreateFolder(const std::wstring& path);

// Folder of the running executable without a trailing "\"; empty when unknown.
std::wstring GetExeFolder();
// Full path of the running executable; empty when unknown.
std::wstring GetExePath();

// PathAppendW in a MAX_PATH buffer.
std::wstring PathJoin(const std::wstring& a, const std::wstring& b);

}  // namespace orva
