// The demo suite (tools/demo_suite, built into <build>/demo-suite) for whole runs of the
// installer: where its products land, its configuration as a test changes it, the runs against
// the local web service, and the removal of everything it can leave on the machine.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "base/unique_handle.h"
#include "flow/start_fixtures.h"
#include "base/file_utils.h"
#include "base/registry_utils.h"
#include "package/shortcuts.h"
#include "base/text_utils.h"
#include "package/uninstall_registration.h"
#include "config/uninstall_registry.h"
#include "support/installer_log_reader.h"
#include "support/registry_fixture.h"
#include "support/test_process.h"
#include "support/test_service.h"

namespace orva::test {

constexpr DWORD kDemoRunTimeoutMs = 120000;
constexpr DWORD kDemoToolTimeoutMs = 60000;
constexpr int kDemoTimedOut = 1234567;

// Names the demo suite gives its products (tools/demo_suite).
constexpr int kDemoLaunchId = 7;
constexpr wchar_t kConverterProductCode[] = L"{3C9E2A71-5B48-4D06-9F1A-7E2D6C8B0A53}";
constexpr wchar_t kRuntimeKey[] = L"SOFTWARE\\Orva\\Demo Runtime";
constexpr wchar_t kHubKey[] = L"SOFTWARE\\Orva\\Orva Hub";
constexpr wchar_t kMusicStudioKey[] = L"SOFTWARE\\Orva\\Orva Music Studio";
constexpr wchar_t kDemoFileExtension[] = L".orvaproj";
constexpr wchar_t kDemoFileType[] = L"Orva.orvaproj.1";
constexpr wchar_t kMusicStudioActivator[] = L"{7B1E5C42-3D9A-4F60-8E21-A5C3F0D4B918}";
constexpr const char* kDemoPackages[] = {"OrvaRuntimeSetup.exe", "OrvaHub.zip", "OrvaMusicStudio.zip",
                                         "OrvaAudioConverter.msi"};

// ---- places ------------------------------------------------------------------------------------

inline std::wstring ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

inline std::wstring SuiteFolder() { return PathJoin(ShellFolder(CSIDL_PROGRAM_FILES), L"Orva"); }
inline std::wstring HubFolder() { return PathJoin(SuiteFolder(), L"Orva Hub"); }
inline std::wstring MusicStudioFolder() { return PathJoin(SuiteFolder(), L"Orva Music Studio"); }
inline std::wstring ConverterFolder() { return PathJoin(SuiteFolder(), L"Orva Audio Converter"); }
inline std::wstring HubProgram() { return PathJoin(HubFolder(), L"OrvaLauncher.exe"); }
inline std::wstring MusicStudioProgram() { return PathJoin(MusicStudioFolder(), L"OrvaMusicStudio.exe"); }
inline std::wstring InstallerCopy() { return PathJoin(GetInstallerProductFolder(), kInstallerCopyName); }
inline std::wstring StartMenuFolder() { return PathJoin(CommonProgramsFolder(), L"Orva"); }
inline std::wstring DesktopLink(const wchar_t* name) { return PathJoin(CommonDesktopFolder(), name); }
// The runtime's library, in the system folder of 32-bit programs.
inline std::wstring RuntimeLibrary() { return PathJoin(ShellFolder(CSIDL_SYSTEM), L"OrvaRuntime.dll"); }
inline std::wstring LaunchIdKey() { return kLaunchIdMapKey + std::to_wstring(kDemoLaunchId); }
inline std::wstring UninstallKey(const std::wstring& id) { return kUninstallKey + id; }

// Where a program of the suite records its starts (one UTF-8 command line per start).
inline std::wstring LaunchRecord(const wchar_t* program) {
    return PathJoin(ShellFolder(CSIDL_COMMON_APPDATA), std::wstring(L"Orva\\demo-launches\\") + program + L".txt");
}

// A file of the build's demo suite (<build>/demo-suite).
inline std::wstring DemoSuiteFile(const std::string& name) {
    const char* build = std::getenv("ORVA_BINARY_DIR");
    return build == nullptr ? std::wstring() : FromUnixPath(std::string(build) + "/demo-suite/" + name);
}

// ---- registry (32-bit view) ----------------------------------------------------------------------

inline UniqueHKey OpenKey32(HKEY root, const std::wstring& path) {
    UniqueHKey key;
    ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, key.put());
    return key;
}

inline bool RegistryKeyExists(HKEY root, const std::wstring& path) { return OpenKey32(root, path).valid(); }

inline std::optional<std::wstring> RegistryText(HKEY root, const std::wstring& path, const wchar_t* name) {
    UniqueHKey key = OpenKey32(root, path);
    std::wstring value;
    if (!key || ReadRegistryString(key.get(), name, value) != ERROR_SUCCESS) return std::nullopt;
    return value;
}

inline std::optional<DWORD> RegistryDword(HKEY root, const std::wstring& path, const wchar_t* name) {
    UniqueHKey key = OpenKey32(root, path);
    DWORD value = 0, size = sizeof(value), type = 0;
    if (!key ||
        ::RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD) {
        return std::nullopt;
    }
    return value;
}

