/*
 * Finds the root of the volume a path lies on and asks Windows for its free and total space in
 * whole GiB.
 */
#include "flow/disk_space.h"

#include <windows.h>

#include <vector>

namespace orva {

std::wstring DriveRootOf(const std::wstring& path) {
    if (path.empty()) return std::wstring();
    // The first call, with no buffer, returns the size needed including the terminator. The second
    // call fills the buffer, and any failure gives no root.
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return std::wstring();
    std::vector<wchar_t> buffer(length + 1);
    if (::GetFullPathNameW(path.c_str(), length + 1, buffer.data(), nullptr) == 0) return std::wstring();
    const std::wstring full(buffer.data());

    // A drive-letter path such as "D:\work\x" yields "D:\".
    if (full.size() >= 2 && full[1] == L':') return full.substr(0, 2) + L"\\";
    if (full.compare(0, 2, L"\\\\") == 0) {
        // "\\server\share\": the share is the unit of free space.
        const size_t server = full.find(L'\\', 2);
        if (server == std::wstring::npos || server == 2) return std::wstring();
        const size_t share = full.find(L'\\', server + 1);
        if (share == server + 1) return std::wstring();
        return (share == std::wstring::npos ? full : full.substr(0, share)) + L"\\";
    }
    return std::wstring();
}

int64_t FreeGiBOnDriveOf(const std::wstring& path, int64_t unknown) {
    int64_t freeGiB = 0, totalGiB = 0;
    return DriveSpaceGiB(path, freeGiB, totalGiB) ? freeGiB : unknown;
}

bool DriveSpaceGiB(const std::wstring& path, int64_t& freeGiB, int64_t& totalGiB) {
    const std::wstring root = DriveRootOf(path);
    if (root.empty()) return false;
    ULARGE_INTEGER available = {}, total = {};
    if (!::GetDiskFreeSpaceExW(root.c_str(), &available, &total, nullptr)) return false;
    // Shifting by 30 divides by 2^30 and rounds down, so 2.9 GiB available reports 2.
    freeGiB = static_cast<int64_t>(available.QuadPart >> 30);
    totalGiB = static_cast<int64_t>(total.QuadPart >> 30);
    return true;
}

}  // namespace orva
