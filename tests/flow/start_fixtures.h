// Fixtures of the installation-start tests: machine registry values put aside for a test, and
// programs with a chosen file version.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text_utils.h"
#include "base/unique_handle.h"

namespace orva::test {

// Values of a HKEY_LOCAL_MACHINE key (32-bit view) that a test starts without: they are read and
// deleted on construction and put back as they were when the object goes away.
class SavedMachineValues {
public:
    SavedMachineValues(std::wstring keyPath, std::vector<std::wstring> names) : keyPath_(std::move(keyPath)) {
        UniqueHKey key = Open();
        for (std::wstring& name : names) {
            Saved saved{std::move(name), 0, {}};
            DWORD size = 0;
            if (key && ::RegQueryValueExW(key.get(), saved.name.c_str(), nullptr, &saved.type, nullptr, &size) ==
                           ERROR_SUCCESS) {
                std::vector<BYTE> data(size + 2);
                ::RegQueryValueExW(key.get(), saved.name.c_str(), nullptr, &saved.type, data.data(), &size);
                data.resize(size);
                saved.data = std::move(data);
                ::RegDeleteValueW(key.get(), saved.name.c_str());
            }
            saved_.push_back(std::move(saved));
        }
    }
    ~SavedMachineValues() {
        UniqueHKey key = Open();
        if (!key) return;
        for (const Saved& saved : saved_) {
            if (saved.data) {
                ::RegSetValueExW(key.get(), saved.name.c_str(), 0, saved.type, saved.data->data(),
                                 static_cast<DWORD>(saved.data->size()));
            } else {
                ::RegDeleteValueW(key.get(), saved.name.c_str());
            }
        }
    }
    SavedMachineValues(const SavedMachineValues&) = delete;
    SavedMachineValues& operator=(const SavedMachineValues&) = delete;

    void SetDword(const wchar_t* name, DWORD value) const {
        UniqueHKey key = Open();
        ::RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }
    void SetText(const wchar_t* name, const std::wstring& value) const {
        UniqueHKey key = Open();
        ::RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    // The DWORD value, or nothing when it is missing.
    std::optional<DWORD> Dword(const wchar_t* name) const {
        UniqueHKey key = Open();
        DWORD value = 0, size = sizeof(value), type = 0;
        if (!key || ::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                        ERROR_SUCCESS) {
            return std::nullopt;
        }
        return value;
    }
    // The text value, or nothing when it is missing.
    std::optional<std::wstring> Text(const wchar_t* name) const {
        UniqueHKey key = Open();
        wchar_t text[1024] = {};
        DWORD size = sizeof(text) - sizeof(wchar_t), type = 0;
        if (!key || ::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
                        ERROR_SUCCESS) {
            return std::nullopt;
        }
        return std::wstring(text);
    }

private:
    struct Saved {
        std::wstring name;
        DWORD type;
        std::optional<std::vector<BYTE>> data;
    };

    UniqueHKey Open() const {
        UniqueHKey key;
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath_.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE | KEY_WOW64_32KEY,
                          nullptr, key.put(), nullptr);
        return key;
    }

    std::wstring keyPath_;
    std::vector<Saved> saved_;
};

// Copies a program whose version resource has a fixed file-info block and gives the copy the
// file version a.b.c.d. False when the source has no such block.
inline bool CopyWithFileVersion(const std::wstring& source, const std::wstring& target, WORD a, WORD b, WORD c,
                                WORD d) {
    std::ifstream in(source.c_str(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char signature[] = {'\xBD', '\x04', '\xEF', '\xFE'};
    const size_t at = bytes.find(std::string(signature, 4));
    if (at == std::string::npos || at + 16 > bytes.size()) return false;
    const DWORD versionMs = MAKELONG(b, a), versionLs = MAKELONG(d, c);
    std::memcpy(&bytes[at + 8], &versionMs, 4);
    std::memcpy(&bytes[at + 12], &versionLs, 4);
    std::ofstream out(target.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

// A program of the prefix that ends at once whatever its arguments, with a version resource.
inline std::wstring HarmlessVersionedProgram() {
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\setx.exe";
}

// The drive letter of the small drive (a 64 MiB tmpfs, scripts/small-drive.sh), or empty text
// when the run has none.
inline std::wstring SmallDrive() {
    const char* drive = std::getenv("ORVA_SMALL_DRIVE");
    return drive == nullptr ? std::wstring() : Utf8ToWide(drive);
}

#define SKIP_WITHOUT_SMALL_DRIVE()     \
    if (::orva::test::SmallDrive().empty()) \
    GTEST_SKIP() << "no small drive: scripts/test.sh maps one when it can mount a tmpfs"

}  // namespace orva::test
