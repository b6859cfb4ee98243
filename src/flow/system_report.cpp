/*
 * Writes a support report about the machine to the log: Windows version, memory, user and domain,
 * installer and ini versions, processor brand, graphics adapters and running processes. The domain
 * and graphics facts are slow to get, so StartSystemReport can gather them early on a thread into
 * a function-local static. WriteSystemReport then waits up to ten seconds for that thread through
 * CollectSlowFacts, or gathers the facts itself when no thread was started. netapi32 and dxgi are
 * loaded at run time, so the report still goes out when their functions are missing.
 */
#include "flow/system_report.h"

#include <windows.h>
#include <dsrole.h>
#include <dxgi.h>
#include <intrin.h>
#include <lmcons.h>
#include <tlhelp32.h>

#include <process.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/installer_log.h"
#include "base/library_function.h"
#include "base/unique_handle.h"
#include "config/system_checks.h"
#include "base/file_utils.h"
#include "base/version_utils.h"

namespace orva {

namespace {

// Formats into a fixed 512-character buffer. At most 511 characters are written, so the zeroed
// last element keeps the text terminated, and longer output is cut off.
std::wstring Format(const wchar_t* format, ...) {
    wchar_t text[512] = {};
    va_list args;
    va_start(args, format);
    _vsnwprintf(text, 511, format, args);
    va_end(args);
    return text;
}

void LogWindowsVersion() {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
    ::GetVersionExW(&version);
    LogDebug(L"OS Version:%d.%d BuildNumber:%d 64bitOS:%d", static_cast<int>(version.dwMajorVersion),
             static_cast<int>(version.dwMinorVersion), static_cast<int>(version.dwBuildNumber), IsWow64() ? 1 : 0);
}

void LogMemorySize() {
    // GlobalMemoryStatus saturates at 4 GiB in a 32-bit process; the Ex form reports the real size.
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof(memory);
    ::GlobalMemoryStatusEx(&memory);
    // ullTotalPhys >> 20 gives mebibytes. Example: 8 GiB, which is 8,589,934,592 bytes, is logged
    // as 8192 M.
    LogDebug(L"Memory Size:%d %s", static_cast<int>(memory.ullTotalPhys >> 20), L"M");
}

// The machine's DNS domain name ("" when it has none); nothing when it cannot be asked.
std::optional<std::wstring> DomainName() {
    using GetDomainFn = DWORD(WINAPI*)(LPCWSTR, DSROLE_PRIMARY_DOMAIN_INFO_LEVEL, PBYTE*);
    using FreeFn = VOID(WINAPI*)(PVOID);
    // If netapi32 or either of its exports is missing, the result is nullopt and the report leaves
    // out the domain line.
    UniqueModule netapi(::LoadLibraryW(L"netapi32.dll"));
    auto getDomain = LibraryFunction<GetDomainFn>(netapi.get(), "DsRoleGetPrimaryDomainInformation");
    auto freeInfo = LibraryFunction<FreeFn>(netapi.get(), "DsRoleFreeMemory");
    if (getDomain == nullptr || freeInfo == nullptr) return std::nullopt;
    PBYTE buffer = nullptr;
    if (getDomain(nullptr, DsRolePrimaryDomainInfoBasic, &buffer) != ERROR_SUCCESS || buffer == nullptr) {
        return std::nullopt;
    }
    const auto* basic = reinterpret_cast<const DSROLE_PRIMARY_DOMAIN_INFO_BASIC*>(buffer);
    // A machine outside a DNS domain gets an empty name, not nullopt.
    std::wstring name = basic->DomainNameDns != nullptr ? basic->DomainNameDns : L"";
    // The name is already copied into the std::wstring, so the buffer can be freed before
    // returning.
    freeInfo(buffer);
    return name;
}

// The facts that take a while to ask for (the graphics adapters load the whole graphics stack),
// gathered on a thread of their own while the window is set up.
struct SlowFacts {
    std::optional<std::wstring> domain;
    std::wstring graphics;
    void Gather() {
        domain = DomainName();
        graphics = GraphicsAdapterText();
    }
};

// Waits this long for the gathering thread; past it the report goes out without those facts.
constexpr DWORD kSlowFactsWaitMs = 10000;

struct SlowFactsGathering {
    SlowFacts facts;
    UniqueHandle thread;
};

// One static shared by StartSystemReport, the gathering thread and CollectSlowFacts.
SlowFactsGathering& Gathering() {
    static SlowFactsGathering gathering;
    return gathering;
}

unsigned __stdcall GatherSlowFacts(void*) {
    Gathering().facts.Gather();
    return 0;
}

// The slow facts: those of the gathering thread when one was started, else gathered now.
SlowFacts CollectSlowFacts() {
    SlowFactsGathering& gathering = Gathering();
    if (!gathering.thread) {
        SlowFacts facts;
        facts.Gather();
        return facts;
    }
    // Waits at most kSlowFactsWaitMs. The facts are read only after the thread has ended, so they
    // are never read while the thread is still writing them.
    const bool done = ::WaitForSingleObject(gathering.thread.get(), kSlowFactsWaitMs) == WAIT_OBJECT_0;
    if (!done) return SlowFacts();  // the thread keeps its own copy; it is never read
    // Releasing the handle means a later call gathers the facts itself and does not wait again.
    gathering.thread.reset();
    return gathering.facts;
}

void LogUserAndDomain(const std::optional<std::wstring>& domain) {
    wchar_t user[UNLEN + 1] = {};
    DWORD length = UNLEN + 1;
    ::GetUserNameW(user, &length);
    LogDebug(L"Current User: %s", user);
    // With no domain answer the domain line is left out. An empty domain still gets a line.
    if (domain) LogDebug(L"Current Domin: %s", domain->c_str());
}

void LogVersions() {
    const std::wstring exe = GetExePath();
    LogDebug(L"Installer version:%s, filePath:%s", GetFileVersionString(exe).c_str(), exe.c_str());
    LogDebug(L"ini file version:%s", GetFileVersionString(PathJoin(GetExeFolder(), L"OrvaInstaller.ini")).c_str());
}

void LogProcessList() {
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) {
        LogDebug(L"CreateToolhelp32Snapshot Failed\n");
        return;
    }
    LogDebug(L"====================================================Process List"
             L"====================================================");
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    // Every process in the snapshot is logged with its executable name, id, thread count and
    // parent id.
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        LogDebug(L"Thread-Name:%ls  Thread-ID:%d  Thread-Count:%d Parent-ID:%d", entry.szExeFile,
                 static_cast<int>(entry.th32ProcessID), static_cast<int>(entry.cntThreads),
                 static_cast<int>(entry.th32ParentProcessID));
    }
    LogDebug(L"====================================================Process List End"
             L"================================================\n");
}

}  // namespace

