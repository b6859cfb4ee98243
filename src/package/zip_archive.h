// Zip archives through the zip reader and writer (minizip, 64-bit API, wide-character Windows
// file functions): extraction with listing and filtering, single files pulled out of a package,
// the first entry of an archive in memory, and new archives from a list of files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace orva {

// Extracts the archive into the output folder; an empty output folder writes nothing (listing
// only). With a list, what is appended depends on the filter:
//   no filter: each top-level folder once as "name\" and each top-level file (all entries written)
//   "*":       every entry path in archive order (nothing written)
//   other:     the entries whose path ends with the filter, compared case-insensitively (only
//              those written)
// Without a list the filter is ignored. A rename replaces the first component of every path that
// has one. Returns 0, -1 when the archive cannot be opened, or the result of the first entry that
// failed. Entries that would leave the output folder fail the extraction.
int ExtractZip(const std::wstring& archive, const std::wstring& outputFolder, std::vector<std::wstring>* list,
               const std::wstring* filter, const std::wstring* rename);

// Extracts the file named by the filter (the last matching entry) into the scratch folder
// "%TEMP%\OrvaInstaller\<installer id>\temp", runs it hidden with the arguments (at most three
// minutes) and removes the scratch folder. The exit code, or -1 when nothing matched, the
// extraction failed or the program did not start.
int RunFileFromZip(const std::wstring& archive, const std::wstring& fileName, const std::wstring& arguments);

// The file version ("a.b.c.d") of the file named by the filter inside the archive, read from a
// scratch copy; empty text when there is none.
std::wstring GetZipFileVersion(const std::wstring& archive, const std::wstring& fileName);

// The uncompressed content of the first entry of a zip archive held in memory, with its length;
// null when the block is no archive or the entry cannot be read completely and intact.
std::unique_ptr<unsigned char[]> ReadFirstZipEntry(const void* data, size_t length, unsigned long& entryLength);

// Writes a new archive (an existing file is replaced) with one deflated entry per file, named
// after the file's name alone and dated with its last-write time. A file that cannot be opened
// leaves an empty entry. 0, or -1 when the archive cannot be created.
int CreateZip(const std::wstring& archivePath, const std::vector<std::wstring>& files);

}  // namespace orva
