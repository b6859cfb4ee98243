/*
 * Creates shell shortcuts: .lnk files through the shell link object and .url files through the
 * internet shortcut object, each written with IPersistFile::Save. Desktop links are saved straight
 * into the common desktop folder; Start-menu links are built in the temp folder and then copied
 * into the common programs folder, optionally inside a subfolder. Every link gets the text from
 * the shortcut-description table and, when an AppUserModelID is given, that id and an optional
 * toast activator in its property store. A file of the same name is deleted before saving. The
 * objects come from CoCreateInstance, so the calling thread must have COM initialized.
 */
#include "package/shortcuts.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <propidl.h>
#include <propsys.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <intshcut.h>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "package/shortcut_description.h"

namespace orva {

namespace {

// The class and interface ids, property keys and the internet-shortcut property set, spelled out
// here so that nothing depends on which of them the SDK's import libraries happen to carry.
constexpr CLSID kClsidShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kIidPropertyStore = {0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}};
constexpr CLSID kClsidInternetShortcut = {0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
constexpr IID kIidUniformResourceLocatorW = {0xCABB0DA0, 0xDA57, 0x11CF, {0x99, 0x74, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x62}};
constexpr IID kIidPropertySetStorage = {0x0000013A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr FMTID kFmtidInternetShortcut = {0x000214A0, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The AppUserModel property set: pid 5 holds the id, pid 26 the toast activator's class id.
constexpr GUID kFmtidAppUserModel = {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}};
constexpr PROPERTYKEY kKeyAppUserModelId = {kFmtidAppUserModel, 5};
constexpr PROPERTYKEY kKeyToastActivatorClsid = {kFmtidAppUserModel, 26};

// These pids address the icon file and icon index inside the internet shortcut property set.
constexpr PROPID kPidIconIndex = 8;  // PID_IS_ICONINDEX
constexpr PROPID kPidIconFile = 9;   // PID_IS_ICONFILE

std::wstring ShellFolder(int csidl) {
    std::wstring path = ShellFolderPath(csidl);
    // The empty path is returned as is: CreateShortcut then returns empty, CreateStartMenuShortcut
    // false, and CreateUrlShortcut true without writing a file.
    if (path.empty()) LogDebug(L"Shortcut: no shell folder for CSIDL %d", csidl);
    return path;
}

// A PROPVARIANT that borrows the text: SetValue copies it, so nothing is freed here.
PROPVARIANT BorrowedText(const std::wstring& text) {
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_LPWSTR;
    // The const_cast is needed only because pwszVal is not const; the value must never reach
    // PropVariantClear, which would free the string's buffer, and the text must outlive the call
    // that uses it.
    value.pwszVal = const_cast<wchar_t*>(text.c_str());
    return value;
}

// An older file of the link's name goes before the new one is written. It is deleted directly:
// a shell verb on a link file may start the link's target or ask the user instead.
void RemoveExisting(const std::wstring& path) {
    if (!FileExists(path)) return;
    // A failed delete is only logged; Save then tries to overwrite the file.
    if (!DeleteFileForce(path)) LogDebug(L"Shortcut: failed to remove the existing file %s (%lu)", path.c_str(), ::GetLastError());
}

// Step 6 of a link: the AppUserModelID and, with it, the toast activator, through the link's
// property store. The store is committed whenever the id was set, so that the id is kept also
// when no activator is given.
void SetAppUserModelProperties(IShellLinkW* link, const std::wstring& appUserModelId, const std::wstring& activatorId) {
    UniqueCom<IPropertyStore> store;
    // Without a property store the link is saved without an id; creation still goes on.
    HRESULT hr = link->QueryInterface(kIidPropertyStore, reinterpret_cast<void**>(store.put()));
    if (FAILED(hr) || !store) {
        LogDebug(L"Shortcut: no IPropertyStore on the link (0x%08lX)", static_cast<unsigned long>(hr));
        return;
    }
    PROPVARIANT id = BorrowedText(appUserModelId);
    hr = store.get()->SetValue(kKeyAppUserModelId, id);
    if (FAILED(hr)) {
        LogDebug(L"Shortcut: failed to set AppUserModelID (0x%08lX)", static_cast<unsigned long>(hr));
        return;
    }
    if (activatorId.empty()) {
        hr = store.get()->Commit();
        if (FAILED(hr)) LogDebug(L"Shortcut: failed to commit AppUserModelID (0x%08lX)", static_cast<unsigned long>(hr));
        return;
    }
    CLSID activator = {};
    // A malformed activator string drops only the activator; the id already set is still
    // committed.
    if (FAILED(::CLSIDFromString(activatorId.c_str(), &activator))) {
        LogDebug(L"Shortcut: the activator id is not a class id: %s", activatorId.c_str());
        store.get()->Commit();
        return;
    }
    PROPVARIANT activatorValue;
    PropVariantInit(&activatorValue);
    activatorValue.vt = VT_CLSID;
    // puuid points at the local CLSID, which stays valid through SetValue; nothing is allocated,
    // so nothing is cleared.
    activatorValue.puuid = &activator;
    hr = store.get()->SetValue(kKeyToastActivatorClsid, activatorValue);
    if (FAILED(hr)) LogDebug(L"Shortcut: failed to set ToastActivatorCLSID (0x%08lX)", static_cast<unsigned long>(hr));
    // Commit runs even when setting the activator failed, so the id is kept in that case too.
    if (SUCCEEDED(store.get()->Commit())) LogDebug(L"Set AppUserModelID of StartMenu successfully!");
}

std::wstring TempFolderWithoutSlash() {
    wchar_t temp[MAX_PATH + 1] = {};
    // GetTempPathW returns the length without the terminator on success, or the size it needs when
    // the buffer is too small, so results above MAX_PATH are refused.
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) return std::wstring();
    std::wstring folder(temp, length);
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

}  // namespace

std::wstring CommonDesktopFolder() { return ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY); }

std::wstring CommonProgramsFolder() { return ShellFolder(CSIDL_COMMON_PROGRAMS); }

std::wstring CreateShortcut(const std::wstring& shortcutName, const std::wstring& target,
                            const std::wstring& destinationFolder, const std::wstring& appUserModelId,
                            const std::wstring& activatorId, const std::wstring& workingFolder) {
    // An empty folder means there is nowhere to save, e.g. a shell folder that could not be found.
    if (destinationFolder.empty()) return std::wstring();

    UniqueCom<IShellLinkW> link;
    HRESULT hr = ::CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkW,
                                    reinterpret_cast<void**>(link.put()));
    if (FAILED(hr) || !link) {
        LogDebug(L"Failed to create instance of CLSID_ShellLink");
        return std::wstring();
    }
    UniqueCom<IPersistFile> file;
    hr = link.get()->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(file.put()));
    if (FAILED(hr) || !file) {
        LogDebug(L"Shortcut: no IPersistFile on the link (0x%08lX)", static_cast<unsigned long>(hr));
        return std::wstring();
    }

    // These results are not checked; only a failing Save makes the function return empty.
    link.get()->SetPath(target.c_str());
    link.get()->SetWorkingDirectory(workingFolder.c_str());

    // The file name is the shortcut name plus ".lnk", e.g. "Orva Player" gives "Orva Player.lnk".
    const std::wstring linkPath = PathJoin(destinationFolder, shortcutName + L".lnk");
    RemoveExisting(linkPath);

    // The description is set even when no table row matches, then as empty text.
    link.get()->SetDescription(GetShortcutDescription(shortcutName).c_str());
    if (!appUserModelId.empty()) SetAppUserModelProperties(link.get(), appUserModelId, activatorId);

    // TRUE makes the saved file the link's current file; the returned path is what
    // CreateStartMenuShortcut copies.
    hr = file.get()->Save(linkPath.c_str(), TRUE);
    if (FAILED(hr)) {
        LogDebug(L"Shortcut: failed to save %s (0x%08lX)", linkPath.c_str(), static_cast<unsigned long>(hr));
        return std::wstring();
    }
    return linkPath;
}

