/*
 * Tests the in-memory PE loader on the build's 32-bit test DLL and 7-Zip library, both read from
 * paths held in environment variables. Helpers read the preferred base and image size from the
 * file's own headers and query the address space to see what a load, a free or a failed load left
 * there. The tests call exports through GetMemoryProcAddress, with the preferred base free and
 * then taken. They also check section protections, expect a given status for each damaged image,
 * and check the kernel32 functions the loader finds by itself.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive_fixtures.h"
#include "package/memory_library.h"
#include "package/sevenzip_interfaces.h"

namespace orva {
namespace {

// An unset variable or unreadable file gives an empty string, which the size check of the first
// test catches.
std::string TestDllBytes() { return test::ReadAllBytes(test::BuildPathFromEnv("ORVA_TEST_DLL")); }

// The DOS and NT headers must lie inside the image; it is only called on the whole test DLL.
const IMAGE_NT_HEADERS32* Headers(const std::string& image) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    return reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + dos->e_lfanew);
}

// The 32-bit address is widened to a pointer; a failed query leaves the structure zeroed.
MEMORY_BASIC_INFORMATION Region(DWORD address) {
    MEMORY_BASIC_INFORMATION info = {};
    ::VirtualQuery(reinterpret_cast<void*>(static_cast<uintptr_t>(address)), &info, sizeof(info));
    return info;
}

// No allocation of ours starts at the address any more. (Wine keeps address ranges of its own
// reserved, so a released image region need not read as MEM_FREE.)
bool NoAllocationAt(DWORD address) {
    const MEMORY_BASIC_INFORMATION info = Region(address);
    // True when the range is free or belongs to an allocation that starts somewhere else.
    return info.State == MEM_FREE || reinterpret_cast<uintptr_t>(info.AllocationBase) != address;
}

// State, allocation base, size and protection together show that a failed load left the range at
// the preferred base as it was.
bool SameRegion(const MEMORY_BASIC_INFORMATION& a, const MEMORY_BASIC_INFORMATION& b) {
    return a.State == b.State && a.AllocationBase == b.AllocationBase && a.RegionSize == b.RegionSize &&
           a.Protect == b.Protect;
}

template <typename Function>
Function Export(const MemoryLibrary* library, const char* name) {
    // A name that is not exported gives a null pointer of the function type, which the 7-Zip test
    // checks before calling.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetMemoryProcAddress(library, name)));
}

// The test DLL mapped at its preferred base and, with that base taken, somewhere else: both must
// behave alike (pointer tables relocated, imports by name and ordinal resolved, TLS callback and
// DllMain called once).
TEST(MemoryLoader, MapsOurTestDllWithRelocationsImportsAndTlsCallback) {
    const std::string image = TestDllBytes();
    ASSERT_GT(image.size(), 1000u) << "ORVA_TEST_DLL";
    const DWORD preferred = Headers(image)->OptionalHeader.ImageBase;
    const DWORD imageSize = Headers(image)->OptionalHeader.SizeOfImage;

    // On the second pass the preferred range is reserved first, so the loader must map the image
    // elsewhere and apply its relocations.
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "preferred base taken" : "preferred base free");
        void* blocker = nullptr;
        if (taken) {
            // Fails only when something else holds the base already, which serves as well.
            blocker = ::VirtualAlloc(reinterpret_cast<void*>(static_cast<uintptr_t>(preferred)), imageSize, MEM_RESERVE,
                                     PAGE_NOACCESS);
        }
        // Starting at -1 shows whether the loader wrote a status at all.
        LONG status = -1;
        MemoryLibrary* library = LoadLibraryFromMemory(image.data(), image.size(), true, &status);
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(status, kMemoryLoadOk);
        EXPECT_EQ(library->status, kMemoryLoadOk);
        EXPECT_TRUE(library->mapped);
        EXPECT_EQ(library->imageSize, imageSize);
        if (taken) {
            EXPECT_NE(reinterpret_cast<uintptr_t>(library->imageBase), preferred);
        }

        // 40 + 2 = 42 must come back under both bases.
        EXPECT_EQ(Export<int (*)(int, int)>(library, "OrvaTestAdd")(40, 2), 42);
        const auto word = Export<const char* (*)(int)>(library, "OrvaTestWord");
        // The strings and results checked here come back the same at the moved base only if the
        // DLL's pointers were relocated.
        EXPECT_STREQ(word(0), "alpha");
        EXPECT_STREQ(word(2), "gamma");
        const auto operation = Export<int (*)(int, int)>(library, "OrvaTestOperation");
        EXPECT_EQ(operation(0, 7), 14);
        EXPECT_EQ(operation(1, 7), 49);
        // The import by name must reach the real kernel function, so the current process id comes
        // back.
        EXPECT_EQ(Export<DWORD (*)()>(library, "OrvaTestNamedImport")(), ::GetCurrentProcessId());
        EXPECT_EQ(Export<UINT (*)()>(library, "OrvaTestOrdinalImport")(), 8u);
        // A count of 1 for both means the TLS callback and DllMain each ran once for this load.
        EXPECT_EQ(Export<LONG (*)()>(library, "OrvaTestTlsAttaches")(), 1);
        EXPECT_EQ(Export<LONG (*)()>(library, "OrvaTestDllMainAttaches")(), 1);
        // The instance handle the DLL sees is the base it was mapped at.
        EXPECT_EQ(Export<void* (*)()>(library, "OrvaTestInstance")(), library->imageBase);

        // Lookup is exact: a different case, a prefix of a name and an unknown name all give null.
        EXPECT_EQ(GetMemoryProcAddress(library, "orvatestadd"), nullptr) << "names are case-sensitive";
        EXPECT_EQ(GetMemoryProcAddress(library, "OrvaTestAd"), nullptr);
        EXPECT_EQ(GetMemoryProcAddress(library, "Missing"), nullptr);

        // The base is saved first, since the library is gone after the free.
        const DWORD base = static_cast<DWORD>(reinterpret_cast<uintptr_t>(library->imageBase));
        FreeLibraryFromMemory(library);
        EXPECT_TRUE(NoAllocationAt(base));
        // The reservation is released only after the check, so the check sees the loader's own
        // region gone.
        if (blocker != nullptr) ::VirtualFree(blocker, 0, MEM_RELEASE);
    }
}

TEST(MemoryLoader, EntryPointIsCalledOnlyWhenAsked) {
    const std::string image = TestDllBytes();
    // With false, DllMain is not called, yet the TLS callback still runs once.
    MemoryLibrary* library = LoadLibraryFromMemory(image.data(), image.size(), false);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(Export<LONG (*)()>(library, "OrvaTestDllMainAttaches")(), 0);
    EXPECT_EQ(Export<LONG (*)()>(library, "OrvaTestTlsAttaches")(), 1);
    FreeLibraryFromMemory(library);
}

TEST(MemoryLoader, SectionsGetTheirProtections) {
    const std::string image = TestDllBytes();
    MemoryLibrary* library = LoadLibraryFromMemory(image.data(), image.size(), true);
    ASSERT_NE(library, nullptr);
    const auto* nt = Headers(image);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    int checked = 0;
    // Section names are 8 bytes and need not end in NUL, so strncmp compares at most 8. Exactly
    // these three names must be found.
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        const char* name = reinterpret_cast<const char*>(section->Name);
        MEMORY_BASIC_INFORMATION info = {};
        ::VirtualQuery(library->imageBase + section->VirtualAddress, &info, sizeof(info));
        if (std::strncmp(name, ".text", 8) == 0) {
            EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READ));
            ++checked;
        } else if (std::strncmp(name, ".rdata", 8) == 0) {
            EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READONLY));
            ++checked;
        } else if (std::strncmp(name, ".data", 8) == 0) {
            EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READWRITE));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);
    FreeLibraryFromMemory(library);
}

// Broken images fail with their status, and no image region is left behind.
TEST(MemoryLoader, BrokenImagesFailWithTheirStatusAndLeaveNothingMapped) {
    const std::string image = TestDllBytes();
    const auto* nt = Headers(image);
    const DWORD preferred = nt->OptionalHeader.ImageBase;
    // Taken before any failed load; each case must leave this range the same.
    const MEMORY_BASIC_INFORMATION before = Region(preferred);
    const size_t ntOffset = reinterpret_cast<const char*>(nt) - image.data();
    const IMAGE_SECTION_HEADER* last = IMAGE_FIRST_SECTION(nt) + nt->FileHeader.NumberOfSections - 1;
    while (last->SizeOfRawData == 0) --last;

    std::string otherMachine = image;
    // A well-formed image that declares another architecture.
    reinterpret_cast<IMAGE_NT_HEADERS32*>(&otherMachine[ntOffset])->FileHeader.Machine = IMAGE_FILE_MACHINE_AMD64;
    std::string missingImport = image;
    const size_t name = missingImport.find("oleaut32.dll");
    ASSERT_NE(name, std::string::npos);
    // A replacement of the same length keeps every offset in place, while the import now names a
    // library that cannot be loaded.
    missingImport.replace(name, 12, "oleaut99.dll");

    const struct {
        const char* name;
        std::string bytes;
        LONG status;
    } cases[] = {
        {"empty", "", kMemoryLoadNotX86Image},
        {"DOS header only", image.substr(0, 64), kMemoryLoadNotX86Image},
        {"cut in the NT headers", image.substr(0, ntOffset + 40), kMemoryLoadNotX86Image},
        {"cut in the section table", image.substr(0, ntOffset + sizeof(IMAGE_NT_HEADERS32) + 20),
         kMemoryLoadNotX86Image},
        {"cut in the last section", image.substr(0, last->PointerToRawData + last->SizeOfRawData / 2),
         kMemoryLoadNotX86Image},
        {"another machine", otherMachine, kMemoryLoadNotX86Image},
        {"not an image", std::string(4096, 'x'), kMemoryLoadNotX86Image},
        {"an import that cannot be loaded", missingImport, kMemoryLoadImportFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LONG status = -1;
        EXPECT_EQ(LoadLibraryFromMemory(c.bytes.data(), c.bytes.size(), true, &status), nullptr);
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(SameRegion(Region(preferred), before));
    }
    // A null pointer with a non-zero size fails too.
    EXPECT_EQ(LoadLibraryFromMemory(nullptr, 100, true), nullptr);
}

TEST(MemoryLoader, FindsTheKernelFunctionsThroughTheModuleList) {
    MemoryLoaderKernel kernel;
    // The loader's own lookup must land on the very functions that GetProcAddress returns for
    // kernel32.
    ASSERT_TRUE(FindLoaderKernel(kernel));
    const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    EXPECT_EQ(reinterpret_cast<void*>(kernel.virtualAlloc),
              reinterpret_cast<void*>(::GetProcAddress(kernel32, "VirtualAlloc")));
    EXPECT_EQ(reinterpret_cast<void*>(kernel.loadLibraryA),
              reinterpret_cast<void*>(::GetProcAddress(kernel32, "LoadLibraryA")));
    EXPECT_NE(kernel.getProcAddress, nullptr);
}

// The 7-Zip library of the build maps, and its Zip handler can be created.
TEST(MemoryLoader, MapsThe7ZipLibraryAndCreatesItsZipHandler) {
    const std::string image = test::ReadAllBytes(test::BuildPathFromEnv("ORVA_7Z_DLL"));
    // The size check catches an unset variable or a missing file before the load.
    ASSERT_GT(image.size(), 100000u);
    LONG status = -1;
    MemoryLibrary* library = LoadLibraryFromMemory(image.data(), image.size(), true, &status);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(status, kMemoryLoadOk);
    const auto createObject = Export<sevenzip::CreateObjectFunction>(library, "CreateObject");
    ASSERT_NE(createObject, nullptr);
    IUnknown* handler = nullptr;
    // The handler is asked for by the Zip class id and the IInArchive interface id; S_OK and a
    // non-null pointer show the mapped library works.
    EXPECT_EQ(createObject(&sevenzip::kCLSID_ZipHandler, &sevenzip::kIID_IInArchive, reinterpret_cast<void**>(&handler)),
              S_OK);
    ASSERT_NE(handler, nullptr);
    handler->Release();
    // Mapped 7-Zip images stay for the rest of the process, as in the installer.
}

}  // namespace
}  // namespace orva
