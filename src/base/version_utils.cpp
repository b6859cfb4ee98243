/*
 * Reads version numbers from Windows version resources and compares dotted version texts.
 * GetFileVersionString loads a file's version block and formats its fixed file version as four
 * decimal parts. GetOwnVersionText copies the running executable's version resource and looks up
 * one string value under its first listed translation. OwnVersion reads "ProductVersion" once and
 * turns its commas into dots, and CompareDottedVersions splits both texts with VersionParts. Every
 * lookup failure gives empty text rather than an error.
 */
#include "base/version_utils.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/number_text.h"
#include "base/text_utils.h"

namespace orva {

namespace {

// Splits at every "." and keeps one number per piece, read from its leading decimal digits only,
// so "1..x2" gives {1, 0, 0} and empty text gives {0}; a part too large for unsigned long wraps
// around.
std::vector<unsigned long> VersionParts(const std::wstring& text) {
    std::vector<unsigned long> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find(L'.', start);
        const std::wstring piece = text.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
        unsigned long value = 0;
        for (wchar_t c : piece) {
            if (c < L'0' || c > L'9') break;
            value = value * 10 + static_cast<unsigned long>(c - L'0');
        }
        parts.push_back(value);
        if (dot == std::wstring::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace

std::wstring GetFileVersionString(const std::wstring& path) {
    DWORD handle = 0;
    // The returned size is zero when the file has no version resource or cannot be read; the error
    // code is printed and empty text returned.
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) {
        std::printf("Error in GetFileVersionInfoSize: %d\n", static_cast<int>(::GetLastError()));
        return std::wstring();
    }
    std::vector<BYTE> data(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) {
        std::printf("Error in GetFileVersionInfo: %d\n", static_cast<int>(::GetLastError()));
        return std::wstring();
    }
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The path "\\" selects the root block, which holds the VS_FIXEDFILEINFO; info points into
    // data, so data must stay alive while it is read.
    if (!::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || info == nullptr) {
        std::printf("Error in VerQueryValue: %d\n", static_cast<int>(::GetLastError()));
        return std::wstring();
    }
    return NumberText(HIWORD(info->dwFileVersionMS)) + L"." + NumberText(LOWORD(info->dwFileVersionMS)) + L"." +
           NumberText(HIWORD(info->dwFileVersionLS)) + L"." + NumberText(LOWORD(info->dwFileVersionLS));
}

std::wstring GetOwnVersionText(const std::wstring& name) {
    const HMODULE self = ::GetModuleHandleW(nullptr);
    // A null module handle means the executable that started the process, so a DLL calling this
    // still reads the executable's resource, id 1 of the version type.
    HRSRC resource = ::FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16) /* RT_VERSION */);
    if (resource == nullptr) return std::wstring();
    HGLOBAL loaded = ::LoadResource(self, resource);
    const DWORD size = ::SizeofResource(self, resource);
    if (loaded == nullptr || size == 0) return std::wstring();
    // VerQueryValue wants a writable copy of the block.
    std::vector<BYTE> block(static_cast<const BYTE*>(::LockResource(loaded)),
                            static_cast<const BYTE*>(::LockResource(loaded)) + size);

    std::wstring subBlock = L"\\StringFileInfo\\";
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    UINT length = 0;
    // Only the first language and code-page pair is used, each byte as two hex digits: language
    // 0x0409 with code page 0x04B0 gives "040904B0".
    if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                         &length) &&
        translation != nullptr && length >= sizeof(Translation)) {
        subBlock += HexText(HIBYTE(translation->language), 2) + HexText(LOBYTE(translation->language), 2) +
                    HexText(HIBYTE(translation->codePage), 2) + HexText(LOBYTE(translation->codePage), 2);
    } else {
        subBlock += HexText(::GetUserDefaultLangID(), 4) + L"04B0";
    }
    subBlock += L"\\" + name;
    wchar_t* value = nullptr;
    if (!::VerQueryValueW(block.data(), subBlock.c_str(), reinterpret_cast<void**>(&value), &length) ||
        value == nullptr) {
        return std::wstring();
    }
    // The value points into block, so it is copied into the returned string before block is freed.
    return value;
}

const std::wstring& OwnVersion() {
    static const std::wstring version = [] {
        std::wstring text = GetOwnVersionText(L"ProductVersion");
        for (wchar_t& c : text) {
            if (c == L',') c = L'.';
        }
        return text;
    }();
    return version;
}

// Parts compare as numbers, not as text, so "1.10" against "1.9" gives 1.
int CompareDottedVersions(const std::wstring& first, const std::wstring& second) {
    const std::vector<unsigned long> a = VersionParts(first);
    const std::vector<unsigned long> b = VersionParts(second);
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    }
    return a.size() > b.size() ? 1 : 0;
}

}  // namespace orva