std::wstring CreateDesktopShortcut(const std::wstring& workingFolder, const std::wstring& shortcutName,
                                   const std::wstring& target) {
    // Desktop links carry no AppUserModelID and no activator.
    return CreateShortcut(shortcutName, target, CommonDesktopFolder(), std::wstring(), std::wstring(), workingFolder);
}

bool CreateStartMenuShortcut(const std::wstring& workingFolder, const std::wstring& shortcutName,
                             const std::wstring& target, const std::wstring& subFolder,
                             const std::wstring& appUserModelId, const std::wstring& activatorId) {
    std::wstring destination = CommonProgramsFolder();
    if (destination.empty()) return false;
    if (!subFolder.empty()) {
        destination = PathJoin(destination, subFolder);
        // The result of creating the folder is not checked; a missing folder shows up as a failed
        // copy below.
        N_CreateFolder(destination);
    }

    // The link is built in the temp folder and copied into place afterwards; CopyFileW with FALSE
    // overwrites an existing link.
    const std::wstring built =
        CreateShortcut(shortcutName, target, TempFolderWithoutSlash(), appUserModelId, activatorId, workingFolder);
    if (built.empty()) return false;

    const std::wstring linkPath = PathJoin(destination, shortcutName + L".lnk");
    const bool copied = ::CopyFileW(built.c_str(), linkPath.c_str(), FALSE) != FALSE;
    if (!copied) LogDebug(L"Shortcut: failed to copy the link to %s (%lu)", linkPath.c_str(), ::GetLastError());
    ::DeleteFileW(built.c_str());
    return copied;
}

