/*
 * Finds suite programs that are running. SnapshotProcesses walks a Toolhelp snapshot, opens each
 * process and names its first module. IsSuiteApplication keeps those whose base name matches
 * KnownSuiteExecutables without regard to case and whose module file has "orva" in a company name,
 * which HasOrvaCompany reads from the version resource. ScanRunningSuiteApps ties these together
 * and refills the scanner's list and its chrome flag on each call. Calling EnableDebugPrivilege
 * beforehand lets OpenProcess reach more processes.
 */
#include "package/running_applications.h"

#include <tlhelp32.h>
#include <psapi.h>

#include <algorithm>
#include <cwchar>

#include "base/installer_log.h"
#include "base/number_text.h"
#include "base/text_utils.h"

namespace orva {

namespace {

// Counts only entries with a non-zero id; entries after the 2048th are never visited.
constexpr size_t kMaxProcesses = 2048;

bool SameName(const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// Matches a substring after lowering ASCII letters, so "ORVA Inc." and "Orva" both count, and so
// does any longer word containing those letters, such as "Korvan".
bool CompanyNamesOrva(const std::wstring& company) {
    return LowerAscii(company).find(L"orva") != std::wstring::npos;
}

// The reported length bounds the scan, so text with no null inside it is cut at length, and the
// terminating null is never copied. Returns empty when the value is missing or the query fails.
std::wstring QueryText(const std::vector<BYTE>& block, const std::wstring& query) {
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), query.c_str(), &value, &length) || value == nullptr || length == 0) {
        return std::wstring();
    }
    const auto* text = static_cast<const wchar_t*>(value);
    return std::wstring(text, wcsnlen(text, length));
}

}  // namespace

std::vector<std::wstring> KnownSuiteExecutables() {
    return {
        L"LibraryHost.exe",       L"LibraryBrowser.exe",     L"Safekeep.exe",          L"VolumeSplit.exe",
        L"SyncPush.exe",          L"OrvaLauncher.exe",       L"OrvaMusicStudio.exe",   L"OrvaAudioConverter.exe",
        L"OrvaPhotoTags.exe",     L"OrvaHub.exe",            L"OrvaUpdater.exe",       L"OrvaPhotoEditor.exe",
        L"OrvaVideoEditor.exe",   L"OrvaBurn.exe",           L"OrvaBurnService.exe",   L"OrvaDiscCopy.exe",
        L"OrvaPlayer.exe",        L"OrvaMediaServer.exe",    L"OrvaCast.exe",          L"OrvaScore.exe",
        L"OrvaBackup.exe",        L"OrvaBackupService.exe",  L"OrvaCloudSync.exe",     L"OrvaSlideshow.exe",
        L"OrvaLabelDesigner.exe", L"OrvaAudioRecorder.exe",  L"OrvaRipper.exe",        L"OrvaTrayAgent.exe",
        L"OrvaNotifier.exe",      L"OrvaCrashReporter.exe",  L"OrvaHelper.exe",        L"OrvaCodecPack.exe",
        L"OrvaDriveManager.exe",  L"OrvaPhotoImport.exe",    L"OrvaTagService.exe",    L"OrvaScreenRecorder.exe",
        L"OrvaPodcast.exe",       L"OrvaMusicLibrary.exe",   L"OrvaVideoDownloader.exe", L"OrvaFaceIndexer.exe",
    };
}

// AdjustTokenPrivileges returns TRUE even when the token lacks the privilege and reports
// ERROR_NOT_ALL_ASSIGNED through GetLastError, hence the second test. The token is closed on every
// return.
bool EnableDebugPrivilege() {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return false;
    UniqueHandle token(raw);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!::LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &privileges.Privileges[0].Luid)) return false;
    return ::AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr) &&
           ::GetLastError() == ERROR_SUCCESS;
}