std::wstring ProcessorBrandString() {
    int registers[4] = {};
    __cpuid(registers, static_cast<int>(0x80000000));
    // Leaf 0x80000000 returns the highest extended leaf in EAX. Below 0x80000004 the brand leaves
    // are not there.
    if (static_cast<unsigned int>(registers[0]) < 0x80000004u) return std::wstring();
    char brand[49] = {};
    // Each of the three leaves fills 16 bytes (EAX, EBX, ECX, EDX), 48 bytes in all. The 49th char
    // stays zero and ends the string.
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
        __cpuid(registers, static_cast<int>(0x80000002u + leaf));
        std::memcpy(brand + leaf * 16, registers, sizeof(registers));
    }
    std::wstring text;
    // Widened byte by byte, stopping at the first zero.
    for (const char* c = brand; *c != '\0'; ++c) text.push_back(static_cast<unsigned char>(*c));
    return text;
}

std::wstring GraphicsAdapterText() {
    using CreateFactoryFn = HRESULT(WINAPI*)(REFIID, void**);
    UniqueModule dxgi(::LoadLibraryW(L"dxgi.dll"));
    auto createFactory = LibraryFunction<CreateFactoryFn>(dxgi.get(), "CreateDXGIFactory");
    if (createFactory == nullptr) return std::wstring();
    UniqueCom<IDXGIFactory> factory;
    if (FAILED(createFactory(__uuidof(IDXGIFactory), reinterpret_cast<void**>(factory.put())))) return std::wstring();

    int count = 0;
    std::wstring first;
    // Enumerates until DXGI_ERROR_NOT_FOUND, counting every adapter but describing only index 0.
    // Example: two adapters give "adapter num:2" followed by the first adapter's three lines.
    for (UINT index = 0;; ++index) {
        UniqueCom<IDXGIAdapter> adapter;
        if (factory.get()->EnumAdapters(index, adapter.put()) == DXGI_ERROR_NOT_FOUND) break;
        if (!adapter) break;
        ++count;
        DXGI_ADAPTER_DESC description = {};
        if (index == 0 && SUCCEEDED(adapter.get()->GetDesc(&description))) {
            first = Format(L"Description:%s\n", description.Description) +
                    Format(L"Device ID:%d\n", static_cast<int>(description.DeviceId)) +
                    Format(L"Memory:%d M\n", static_cast<int>(description.DedicatedVideoMemory >> 20)) + L"\n\n";
        }
    }
    return Format(L"adapter num:%d\n", count) + first;
}

void StartSystemReport() {
    SlowFactsGathering& gathering = Gathering();
    // A second call leaves the existing thread alone, so gathering starts at most once.
    if (gathering.thread) return;
    gathering.thread.reset(reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, GatherSlowFacts, nullptr, 0, nullptr)));
}

void WriteSystemReport() {
    // Collected before any line is logged, so a wait of up to ten seconds happens before the
    // report begins.
    const SlowFacts slow = CollectSlowFacts();
    LogWindowsVersion();
    LogMemorySize();
    LogUserAndDomain(slow.domain);
    LogVersions();
    LogDebug(L"OS CPU Info:%s", ProcessorBrandString().c_str());
    LogDebug(L"OS GPU Info:%s", slow.graphics.c_str());
    LogProcessList();
}

}  // namespace orva
