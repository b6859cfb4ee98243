/*
 * Decides whether the hub window named on the command line may command this worker by tying that
 * window to the process that started the installer. HubWindowDistrust takes the starter from the
 * ORVA_HUB_PROCESS variable, or else from the parent process. It then checks the window's owner,
 * the owner's creation time and the folder of its program, in that order, and returns the first
 * reason to distrust. HandOnHubProcess writes the accepted starter back into the variable in the
 * "id:created" form that NamedStarter reads, so a process started later inherits it.
 */
#include "app/hub_origin.h"

#include <tlhelp32.h>
#include <shlobj.h>

#include <cwchar>
#include <optional>

#include "base/file_utils.h"
#include "base/number_text.h"
#include "base/unique_handle.h"
#include "package/suite_app_closing.h"

namespace orva {

namespace {

constexpr wchar_t kHubProcessVariable[] = L"ORVA_HUB_PROCESS";

std::optional<ULONGLONG> CreationTime(HANDLE process) {
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    // The two halves of the FILETIME form one 64-bit count, which can then be compared for
    // equality with a stored value.
    return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

std::optional<ULONGLONG> ProcessCreationTime(DWORD id) {
    UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) return std::nullopt;
    return CreationTime(process.get());
}

std::wstring ProcessImage(HANDLE process) {
    // 32768 characters covers the longest extended-length path; the call replaces length with the
    // number of characters written, without the terminator.
    std::wstring image(32768, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (!::QueryFullProcessImageNameW(process, 0, &image[0], &length)) return std::wstring();
    image.resize(length);
    return image;
}

DWORD ParentProcessId() {
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    const DWORD self = ::GetCurrentProcessId();
    // The snapshot is walked until this process's own entry is found; 0 means the entry was not
    // there.
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
    }
    return 0;
}

// The starter the original named, taken once: the processes this one starts do not inherit it.
std::optional<HubProcess> NamedStarter() {
    wchar_t text[64] = {};
    // The variable is cleared before its text is checked, so even a malformed value is gone. A
    // returned length of 64 or more is the size a longer value needs, and such a value is refused.
    // Example: "4120:133500000000000000" gives id 4120 and that creation time, while "4120" alone
    // or "0:5" is refused.
    const DWORD length = ::GetEnvironmentVariableW(kHubProcessVariable, text, 64);
    ::SetEnvironmentVariableW(kHubProcessVariable, nullptr);
    if (length == 0 || length >= 64) return std::nullopt;
    HubProcess starter;
    wchar_t* end = nullptr;
    starter.id = static_cast<DWORD>(std::wcstoul(text, &end, 10));
    if (end == nullptr || *end != L':') return std::nullopt;
    starter.created = std::wcstoull(end + 1, &end, 10);
    if (end == nullptr || *end != L'\0' || starter.id == 0) return std::nullopt;
    return starter;
}

// The parent process, when it is older than this one: an id whose process ended and was given to
// a newer one names someone else.
std::optional<HubProcess> ParentStarter() {
    HubProcess starter;
    starter.id = ParentProcessId();
    const std::optional<ULONGLONG> created = ProcessCreationTime(starter.id);
    const std::optional<ULONGLONG> own = CreationTime(::GetCurrentProcess());
    // A parent id of 0, an unreadable creation time, or a parent created after this process yields
    // no starter.
    if (starter.id == 0 || !created || !own || *created > *own) return std::nullopt;
    starter.created = *created;
    return starter;
}

bool IsProtectedProgram(const std::wstring& image) {
    return IsBelowProgramFiles(image) || IsPlainPathBelow(image, ShellFolderPath(CSIDL_WINDOWS));
}

}  // namespace

std::wstring HubWindowDistrust(HWND hub, HubProcess& starter) {
    std::optional<HubProcess> named = NamedStarter();
    if (!named) named = ParentStarter();
    if (!named) return L"the process that started the installer is gone";
    DWORD owner = 0;
    // This check also fails when the hub handle is null or no longer names a window, because
    // GetWindowThreadProcessId then returns 0.
    if (hub == nullptr || ::GetWindowThreadProcessId(hub, &owner) == 0 || owner != named->id) {
        return L"the hub window does not belong to the process that started the installer (window process " +
               NumberText(owner) + L", starter " + NumberText(named->id) + L")";
    }
    UniqueHandle hubProcess(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, owner));
    if (!hubProcess || CreationTime(hubProcess.get()) != named->created) {
        return L"the process that started the installer is gone (process " + NumberText(owner) +
               L" is another one now)";
    }
    const std::wstring image = ProcessImage(hubProcess.get());
    if (!IsProtectedProgram(image)) {
        return L"the hub's program lies in a folder that a standard user can write: " + image;
    }
    starter = *named;
    return std::wstring();
}

void HandOnHubProcess(const HubProcess& starter) {
    const std::wstring text = NumberText(starter.id) + L":" + NumberText(starter.created);
    ::SetEnvironmentVariableW(kHubProcessVariable, text.c_str());
}

}  // namespace orva
