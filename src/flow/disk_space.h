// Free space of the drive that a folder lies on, in whole GiB.
#pragma once

#include <cstdint>
#include <string>

namespace orva {

// An installation needs this much free space on the install folder's drive and on the drive of
// the temporary folder.
constexpr int64_t kMinimumFreeGiB = 3;

// The root of the drive a path lies on: "C:\" for a drive path, "\\server\share\" for a UNC
// path. A relative path is taken from the current folder first. Empty when there is no root.
std::wstring DriveRootOf(const std::wstring& path);

// Bytes available to the calling user on the path's drive, shifted right by 30 (rounded down);
// `unknown` when the drive cannot be queried.
int64_t FreeGiBOnDriveOf(const std::wstring& path, int64_t unknown);

// Free bytes available to the calling user and the drive's size, each shifted right by 30;
// false when the drive cannot be queried.
bool DriveSpaceGiB(const std::wstring& path, int64_t& freeGiB, int64_t& totalGiB);

}  // namespace orva