inline void DeleteRegistryKey(HKEY root, const std::wstring& path) {
    UniqueHKey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, key.put()) != ERROR_SUCCESS) return;
    ::RegDeleteTreeW(key.get(), nullptr);
    key.reset();
    ::RegDeleteKeyExW(root, path.c_str(), KEY_WOW64_32KEY, 0);
}

// ---- the configuration -------------------------------------------------------------------------

// The demo suite's configuration with the packages' address filled in for "{{base_url}}".
// Sections keep their file order; a test sets keys, keeps only some sections or adds its own.
class SuiteConfiguration {
public:
    SuiteConfiguration(const std::string& templateText, const std::string& baseUrl) {
        std::string text = templateText;
        const std::string placeholder = "{{base_url}}";
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + baseUrl.size())) {
            text.replace(at, placeholder.size(), baseUrl);
        }
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '[') {
                sections_.push_back({line.substr(1, line.find(']') - 1), {}});
            } else if (!sections_.empty()) {
                const size_t equals = line.find('=');
                sections_.back().entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
            }
        }
    }

    std::string Value(const std::string& section, const std::string& key) const {
        for (const Section& s : sections_) {
            if (s.name != section) continue;
            for (const auto& entry : s.entries) {
                if (entry.first == key) return entry.second;
            }
        }
        return std::string();
    }

    SuiteConfiguration& Set(const std::string& section, const std::string& key, const std::string& value) {
        for (Section& s : sections_) {
            if (s.name != section) continue;
            auto found = std::find_if(s.entries.begin(), s.entries.end(),
                                      [&](const auto& entry) { return entry.first == key; });
            if (found != s.entries.end()) {
                found->second = value;
            } else {
                s.entries.emplace_back(key, value);
            }
        }
        return *this;
    }

    // Drops every section but "setup" and the ones named.
    SuiteConfiguration& Keep(std::initializer_list<const char*> names) {
        std::vector<Section> kept;
        for (Section& s : sections_) {
            bool wanted = s.name == "setup";
            for (const char* name : names) wanted = wanted || s.name == name;
            if (wanted) kept.push_back(std::move(s));
        }
        sections_ = std::move(kept);
        return *this;
    }

    SuiteConfiguration& Add(const std::string& name, std::vector<std::pair<std::string, std::string>> entries) {
        sections_.push_back({name, std::move(entries)});
        return *this;
    }

    std::string Text() const {
        std::string text;
        for (const Section& s : sections_) {
            text += "[" + s.name + "]\r\n";
            for (const auto& entry : s.entries) text += entry.first + "=" + entry.second + "\r\n";
        }
        return text;
    }

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Section> sections_;
};

// ---- runs --------------------------------------------------------------------------------------

struct DemoRun {
    int exitCode = kDemoTimedOut;
    std::wstring log;
};

inline DemoRun RunAndWait(const std::wstring& exe, const std::wstring& arguments, const std::wstring& installerId) {
    TestProcess process = TestProcess::Start(exe, arguments);
    DemoRun run;
    run.exitCode = process.WaitForExit(kDemoRunTimeoutMs).value_or(kDemoTimedOut);
    run.log = NewestLogText(installerId);
    return run;
}

// The id of a running process whose image lies in the temporary uninstall copy's folder.
inline DWORD FindUninstallCopy() {
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (ProcessImagePath(entry.th32ProcessID).find(L"\\OrvaUnInstaller") != std::wstring::npos) {
            return entry.th32ProcessID;
        }
    }
    return 0;
}

inline std::wstring ReadTextOrEmpty(const std::wstring& path) {
    std::string bytes;
    return ReadFileBytes(path, bytes) ? Utf8ToWide(bytes) : std::wstring();
}

inline size_t LineCount(const std::wstring& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), L'\n'));
}

// The starts a program of the suite recorded, once it has recorded `count` of them (the hub is
// started as the installer ends, so its record comes a little later); what there is after the
// timeout.
inline std::wstring WaitForLaunches(const wchar_t* program, size_t count, DWORD timeoutMs = 15000) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    std::wstring text = ReadTextOrEmpty(LaunchRecord(program));
    while (LineCount(text) < count && ::GetTickCount64() < deadline) {
        ::Sleep(100);
        text = ReadTextOrEmpty(LaunchRecord(program));
    }
    return text;
}

// ---- the machine state the suite touches -------------------------------------------------------

