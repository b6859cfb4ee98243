#include "config/runtime_checks.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <vector>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "config/system_checks.h"
#include "config/version_compare.h"
#include "base/file_utils.h"

namespace orva {

namespace {

// Switches WOW64 file-system redirection off for the calling thread and restores it afterwards.
// Disable/Revert rather than Wow64EnableWow64FsRedirection, which cannot be nested safely; on
// 32-bit Windows the calls fail and nothing changes.
class RedirectionOff {
public:
    RedirectionOff() noexcept : disabled_(::Wow64DisableWow64FsRedirection(&previous_) != FALSE) {}
    ~RedirectionOff() {
        if (disabled_) ::Wow64RevertWow64FsRedirection(previous_);
    }
    RedirectionOff(const RedirectionOff&) = delete;
    RedirectionOff& operator=(const RedirectionOff&) = delete;

private:
    PVOID previous_ = nullptr;
    bool disabled_;
};

// "%d.%d.%d.%d" of the file's fixed version, or false when it has none.
bool ReadFileVersion(const std::wstring& path, std::wstring& version) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return false;
    // The whole resource: VerQueryValueW walks it by the lengths it records, so a shorter buffer
    // would let it read past the end.
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || fixed == nullptr ||
        fixedSize < sizeof(VS_FIXEDFILEINFO)) {
        return false;
    }
    wchar_t text[64] = {};
    _snwprintf(text, 63, L"%d.%d.%d.%d", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
               HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    version = text;
    return true;
}

}  // namespace

bool CheckFileVersion(bool x86, const std::wstring& fileName, const std::wstring& minimum) {
    wchar_t folder[MAX_PATH] = {};
    const int csidl = (IsWow64() && x86) ? CSIDL_SYSTEMX86 : CSIDL_SYSTEM;
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder))) return false;

    const std::wstring path = PathJoin(folder, fileName);
    bool result = false;
    {
        RedirectionOff redirectionOff;
        std::wstring installed;
        if (ReadFileVersion(path, installed)) result = CompareVersions(installed, minimum);
    }
    LogInfo(L"VC Redist Reg check: folder:%s, filename:%s, x86:%d, ret: %d", folder, fileName.c_str(), x86 ? 1 : 0,
            result ? 1 : 0);
    return result;
}

bool CheckRegistryVersion(const std::wstring& key, const std::wstring& minimum, bool x86) {
    bool result = false;
    UniqueHKey opened;
    // No view flag: a 32-bit process reads the 32-bit view, for x86 and x64 runtimes alike.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, opened.put()) == ERROR_SUCCESS) {
        wchar_t buffer[128] = {};
        DWORD bytes = sizeof(buffer);
        if (::RegGetValueW(opened.get(), nullptr, L"Version", RRF_RT_REG_SZ, nullptr, buffer, &bytes) ==
            ERROR_SUCCESS) {
            std::wstring version = buffer;
            if (!version.empty() && version[0] == L'v') version.erase(0, 1);
            size_t dots = 0;
            for (wchar_t c : version) dots += (c == L'.') ? 1 : 0;
            if (dots == 2) version += L".0";
            result = CompareVersions(version, minimum);
        }
    }
    LogInfo(L"VC Redist Reg check: reg:%s, x86:%d, ret: %d", key.c_str(), x86 ? 1 : 0, result ? 1 : 0);
    return result;
}

bool CheckDotNetRelease(const std::wstring& key, const std::wstring& minimum) {
    UniqueHKey opened;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, opened.put()) != ERROR_SUCCESS) return false;
    DWORD release = 0;
    DWORD bytes = sizeof(release);
    if (::RegGetValueW(opened.get(), nullptr, L"Release", RRF_RT_REG_DWORD, nullptr, &release, &bytes) !=
        ERROR_SUCCESS) {
        return false;
    }
    return static_cast<long long>(release) >= static_cast<long long>(::StrToIntW(minimum.c_str()));
}

}  // namespace orva
