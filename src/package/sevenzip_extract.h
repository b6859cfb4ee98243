// The fallback extraction through the 7-Zip library, which the installer carries as resource
// type "DLL", id 163 (packed: the image's size as 4 bytes, little-endian, then the image in zlib
// format), and maps with its own loader.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace orva {

// Results of ExtractWith7Zip besides 0.
constexpr int kSevenZipNoCreateObject = 70001;  // library not mapped or without CreateObject
constexpr int kSevenZipNoClassObject = 70002;   // CreateObject failed for the Zip handler
constexpr int kSevenZipCannotOpenFile = 70003;  // the archive file cannot be opened for reading
constexpr int kSevenZipNotAnArchive = 70004;    // not accepted by the Zip handler; 70004 + r for
                                                // an extraction that returned r

// Resource id of the library image (type "DLL").
constexpr int kSevenZipResourceId = 163;

// A library image in memory.
struct LibraryImage {
    const void* data = nullptr;
    size_t size = 0;
};

// The "DLL" resource 163 of a module (the running executable when module is null), as stored;
// empty when the module has none.
LibraryImage FindSevenZipResource(HMODULE module);
// The library image of a packed resource; false (and `image` empty) when it is damaged.
bool UnpackLibraryImage(const LibraryImage& packed, std::string& image);

// Extracts the archive (always read as a zip archive) into the output folder with the library
// from the installer's own resources. topFolders is replaced by the top-level folders found
// (without "\"). listOnly stops at the first item inside a top-level folder. Returns 0 or one of
// the codes above. Items that would leave the output folder, and items the library reports as
// damaged, fail the extraction. A rename replaces the top folder's name of every item, as the zip
// reader's does, so that both extractors write the same tree.
int ExtractWith7Zip(const std::wstring& archive, const std::wstring& outputFolder,
                    std::vector<std::wstring>& topFolders, bool listOnly, const std::wstring& rename = std::wstring());

// The same with the library taken from the given image (tests, tools).
int ExtractWith7ZipUsing(const LibraryImage& library, const std::wstring& archive, const std::wstring& outputFolder,
                         std::vector<std::wstring>& topFolders, bool listOnly,
                         const std::wstring& rename = std::wstring());

}  // namespace orva