bool CreateUrlShortcut(const std::wstring& shortcutName, const std::wstring& url, const std::wstring& iconFile) {
    UniqueCom<IUniformResourceLocatorW> locator;
    HRESULT hr = ::CoCreateInstance(kClsidInternetShortcut, nullptr, CLSCTX_INPROC_SERVER, kIidUniformResourceLocatorW,
                                    reinterpret_cast<void**>(locator.put()));
    if (FAILED(hr) || !locator) {
        LogDebug(L"Failed to create instance of CLSID_InternetShortcut");
        return false;
    }
    // IURL_SETURL_FL_GUESS_PROTOCOL lets the object supply a scheme for a URL given without one.
    hr = locator.get()->SetURL(url.c_str(), IURL_SETURL_FL_GUESS_PROTOCOL);
    if (FAILED(hr)) {
        LogDebug(L"Failed to SetURL for internet short cut");
        return false;
    }

    const std::wstring folder = CommonDesktopFolder();
    // Without a desktop folder nothing is written, yet true is returned.
    if (folder.empty()) return true;
    const std::wstring path = PathJoin(folder, shortcutName + L".url");
    RemoveExisting(path);

    UniqueCom<IPropertySetStorage> sets;
    hr = locator.get()->QueryInterface(kIidPropertySetStorage, reinterpret_cast<void**>(sets.put()));
    if (SUCCEEDED(hr) && sets) {
        UniqueCom<IPropertyStorage> properties;
        hr = sets.get()->Open(kFmtidInternetShortcut, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, properties.put());
        if (SUCCEEDED(hr) && properties) {
            // The icon file and icon index 0 are written in one call; the icon path's text is
            // borrowed, not copied.
            PROPSPEC specs[2] = {};
            PROPVARIANT values[2];
            specs[0].ulKind = PRSPEC_PROPID;
            specs[0].propid = kPidIconFile;
            values[0] = BorrowedText(iconFile);
            specs[1].ulKind = PRSPEC_PROPID;
            specs[1].propid = kPidIconIndex;
            PropVariantInit(&values[1]);
            values[1].vt = VT_I2;
            values[1].iVal = 0;
            hr = properties.get()->WriteMultiple(2, specs, values, 0);
            if (FAILED(hr)) LogDebug(L"Shortcut: failed to write the icon of %s (0x%08lX)", path.c_str(), static_cast<unsigned long>(hr));
            // Commit runs even when WriteMultiple failed.
            properties.get()->Commit(STGC_DEFAULT);
        } else {
            LogDebug(L"Shortcut: failed to open the internet shortcut properties (0x%08lX)", static_cast<unsigned long>(hr));
        }
    } else {
        LogDebug(L"Shortcut: no IPropertySetStorage on the internet shortcut (0x%08lX)", static_cast<unsigned long>(hr));
    }

    UniqueCom<IPersistFile> file;
    hr = locator.get()->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(file.put()));
    if (FAILED(hr) || !file) {
        LogDebug(L"Failed to query interface IID_IPersistFile");
        // From here on failures are only logged and true is still returned.
        return true;
    }
    if (FAILED(file.get()->Save(path.c_str(), TRUE))) LogDebug(L"Failed to save internet short cut");
    return true;
}

}  // namespace orva
