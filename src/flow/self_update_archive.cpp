/*
 * Verifies a downloaded self-update archive against its offer's digests, unpacks the new installer
 * and vets it before returning its path. UnpackSelfUpdate keeps a fixed order: digests first, then
 * a cleared extraction folder, and extraction with the zip reader, falling back to the 7-Zip
 * library. The extracted file's name comes next, then its signature against the running installer,
 * and last its version resource. The path helpers fix where the archive, the extraction folder and
 * the new installer sit under the work folder. Digests computed during the download are used when
 * given, so the archive is not read again.
 */
#include "flow/self_update_archive.h"

#include <vector>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/text_utils.h"
#include "base/version_utils.h"
#include "flow/self_update_signature.h"
#include "base/md5.h"
#include "package/sevenzip_extract.h"
#include "base/sha256.h"
#include "package/zip_archive.h"

namespace orva {

namespace {

constexpr wchar_t kNewInstallerName[] = L"OrvaInstaller.exe";

// The zip reader's answer: the last entry it extracted, or empty text.
std::wstring ExtractWithZipReader(const std::wstring& archive, const std::wstring& folder) {
    std::vector<std::wstring> found;
    const std::wstring filter = kNewInstallerName;
    const int result = ExtractZip(archive, folder, &found, &filter, nullptr);
    // Only a zero result with at least one entry found counts, and the last entry found is taken.
    if (result == 0 && !found.empty()) return PathJoin(folder, found.back());
    LogDebug(L"unzip Failed, ErrorCode=%d, File:%s", result, archive.c_str());
    return std::wstring();
}

// The 7-Zip library's answer: the last top-level folder joined with the program's name.
std::wstring ExtractWithSevenZip(const std::wstring& archive, const std::wstring& folder) {
    LogInfo(L"Try 7zip");
    std::vector<std::wstring> topFolders;
    if (ExtractWith7Zip(archive, folder, topFolders, false) != 0 || topFolders.empty()) return std::wstring();
    // The path is only built here; UnpackSelfUpdate checks that the file exists.
    return PathJoin(PathJoin(folder, topFolders.back()), kNewInstallerName);
}

}  // namespace

std::wstring SelfUpdateArchivePath(const std::wstring& workFolder) {
    return PathJoin(workFolder, L"OrvaInstaller.zip");
}

std::wstring SelfUpdateExtractFolder(const std::wstring& workFolder) { return PathJoin(workFolder, L"temp"); }

std::wstring NewInstallerPath(const std::wstring& workFolder) {
    return PathJoin(PathJoin(SelfUpdateExtractFolder(workFolder), L"OrvaInstaller"), kNewInstallerName);
}

bool ArchiveMatchesOffer(const std::wstring& archive, const SelfUpdateOffer& offer, const ArchiveDigests& known) {
    if (!offer.md5.empty()) {
        // A digest known from the download saves reading the file again. An empty one is computed
        // from the archive.
        const std::wstring digest = !known.md5.empty() ? known.md5 : Md5OfFile(archive);
        // The comparison is exact text, against offer digests that ReadUpdateCheckReply
        // lowercased.
        if (digest != offer.md5) {
            LogError(L"self-update archive refused, its MD5 %s is not the offered %s", digest.c_str(),
                     offer.md5.c_str());
            return false;
        }
    }
    // Both digests are checked when the offer carries both, and an absent one is skipped, so an
    // offer with none passes.
    if (!offer.sha256.empty()) {
        const std::wstring digest = !known.sha256.empty() ? known.sha256 : Sha256OfFile(archive);
        if (digest != offer.sha256) {
            LogError(L"self-update archive refused, its SHA-256 %s is not the offered %s", digest.c_str(),
                     offer.sha256.c_str());
            return false;
        }
    }
    return true;
}

bool IsOfferedInstaller(const std::wstring& exe, const SelfUpdateOffer& offer) {
    // An empty offered version never matches, not even a file whose version text is empty.
    return !offer.version.empty() && FileExists(exe) && GetFileVersionString(exe) == offer.version;
}

std::wstring UnpackSelfUpdate(const std::wstring& workFolder, const SelfUpdateOffer& offer,
                              const ArchiveDigests& known) {
    const std::wstring archive = SelfUpdateArchivePath(workFolder);
    // The archive must match before anything is extracted from it.
    if (!ArchiveMatchesOffer(archive, offer, known)) return std::wstring();

    // Nothing left over from an earlier run may stand in for what this archive holds.
    const std::wstring folder = SelfUpdateExtractFolder(workFolder);
    DeleteTree(folder);
    N_CreateFolder(folder);

    std::wstring exe = ExtractWithZipReader(archive, folder);
    if (exe.empty()) exe = ExtractWithSevenZip(archive, folder);
    // The name must follow a backslash, so a file such as XOrvaInstaller.exe is refused.
    if (exe.empty() || !FileExists(exe) || !EndsWithNoCase(exe, std::wstring(L"\\") + kNewInstallerName)) {
        LogError(L"self-update archive refused, it holds no %s: %s", kNewInstallerName, archive.c_str());
        return std::wstring();
    }
    // Its signature is checked before anything else reads or runs it.
    if (!CheckUpdateSignature(GetExePath(), exe)) return std::wstring();
    // The version resource is read only after the signature was accepted.
    if (!IsOfferedInstaller(exe, offer)) {
        LogError(L"self-update archive refused, %s has version \"%s\" instead of the offered %s", exe.c_str(),
                 GetFileVersionString(exe).c_str(), offer.version.c_str());
        return std::wstring();
    }
    return exe;
}

}  // namespace orva
