/*
 * Decides whether installation can be skipped because the package is already in place.
 * CheckInstalledVersion lists the archive's entries and requires each to exist under the target
 * folder, searching them for the main file as it goes. It compares that file's version with the
 * one GetZipFileVersion reads from the archive. An equal version counts only when every entry
 * exists, and both cases also need a complete uninstall registration.
 */
#include "package/zip_version_check.h"

#include <vector>

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/version_utils.h"
#include "package/uninstall_registration.h"
#include "package/zip_archive.h"

namespace orva {

InstalledVersion CheckInstalledVersion(const InstallData& data, const ZipLayout& layout) {
    InstalledVersion installed;
    // When any precondition is missing, the result has an empty version and upToDate false.
    if (!layout.listedByZipReader || !data.CheckVersion || data.checkVersionFile.empty()) return installed;

    const std::wstring everyEntry = L"*";
    std::vector<std::wstring> entries;
    const int listed = ExtractZip(data.FilePath, std::wstring(), &entries, &everyEntry,
                                  layout.multiFolder ? nullptr : &layout.renameName);

    bool complete = true;
    std::vector<std::wstring> candidates;
    // A listing failure leaves no candidates, so the check ends with nothing known.
    if (listed == 0) {
        for (const std::wstring& entry : entries) {
            const std::wstring path = PathJoin(layout.targetFolder, entry);
            if (!PathExists(path)) {
                LogDebug(L"not all file exist: %s", path.c_str());
                complete = false;
                // The search stops at the first missing entry, but candidates found before it
                // still count.
                break;
            }
            FindFiles(path, data.checkVersionFile, 6, candidates, true, false);
        }
    }
    if (candidates.empty()) return installed;

    // Several matches are narrowed to the one created last.
    installed.version = GetFileVersionString(NewestByCreationTime(candidates));
    const std::wstring packaged = GetZipFileVersion(data.FilePath, data.checkVersionFile);
    LogDebug(L"check version old: %s, new: %s", installed.version.c_str(), packaged.c_str());
    // When either version is unknown, upToDate stays false while the installed version is still
    // reported.
    if (installed.version.empty() || packaged.empty()) return installed;

    const int order = CompareDottedVersions(packaged, installed.version);
    // Example: installed "2.0" against packaged "1.9" counts even with files missing, while an
    // equal "2.0" with a missing file is installed again.
    if (order < 0 || (order == 0 && complete)) {
        LogDebug(L"Current version %s, new version %s", installed.version.c_str(), packaged.c_str());
        // Files without their registration are what a run killed mid-install leaves: they are
        // installed again, which also applies the package configuration and registers them.
        const bool registered = layout.installsInstaller
                                    ? IsRegistrationComplete(layout.location, std::wstring(), false)
                                    : IsRegistrationComplete(layout.location, data.uninstallId, data.MainProduct);
        if (registered) {
            installed.upToDate = true;
        } else {
            LogInfo(L"installed files at %s are not registered completely, installing again", layout.location.c_str());
        }
    }
    return installed;
}

}  // namespace orva