// Everything the demo suite can leave on the machine. The Windows Installer product is removed
// through msiexec, as a user would; the rest directly.
inline void RemoveSuiteFootprint() {
    if (RegistryKeyExists(HKEY_LOCAL_MACHINE, UninstallKey(kConverterProductCode))) {
        TestProcess msiexec = TestProcess::Start(PathJoin(ShellFolder(CSIDL_SYSTEM), L"msiexec.exe"),
                                                 std::wstring(L"/x ") + kConverterProductCode + L" /qn");
        msiexec.WaitForExit(kDemoToolTimeoutMs);
    }
    for (const std::wstring& folder : {HubFolder(), MusicStudioFolder(), ConverterFolder(), GetInstallerProductFolder(),
                                       StartMenuFolder(), PathJoin(TempFolder(), L"OrvaUnInstaller")}) {
        DeleteTree(folder);
    }
    ::RemoveDirectoryW(SuiteFolder().c_str());
    for (const wchar_t* link : {L"Orva Hub.lnk", L"Orva Music Studio.lnk", L"Orva Music Studio Guide.url"}) {
        DeleteFileForce(DesktopLink(link));
    }
    DeleteTree(PathJoin(ShellFolder(CSIDL_COMMON_APPDATA), L"Orva\\demo-launches"));
    DeleteFileForce(RuntimeLibrary());
    for (const std::wstring& key : {UninstallKey(L"Orva Hub"), UninstallKey(L"Orva Music Studio"), LaunchIdKey(),
                                    std::wstring(kHubKey), std::wstring(kMusicStudioKey), std::wstring(kRuntimeKey)}) {
        DeleteRegistryKey(HKEY_LOCAL_MACHINE, key);
    }
    DeleteRegistryKey(HKEY_CLASSES_ROOT, kDemoFileExtension);
    DeleteRegistryKey(HKEY_CLASSES_ROOT, kDemoFileType);
}

// The local service gives the configuration and the packages; the installer asks it through the
// administrator's service origin. Every test starts and ends without the suite on the machine.
class DemoSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!TestService::Get().ok()) return;
        for (const char* package : kDemoPackages) {
            std::string bytes;
            packagesPublished_ = ReadFileBytes(DemoSuiteFile(package), bytes) &&
                                 TestService::Get().PutFile(std::string("demo-suite/") + package, bytes);
            if (!packagesPublished_) return;
        }
        ReadFileBytes(DemoSuiteFile("OrvaDemoSuite.ini"), templateText_);
    }

    void SetUp() override {
        ORVA_REQUIRE_TEST_SERVICE();
        ASSERT_TRUE(packagesPublished_) << "the demo suite's packages (scripts/build.sh builds them into "
                                           "<build>/demo-suite) could not be published";
        ASSERT_FALSE(templateText_.empty());
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        RemoveSuiteFootprint();
        UniqueHKey key;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                                    nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        const std::wstring origin = TestService::Get().HttpsUrl("");
        ::RegSetValueExW(key.get(), kServiceOriginValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(origin.c_str()),
                         static_cast<DWORD>((origin.size() + 1) * sizeof(wchar_t)));
    }

    void TearDown() override {
        RemoveSuiteFootprint();
        ::CoUninitialize();
    }

    static SuiteConfiguration Configuration() {
        return SuiteConfiguration(templateText_, WideToUtf8(TestService::Get().HttpsUrl("/files/demo-suite")));
    }

    // Serves the configuration for the installer id (the service is asked by the id's part
    // before any "_") and clears the id's work folder.
    static void Publish(const std::wstring& installerId, const SuiteConfiguration& configuration) {
        const std::wstring name = installerId.substr(0, installerId.find(L'_'));
        EXPECT_TRUE(TestService::Get().PutConfig(WideToUtf8(name) + ".ini", configuration.Text()));
        ClearWorkFolder(installerId);
    }

    static DemoRun InstallSilently(const std::wstring& installerId, const SuiteConfiguration& configuration) {
        Publish(installerId, configuration);
        return RunAndWait(InstallerPath(), L"/silent /installid " + installerId, installerId);
    }

    // "/uninstall all" from the installer's copy in its product folder, as the uninstall entries
    // start it; the run hands over to its copy in the temporary folder, whose end is awaited.
    static DemoRun UninstallAllSilently(const std::wstring& installerId) {
        ClearWorkFolder(installerId);
        const DemoRun first = RunAndWait(InstallerCopy(), L"uninstall all /silent /installid " + installerId, installerId);
        EXPECT_EQ(first.exitCode, 0) << "the first run hands over to the temporary copy";
        DemoRun run;
        const ULONGLONG deadline = ::GetTickCount64() + 10000;
        DWORD copyId = 0;
        while ((copyId = FindUninstallCopy()) == 0 && ::GetTickCount64() < deadline) ::Sleep(50);
        if (copyId != 0) {
            TestProcess copy = TestProcess::Attach(copyId);
            run.exitCode = copy.WaitForExit(kDemoRunTimeoutMs).value_or(kDemoTimedOut);
        }
        run.log = NewestLogText(installerId);
        return run;
    }

    // Put back after the test: the administrator's service origin, and the location map (moved
    // aside, so that "all" means the products of this test).
    SavedMachineValues serviceOrigin_{kSettingsKey, {kServiceOriginValue}};
    RegisteredProducts registeredProducts_;

    inline static bool packagesPublished_ = false;
    inline static std::string templateText_;
};

}  // namespace orva::test
