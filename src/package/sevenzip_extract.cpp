// ExtractWith7Zip: maps the 7-Zip library, opens the archive with its Zip handler and extracts
// every item through CArchiveExtractCallback.
#include "package/sevenzip_extract.h"

#include "base/installer_log.h"
#include "base/packed_bytes.h"
#include "base/unique_handle.h"
#include "package/memory_library.h"
#include "package/sevenzip_callbacks.h"
#include "package/sevenzip_interfaces.h"
#include "package/sevenzip_streams.h"

namespace orva {

namespace {

using namespace sevenzip;

constexpr UINT64 kMaxStartSearch = 0x800000;

// A fresh reference to a new callback or stream object (their count starts at zero).
template <typename Object>
UniqueCom<Object> MakeObject() {
    auto* object = new Object();
    object->AddRef();
    return UniqueCom<Object>(object);
}

}  // namespace

LibraryImage FindSevenZipResource(HMODULE module) {
    LibraryImage image;
    if (module == nullptr) module = ::GetModuleHandleW(nullptr);
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(kSevenZipResourceId), L"DLL");
    if (resource == nullptr) return image;
    HGLOBAL loaded = ::LoadResource(module, resource);
    if (loaded == nullptr) return image;
    image.data = ::LockResource(loaded);
    image.size = image.data != nullptr ? ::SizeofResource(module, resource) : 0;
    return image;
}

bool UnpackLibraryImage(const LibraryImage& packed, std::string& image) {
    return UnpackStoredBytes(packed.data, packed.size, image);
}

int ExtractWith7Zip(const std::wstring& archive, const std::wstring& outputFolder,
                    std::vector<std::wstring>& topFolders, bool listOnly, const std::wstring& rename) {
    std::string image;
    UnpackLibraryImage(FindSevenZipResource(nullptr), image);
    return ExtractWith7ZipUsing(LibraryImage{image.empty() ? nullptr : image.data(), image.size()}, archive,
                                outputFolder, topFolders, listOnly, rename);
}

int ExtractWith7ZipUsing(const LibraryImage& library, const std::wstring& archive, const std::wstring& outputFolder,
                         std::vector<std::wstring>& topFolders, bool listOnly, const std::wstring& rename) {
    // Each call maps its own copy, which stays for the rest of the process: the library may
    // keep threads or objects alive that must never see their code unmapped.
    MemoryLibrary* mapped =
        library.data != nullptr ? LoadLibraryFromMemory(library.data, library.size, true) : nullptr;
    const auto createObject =
        reinterpret_cast<CreateObjectFunction>(reinterpret_cast<void*>(GetMemoryProcAddress(mapped, "CreateObject")));
    if (createObject == nullptr) {
        LogError(L"7zip can not get CreateObject");
        return kSevenZipNoCreateObject;
    }
    LogDebug(L"start unzip file with 7zip: %s", archive.c_str());

    UniqueCom<IInArchive> handler;
    if (createObject(&kCLSID_ZipHandler, &kIID_IInArchive, reinterpret_cast<void**>(handler.put())) != S_OK ||
        !handler) {
        LogError(L"7zip can not get class object");
        return kSevenZipNoClassObject;
    }

    UniqueCom<CInFileStream> file = MakeObject<CInFileStream>();
    if (!file.get()->Open(archive)) {
        LogError(L"7zip can not open archive file : %s", archive.c_str());
        return kSevenZipCannotOpenFile;
    }
    UniqueCom<CArchiveOpenCallback> openCallback = MakeObject<CArchiveOpenCallback>();
    if (handler.get()->Open(file.get(), &kMaxStartSearch, openCallback.get()) != S_OK) {
        LogError(L"7zip can not open file as archive : %s", archive.c_str());
        return kSevenZipNotAnArchive;
    }

    std::wstring folder = outputFolder;
    if (folder.empty() || folder.back() != L'\\') folder.push_back(L'\\');
    UniqueCom<CArchiveExtractCallback> extractCallback = MakeObject<CArchiveExtractCallback>();
    extractCallback.get()->Init(handler.get(), folder, listOnly, rename);
    HRESULT extracted = handler.get()->Extract(nullptr, 0xFFFFFFFF, 0, extractCallback.get());
    // Damaged items do not stop the extraction, but a package with damaged files has not been
    // extracted: the run counts as failed.
    if (!listOnly && extracted == S_OK && extractCallback.get()->errorCount() > 0) {
        LogError(L"7zip extracted %d damaged items", extractCallback.get()->errorCount());
        extracted = E_FAIL;
    }
    handler.get()->Close();

    if (!listOnly && extracted != S_OK) {
        LogError(L"7zip Extract Error, ret:%ld", static_cast<long>(extracted));
        topFolders.clear();
        return static_cast<int>(static_cast<unsigned>(kSevenZipNotAnArchive) + static_cast<unsigned>(extracted));
    }
    topFolders = extractCallback.get()->topFolders();
    if (!topFolders.empty()) LogDebug(L"7zip unzip successfully, top folder: %s", topFolders.front().c_str());
    return 0;
}

}  // namespace orva
