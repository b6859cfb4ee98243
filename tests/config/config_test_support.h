// Helpers of the plan tests: scratch folders, the process log captured into a file, registry
// keys and system files that exist for one test, fixture paths and a compact form of actions.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "config/action.h"
#include "config/plan_context.h"
#include "base/file_utils.h"
#include "base/text_utils.h"
#include "support/installer_log_reader.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "support/test_process.h"

namespace orva::test {

inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A key of HKEY_LOCAL_MACHINE in the 32-bit view (where the checks look), deleted afterwards.
class TestMachineKey {
public:
    explicit TestMachineKey(std::wstring path) : path_(std::move(path)) {
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
        ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                          nullptr, key_.put(), nullptr);
    }
    ~TestMachineKey() {
        key_.reset();
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
    }
    TestMachineKey(const TestMachineKey&) = delete;
    TestMachineKey& operator=(const TestMachineKey&) = delete;

    void SetString(const wchar_t* name, const std::wstring& value) {
        ::RegSetValueExW(key_.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    void SetDword(const wchar_t* name, DWORD value) {
        ::RegSetValueExW(key_.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    }

private:
    std::wstring path_;
    UniqueHKey key_;
};

// Redirection off for the calling thread, so that the native system folder can be written.
class NoRedirection {
public:
    NoRedirection() { ::Wow64DisableWow64FsRedirection(&previous_); }
    ~NoRedirection() { ::Wow64RevertWow64FsRedirection(previous_); }

private:
    PVOID previous_ = nullptr;
};

inline std::wstring SystemFolder(int csidl) {
    wchar_t folder[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder);
    return folder;
}

// A copy of OrvaInstaller.exe (file version 3.0.2.25) in a Windows system folder: the 32-bit one
// (x86) or the native one, removed afterwards.
class SystemFileCopy {
public:
    SystemFileCopy(bool x86, const std::wstring& name)
        : path_(PathJoin(SystemFolder(x86 ? CSIDL_SYSTEMX86 : CSIDL_SYSTEM), name)) {
        NoRedirection off;
        copied_ = ::CopyFileW(InstallerPath().c_str(), path_.c_str(), FALSE) != FALSE;
    }
    ~SystemFileCopy() {
        NoRedirection off;
        ::DeleteFileW(path_.c_str());
    }
    SystemFileCopy(const SystemFileCopy&) = delete;
    SystemFileCopy& operator=(const SystemFileCopy&) = delete;
    bool copied() const { return copied_; }

private:
    std::wstring path_;
    bool copied_ = false;
};

inline std::wstring FixturePath(const std::wstring& name) {
    const char* source = std::getenv("ORVA_SOURCE_DIR");
    return PathJoin(FromUnixPath(source == nullptr ? "" : source), L"tests\\config\\fixtures\\" + name);
}

// "<type> <id> <file>" per action: the file name of a download or install, the uninstall id of
// an uninstall; types that carry nothing show only their number.
inline std::wstring Summary(const Action& action) {
    std::wstring text = std::to_wstring(action.type);
    std::wstring file;
    switch (action.type) {
        case kActionDownloadIni:
        case kActionDownloadPrerequisite:
        case kActionDownloadPackage: file = action.download_data.Name; break;
        case kActionInstallPrerequisite:
        case kActionInstallPackage: file = action.install_data.Name; break;
        case kActionUninstall: file = action.install_data.uninstallId; break;
        default: return text;
    }
    return text + L" " + action.id + L" " + file;
}

inline std::vector<std::wstring> Summaries(const ActionList& actions) {
    std::vector<std::wstring> lines;
    for (const Action& action : actions) lines.push_back(Summary(action));
    return lines;
}

inline std::string Show(const std::vector<std::wstring>& lines) {
    std::string text;
    for (const std::wstring& line : lines) text += "\n  " + WideToUtf8(line);
    return text;
}

}  // namespace orva::test
