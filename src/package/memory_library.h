// A loader for 32-bit DLL images held in memory (the 7-Zip library travels inside the
// installer's resources). It maps the sections, applies base relocations, resolves imports by
// name and ordinal, sets the section protections, calls the TLS callbacks and the entry point.
//
// Implicit TLS data (a TLS slot and per-thread copies of the .tls template) is not set up, and
// threads created later get no DLL_THREAD_ATTACH: images loaded here must not rely on either.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orva {

// The kernel functions the loader works with, looked up through kernel32's own export table.
struct MemoryLoaderKernel {
    FARPROC(WINAPI* getProcAddress)(HMODULE, LPCSTR);
    HGLOBAL(WINAPI* globalAlloc)(UINT, SIZE_T);
    HGLOBAL(WINAPI* globalFree)(HGLOBAL);
    HMODULE(WINAPI* getModuleHandleA)(LPCSTR);
    HMODULE(WINAPI* loadLibraryA)(LPCSTR);
    LPVOID(WINAPI* virtualAlloc)(LPVOID, SIZE_T, DWORD, DWORD);
    BOOL(WINAPI* virtualFree)(LPVOID, SIZE_T, DWORD);
    BOOL(WINAPI* virtualProtect)(LPVOID, SIZE_T, DWORD, PDWORD);
};

enum MemoryLoadStatus : LONG {
    kMemoryLoadOk = 0,
    kMemoryLoadNotX86Image = 1,     // not a complete 32-bit x86 PE image
    kMemoryLoadNoMemory = 2,        // memory could not be allocated or committed
    kMemoryLoadImportFailed = 4,    // an imported library could not be loaded
    kMemoryLoadProtectFailed = 5,   // a section protection could not be set
    kMemoryLoadEntryFailed = 6,     // no entry point, or the entry point reported failure
    kMemoryLoadNoKernel = 7,        // the loader's kernel functions could not be found
};

// One image mapped from memory.
struct MemoryLibrary {
    unsigned char* imageBase;  // start of the mapped image (headers included)
    DWORD imageSize;           // SizeOfImage
    MemoryLoaderKernel* kernel;
    bool mapped;               // sections are mapped: the region is released on failure or free
    LONG status;               // MemoryLoadStatus
    bool entryCalled;          // DllMain got DLL_PROCESS_ATTACH and must get DLL_PROCESS_DETACH
    HMODULE* loadedModules;    // imports that LoadLibraryA loaded (freed with the image)
    DWORD loadedCount;
};

// Maps the image of `size` bytes. Returns the library, or null with the reason in *status.
// With callEntryPoint the image's DllMain is called with DLL_PROCESS_ATTACH.
MemoryLibrary* LoadLibraryFromMemory(const void* image, size_t size, bool callEntryPoint, LONG* status = nullptr);

// The address of the export with exactly this name (case-sensitive); null when there is none or
// the export is forwarded to another library.
FARPROC GetMemoryProcAddress(const MemoryLibrary* library, const char* name);

// Detaches (when the entry point was called), releases the image and the libraries it loaded.
// Code of the image must not run afterwards; images whose code may still run (threads it
// started) are simply never freed.
void FreeLibraryFromMemory(MemoryLibrary* library);

// The loader's kernel functions, found through the process's loaded-module list; false when
// kernel32 or one of the functions is missing.
bool FindLoaderKernel(MemoryLoaderKernel& kernel);

}  // namespace orva
