// Whether a runtime prerequisite is already installed: by a system file's version, by a
// registry "Version" text or by a registry "Release" number. Every check answers false when it
// cannot read what it needs, so an unreadable runtime counts as missing and gets installed.
#pragma once

#include <string>

namespace orva {

// The file in the Windows system folder (the 32-bit one for x86 runtimes on 64-bit Windows, the
// native one otherwise; file-system redirection is off for this thread during the read) has at
// least the minimum file version.
bool CheckFileVersion(bool x86, const std::wstring& fileName, const std::wstring& minimum);

// The "Version" text of HKEY_LOCAL_MACHINE\key (32-bit registry view), without a leading "v"
// and with ".0" added to a three-part version, is at least the minimum.
bool CheckRegistryVersion(const std::wstring& key, const std::wstring& minimum, bool x86);

// The DWORD "Release" of HKEY_LOCAL_MACHINE\key is at least the minimum read as a decimal
// integer (a minimum that is not a number counts as 0).
bool CheckDotNetRelease(const std::wstring& key, const std::wstring& minimum);

}  // namespace orva
