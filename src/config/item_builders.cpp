/*
 * Turns one item's key-value map into the actions that fetch and install it. DecideItemLocation
 * first settles whether the file is used in place, taken from the local configuration folder or
 * downloaded into the work folder. Each builder emits a download action only in that last case,
 * ahead of its install action. Runtime prerequisites ignore the product selection. Setup programs
 * and zip packages consult the selection's deselection and exclusion checks, and zip packages must
 * first pass the architecture and Windows-version filters. The builders keep no state of their own
 * and take every outside answer from the PlanContext.
 */
#include "config/item_builders.h"

#include "base/installer_log.h"
#include "config/item_values.h"
#include "config/unzip_shortcuts.h"
#include "base/file_utils.h"
#include "base/text_utils.h"

namespace orva {

namespace {

// "size" as an unsigned 32-bit number; 0 when absent or not a number.
std::uint32_t ItemByteSize(const ItemMap& item) {
    // A negative, empty or overflowing value such as "-1" or "4294967296" fails ParseUInt32 and
    // gives 0, the same as a missing key.
    std::uint32_t size = 0;
    if (!HasKey(item, L"size") || !ParseUInt32(ItemValue(item, L"size"), size)) return 0;
    return size;
}

// The download part shared by setup programs and zip packages.
Action PackageDownload(const ItemMap& item) {
    // Holds what setup programs and zip packages share; callers add their own component flags or
    // logging. The id, URL, name and checksum come straight from the item and are empty when a key
    // is absent.
    Action download = MakeAction(kActionDownloadPackage);
    download.id = ItemValue(item, L"id");
    DownloadData& data = download.download_data;
    data.UpdateType = L"setup";
    data.URL = ItemValue(item, L"url");
    data.ByteSize = ItemByteSize(item);
    data.Name = ItemValue(item, L"filename");
    data.DisplayName = ItemValue(item, L"displayname");
    data.Md5 = ItemValue(item, L"md5");
    return download;
}

// The architecture and Windows-version filters of zip packages; true when the package applies.
bool ZipPackageApplies(const ItemMap& item, const PlanContext& context) {
    // An item without "arch" passes on both kinds of Windows. With it, only the value naming the
    // other architecture rejects the package, so any other text passes.
    const bool hasArch = HasKey(item, L"arch");
    const std::wstring arch = ItemValue(item, L"arch");
    if (context.is64BitWindows) {
        if (hasArch && arch == L"x86") return false;
    } else {
        // is64BitOnly is checked only on 32-bit Windows; on 64-bit Windows it has no effect.
        if (IsYes(item, L"is64BitOnly")) return false;
        if (hasArch && arch == L"x64") return false;
    }

    const std::wstring unsupported = ItemValue(item, L"unsupportedos");
    if (!unsupported.empty()) {
        // Pieces are compared as they are: "7, 8" names "7" and " 8", which is not Windows 8.
        size_t start = 0;
        for (;;) {
            const size_t comma = unsupported.find(L',', start);
            // When no comma is left, npos as the count takes the rest of the text. So "7,8" yields
            // "7" and then "8", and a text without commas is a single piece.
            const std::wstring piece = unsupported.substr(start, comma == std::wstring::npos ? comma : comma - start);
            if (piece == context.osName) {
                LogInfo(L"cur OS: %s, unsupported OS: %s", context.osName.c_str(), unsupported.c_str());
                return false;
            }
            if (comma == std::wstring::npos) break;
            start = comma + 1;
        }
    }
    return true;
}

}  // namespace

ItemLocation DecideItemLocation(const ItemMap& item, const PlanContext& context) {
    const std::wstring url = ItemValue(item, L"url");
    // The http test comes first, so a web address is never looked up as a file. A local path that
    // does not exist is treated as remote too.
    const bool remote = StartsWithNoCase(url, L"http") || !FileExists(url);
    ItemLocation location;
    if (!remote) {
        location.filePath = url;
        return location;
    }
    const std::wstring fileName = ItemValue(item, L"filename");
    // An empty local configuration folder skips the check for a local copy.
    if (!context.localConfigFolder.empty()) {
        const std::wstring local = PathJoin(context.localConfigFolder, fileName);
        if (FileExists(local)) {
            location.filePath = local;
            return location;
        }
    }
    location.download = true;
    // This is where the download will be stored; the install action points at it before the file
    // exists.
    location.filePath = PathJoin(context.workFolder, fileName);
    return location;
}

ActionList GetPreRequestActon(const ItemMap& item, const std::wstring& repairParameter, bool satisfied,
                              const PlanContext& context) {
    const bool systemComponent = IsYes(item, L"systemcomponents");
    const bool orvaComponent = IsYes(item, L"orvacomponents");
    const std::wstring displayName = ItemValue(item, L"displayname");
    const bool hasMd5 = HasKey(item, L"md5");
    const std::wstring md5 = ItemValue(item, L"md5");
    const ItemLocation location = DecideItemLocation(item, context);

    ActionList actions;
    // Only a remote file needs a download action; an in-place or local file goes straight to the
    // install action below.
    if (location.download) {
        Action download = MakeAction(kActionDownloadPrerequisite);
        download.id = ItemValue(item, L"id");
        DownloadData& data = download.download_data;
        data.URL = ItemValue(item, L"url");
        data.Name = ItemValue(item, L"filename");
        data.DisplayName = displayName;
        data.SystemComponent = systemComponent;
        data.OrvaComponent = orvaComponent;
        if (hasMd5) {
            data.Md5 = md5;
            LogDebug(L"Download GetPreRequestActon file:%s MD5:%s \r\n", displayName.c_str(), md5.c_str());
        }
        std::uint32_t size = 0;
        // Unlike ItemByteSize, a missing or invalid size leaves ByteSize untouched instead of
        // writing 0.
        if (HasKey(item, L"size") && ParseUInt32(ItemValue(item, L"size"), size)) {
            data.ByteSize = size;
            LogDebug(L"Download GetPreRequestActon file:%s size:%ld \r\n", displayName.c_str(),
                     static_cast<unsigned long>(size));
        }
        actions.push_back(std::move(download));
    }

    Action install = MakeAction(kActionInstallPrerequisite);
    // The id falls back to "uninstallid" when the item has no "id". The download action above
    // takes "id" only, so the two ids can differ.
    install.id = HasKey(item, L"id") ? ItemValue(item, L"id") : ItemValue(item, L"uninstallid");
    InstallData& data = install.install_data;
    data.InstallType = kInstallTypePrerequisite;
    data.Name = ItemValue(item, L"filename");
    data.FilePath = location.filePath;
    data.DisplayName = displayName;
    data.CommandLineParameter = ItemValue(item, L"parameter");
    // Windows Installer's "success, restart required" and "success, restart initiated".
    data.ExitCodes = {{3010, kExitCodeRestartRequired}, {1641, kExitCodeRestartRequired}};
    data.ProgressTimerMs = 1000;
    data.Downloaded = location.download;
    if (hasMd5) {
        data.Md5 = md5;
        LogDebug(L"Download GetPreRequestActon install_data md5:%s \r\n", md5.c_str());
    }
    data.IsPrerequisite = IsYes(item, L"isPrerequisite");
    data.RepairParameter = repairParameter;
    install.SystemComponent = systemComponent;
    install.OrvaComponent = orvaComponent;
    // Satisfied comes from the caller, so a prerequisite that is already present still yields its
    // install action, marked satisfied, rather than being dropped.
    install.Satisfied = satisfied;
    actions.push_back(std::move(install));
    return actions;
}

ActionList GetMSIAction(const ItemMap& item, const PlanContext& context) {
    const std::wstring fileName = ItemValue(item, L"filename");
    const std::wstring displayName = ItemValue(item, L"displayname");
    // The selection is asked with mainProduct false, so deselected uninstall ids of products with
    // the same display name count as well as deselected names. This one answer gates both actions.
    const bool wanted = !context.selection->IsProductDeselected(displayName, false) &&
                        !context.selection->IsExcludedApp(fileName);
    const ItemLocation location = DecideItemLocation(item, context);

    ActionList actions;
    if (location.download) {
        Action download = PackageDownload(item);
        if (HasKey(item, L"md5")) {
            LogDebug(L"GetMSIAction download_data fileName:%s md5:%s \r\n", fileName.c_str(),
                     download.download_data.Md5.c_str());
        } else {
            LogDebug(L"GetMSIAction download_data fileName:%s no md5 \r\n", fileName.c_str());
        }
        // The download is built and logged even when unwanted, and then simply dropped.
        if (wanted) actions.push_back(std::move(download));
    }

    Action install = MakeAction(kActionInstallPackage);
    install.id = ItemValue(item, L"id");
    InstallData& data = install.install_data;
    data.UpdateType = L"setup";
    data.InstallType = kInstallTypeSetupProgram;
    data.Name = fileName;
    data.FilePath = location.filePath;
    data.DisplayName = displayName;
    // Md5 is copied even when the key is absent, as empty text.
    data.Md5 = ItemValue(item, L"md5");
    data.Upgrade_code = ItemValue(item, L"upgradecode");
    // Forward slashes in the install folder become backslashes: C:/Apps/X gives C:\Apps\X.
    data.InstallFolder = ToBackslashes(ItemValue(item, L"installfolder"));
    data.checkVersionFile = ItemValue(item, L"mainfile");
    // The Windows Installer log switch comes before the item's own parameters, with the path
    // quoted so spaces stay in one argument. With ismLogPath C:\t\i.log and parameter /qn the
    // result is  /log "C:\t\i.log" /qn, with a leading space.
    data.CommandLineParameter = L" /log \"" + context.ismLogPath + L"\" " + ItemValue(item, L"parameter");
    data.Downloaded = location.download;
    if (wanted) actions.push_back(std::move(install));
    return actions;
}

ActionList GetUnzipAction(const ItemMap& item, const PlanContext& context) {
    // A package rejected by the filters yields no actions at all, not even a download.
    if (!ZipPackageApplies(item, context)) return ActionList();

    const std::wstring url = ItemValue(item, L"url");
    LogDebug(L"Pending unzip action file path :%s ", url.c_str());

    const std::wstring fileName = ItemValue(item, L"filename");
    const std::wstring displayName = ItemValue(item, L"displayname");
    const bool systemComponent = IsYes(item, L"systemcomponents");
    const bool orvaComponent = IsYes(item, L"orvacomponents");
    // Exclusion is looked up once, by file name, and applies to both the download and the install.
    const bool excluded = context.selection->IsExcludedApp(fileName);
    const ItemLocation location = DecideItemLocation(item, context);

    ActionList actions;
    if (location.download) {
        Action download = PackageDownload(item);
        download.download_data.SystemComponent = systemComponent;
        download.download_data.OrvaComponent = orvaComponent;
        if (HasKey(item, L"md5")) {
            LogDebug(L"GetUnzipAction download_data fileName:%s md5:%s \r\n", fileName.c_str(),
                     download.download_data.Md5.c_str());
        }
        // The download check passes mainProduct false, so deselected uninstall ids of same-named
        // products count as well as deselected names.
        if (!context.selection->IsProductDeselected(displayName, false) && !excluded) {
            actions.push_back(std::move(download));
        }
        // Logged even when the download was dropped.
        LogDebug(L"Add download action :%s ", location.filePath.c_str());
    }

    Action install = MakeAction(kActionInstallPackage);
    install.id = ItemValue(item, L"id");
    InstallData& data = install.install_data;
    data.ProgressTimerMs = 160;
    data.UpdateType = L"setup";
    data.Name = fileName;
    data.Md5 = ItemValue(item, L"md5");
    data.FilePath = location.filePath;
    data.Downloaded = location.download;
    data.DisplayName = displayName;
    data.uninstallId = ItemValue(item, L"uninstallid");
    data.InstallType = kInstallTypeZip;
    data.InstallFolder = ToBackslashes(ItemValue(item, L"installfolder"));
    data.CheckVersion = IsYes(item, L"checkversion");
    // A package is a main product unless marked "subaction"; OfferedProductNames never offers
    // sub-actions.
    data.MainProduct = !IsYes(item, L"subaction");
    data.IsPrerequisite = IsYes(item, L"isPrerequisite");
    data.checkVersionFile = ItemValue(item, L"mainfile");
    data.version = ItemValue(item, L"version");
    data.CommandLineParameter = ItemValue(item, L"parameter");
    data.preexecfile = ItemValue(item, L"preexecfile");
    data.RegisterUninstall = !IsYes(item, L"notuninstall");
    install.SystemComponent = systemComponent;
    install.OrvaComponent = orvaComponent;
    install.NoShortcut = IsYes(item, L"noshortcut");
    ApplyShortcutKeys(item, context.desktopShortcutsForAll, install);
    // Zip packages are never marked satisfied here, unlike prerequisites, whose state comes from
    // the caller.
    install.Satisfied = false;

    // Here the selection gets the real MainProduct. For a main product only the deselected names
    // are consulted. A sub-action is also dropped when a product of the same display name has a
    // deselected uninstall id.
    if (!context.selection->IsProductDeselected(displayName, data.MainProduct) && !excluded) {
        actions.push_back(std::move(install));
    }
    return actions;
}

}  // namespace orva
