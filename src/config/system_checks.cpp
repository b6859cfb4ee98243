/*
 * Answers questions about bitness and the Windows version. IsWow64 resolves IsWow64Process at run
 * time, and CurrentOsName asks IsWindowsVersionOrGreater from the newest version down.
 */
#include "config/system_checks.h"

#include "base/library_function.h"

namespace orva {

namespace {

using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);

IsWow64ProcessFunction LookUpIsWow64Process() {
    return LibraryFunction<IsWow64ProcessFunction>(::GetModuleHandleW(L"kernel32"), "IsWow64Process");
}

}  // namespace

bool IsWow64() {
    // Looked up once, on the first call (the initialisation of a local static is thread-safe).
    static const IsWow64ProcessFunction isWow64Process = LookUpIsWow64Process();
    if (isWow64Process == nullptr) return false;
    BOOL wow64 = FALSE;
    if (!isWow64Process(::GetCurrentProcess(), &wow64)) return false;
    return wow64 != FALSE;
}

bool IsWindowsVersionOrGreater(WORD major, WORD minor, WORD servicePackMajor) {
    OSVERSIONINFOEXW wanted = {};
    wanted.dwOSVersionInfoSize = sizeof(wanted);
    wanted.dwMajorVersion = major;
    wanted.dwMinorVersion = minor;
    wanted.wServicePackMajor = servicePackMajor;
    ULONGLONG condition = 0;
    // All three parts use greater-or-equal, which VerifyVersionInfoW weighs major first, then
    // minor, then service pack. So 10.0 passes a 6.3 test although its minor 0 is below 3.
    condition = ::VerSetConditionMask(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
    condition = ::VerSetConditionMask(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
    condition = ::VerSetConditionMask(condition, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return ::VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, condition) !=
           FALSE;
}

std::wstring CurrentOsName() {
    // The first test that holds wins, so the order matters: on 6.3 the 10.0 test fails and the 6.3
    // test passes, giving "8.1". Anything below 6.1 falls through to "6".
    if (IsWindowsVersionOrGreater(10, 0, 0)) return L"10";
    if (IsWindowsVersionOrGreater(6, 3, 0)) return L"8.1";
    if (IsWindowsVersionOrGreater(6, 2, 0)) return L"8";
    if (IsWindowsVersionOrGreater(6, 1, 0)) return L"7";
    return L"6";
}

}  // namespace orva
