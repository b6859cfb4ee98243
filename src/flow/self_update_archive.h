// The self-update archive in the work folder: verified against the offer, unpacked, and the new
// installer inside it checked before anything copies or starts it.
#pragma once

#include <string>

#include "flow/self_update_reply.h"

namespace orva {

// "OrvaInstaller.zip", the archive's name in the work folder.
std::wstring SelfUpdateArchivePath(const std::wstring& workFolder);
// "temp", the extraction folder in the work folder.
std::wstring SelfUpdateExtractFolder(const std::wstring& workFolder);
// "temp\OrvaInstaller\OrvaInstaller.exe", where the new installer lands.
std::wstring NewInstallerPath(const std::wstring& workFolder);

// Digests of the archive already known because they were computed while it was written; an
// empty text is computed from the file when the offer asks for it.
struct ArchiveDigests {
    std::wstring md5;
    std::wstring sha256;
};

// True when the archive matches every digest the offer carries (always true without one).
bool ArchiveMatchesOffer(const std::wstring& archive, const SelfUpdateOffer& offer,
                         const ArchiveDigests& known = ArchiveDigests());

// True when the file's version resource names exactly the offered version.
bool IsOfferedInstaller(const std::wstring& exe, const SelfUpdateOffer& offer);

// Verifies the archive, empties the extraction folder, extracts "OrvaInstaller.exe" with the zip
// reader (the 7-Zip library when that finds nothing) and checks the extracted program's signature
// against the running installer's publisher (self_update_signature.h) and its version.
// The program's path, or empty text when any of it failed (logged).
std::wstring UnpackSelfUpdate(const std::wstring& workFolder, const SelfUpdateOffer& offer,
                              const ArchiveDigests& known = ArchiveDigests());

}  // namespace orva