std::vector<SnapshotProcess> SnapshotProcesses(bool* chromeSeen) {
    // Reset first, so the flag reads false even when no snapshot can be taken.
    if (chromeSeen != nullptr) *chromeSeen = false;
    std::vector<SnapshotProcess> processes;
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return processes;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    size_t considered = 0;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more && considered < kMaxProcesses;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        // Id 0 (the idle process) is skipped and does not count toward the cap.
        if (entry.th32ProcessID == 0) continue;
        ++considered;
        // Uses the snapshot name with an exact, case-sensitive compare, so a process is noticed
        // even when it cannot be opened below.
        if (chromeSeen != nullptr && std::wstring(entry.szExeFile) == L"chrome.exe") *chromeSeen = true;
        SnapshotProcess process;
        process.id = entry.th32ProcessID;
        process.snapshotName = entry.szExeFile;
        // A process that cannot be opened with all four rights, for example a protected one, is
        // dropped from the result.
        process.handle.reset(::OpenProcess(
            PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
        if (!process.handle) continue;
        HMODULE module = nullptr;
        DWORD needed = 0;
        // A one-element buffer receives only the first module, which is the executable itself;
        // needed is not used.
        if (!::EnumProcessModulesEx(process.handle.get(), &module, sizeof(module), &needed, LIST_MODULES_DEFAULT) ||
            module == nullptr) {
            continue;
        }
        wchar_t name[MAX_PATH] = {};
        wchar_t path[MAX_PATH] = {};
        if (::GetModuleBaseNameW(process.handle.get(), module, name, MAX_PATH) == 0) continue;
        ::GetModuleFileNameExW(process.handle.get(), module, path, MAX_PATH);
        process.baseName = name;
        process.path = path;
        processes.push_back(std::move(process));
    }
    return processes;
}

bool HasOrvaCompany(const std::wstring& file) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return false;

    std::vector<std::wstring> queries;
    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* value = nullptr;
    UINT length = 0;
    // Each language/code-page pair becomes a key of two 4-digit lowercase hex numbers, e.g.
    // language 0x0409 with code page 0x04B0 gives "\StringFileInfo\040904b0\CompanyName".
    if (::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) && value != nullptr) {
        const auto* translations = static_cast<const Translation*>(value);
        for (UINT i = 0; i < length / sizeof(Translation); ++i) {
            queries.push_back(L"\\StringFileInfo\\" + LowerHexText(translations[i].language, 4) +
                              LowerHexText(translations[i].codePage, 4) + L"\\CompanyName");
        }
    }
    // Common keys are appended after the listed ones; a key that repeats only repeats a lookup,
    // and the first company name that matches ends the search.
    for (const wchar_t* usual : {L"000004b0", L"040704b0", L"040904b0", L"040904e4", L"040C04b0"}) {
        queries.push_back(std::wstring(L"\\StringFileInfo\\") + usual + L"\\CompanyName");
    }
    return std::any_of(queries.begin(), queries.end(),
                       [&](const std::wstring& query) { return CompanyNamesOrva(QueryText(block, query)); });
}

// The cheap name test runs first, so a version resource is read only for processes with a known
// name.
bool IsSuiteApplication(const SnapshotProcess& process, const std::vector<std::wstring>& knownNames) {
    if (!process.handle) return false;
    const bool known = std::any_of(knownNames.begin(), knownNames.end(),
                                   [&](const std::wstring& name) { return SameName(name, process.baseName); });
    if (!known) return false;
    if (!process.path.empty() && HasOrvaCompany(process.path)) return true;
    LogDebug(L"Check is Orva application failed: %s", process.baseName.c_str());
    return false;
}

void ScanRunningSuiteApps(RunningAppScanner& scanner) {
    // Cleared before the scan; the snapshot's process handles close when the temporary vector is
    // destroyed after the loop.
    scanner.running.clear();
    for (const SnapshotProcess& process : SnapshotProcesses(&scanner.chromeSeen)) {
        if (IsSuiteApplication(process, scanner.knownNames)) scanner.running.push_back(process.baseName);
    }
}

}  // namespace orva
