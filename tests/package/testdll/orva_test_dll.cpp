// A small DLL for the memory loader's tests and for COM server registration: pointer tables that
// need base relocations, imports by name (kernel32) and by ordinal (oleaut32), a TLS callback and
// counters that show what the loader called.
#include <windows.h>
#include <oleauto.h>

namespace {

volatile LONG g_dllMainAttaches = 0;
volatile LONG g_tlsAttaches = 0;
HINSTANCE g_instance = nullptr;

const char* const kWords[] = {"alpha", "beta", "gamma"};

int Twice(int value) { return value * 2; }
int Square(int value) { return value * value; }
int (*const kOperations[])(int) = {Twice, Square};

constexpr wchar_t kServerKey[] = L"Software\\OrvaTests\\TestServer";

void NTAPI CountTlsAttach(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_ATTACH) ::InterlockedIncrement(&g_tlsAttaches);
}

}  // namespace

// The callback goes into the TLS callback array of the runtime's TLS directory.
#ifdef _MSC_VER
#pragma comment(linker, "/INCLUDE:_tls_used")
#pragma data_seg(".CRT$XLY")
extern "C" {
PIMAGE_TLS_CALLBACK orva_tls_callback = CountTlsAttach;
}
#pragma data_seg()
#else
extern "C" {
extern const IMAGE_TLS_DIRECTORY _tls_used;
__attribute__((section(".CRT$XLY"), used)) PIMAGE_TLS_CALLBACK orva_tls_callback = CountTlsAttach;
// Keeps the runtime's TLS directory in the image.
__attribute__((used)) const void* orva_tls_directory = &_tls_used;
}
#endif

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        ::InterlockedIncrement(&g_dllMainAttaches);
    }
    return TRUE;
}

__declspec(dllexport) int OrvaTestAdd(int a, int b) { return a + b; }

__declspec(dllexport) const char* OrvaTestWord(int index) { return index >= 0 && index < 3 ? kWords[index] : nullptr; }

__declspec(dllexport) int OrvaTestOperation(int index, int value) { return kOperations[index & 1](value); }

__declspec(dllexport) LONG OrvaTestDllMainAttaches() { return g_dllMainAttaches; }

__declspec(dllexport) LONG OrvaTestTlsAttaches() { return g_tlsAttaches; }

__declspec(dllexport) void* OrvaTestInstance() { return g_instance; }

__declspec(dllexport) DWORD OrvaTestNamedImport() { return ::GetCurrentProcessId(); }

// SysAllocStringLen, SysStringLen and SysFreeString are imported by ordinal.
__declspec(dllexport) UINT OrvaTestOrdinalImport() {
    BSTR text = ::SysAllocStringLen(L"orvapack", 8);
    const UINT length = ::SysStringLen(text);
    ::SysFreeString(text);
    return length;
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(g_instance, path, MAX_PATH);
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kServerKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return E_FAIL;
    }
    ::RegSetValueExW(key, L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                     static_cast<DWORD>((lstrlenW(path) + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kServerKey);
    return S_OK;
}

}  // extern "C"
