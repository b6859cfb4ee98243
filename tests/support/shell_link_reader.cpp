/*
 * Reads a shortcut back through the shell's own COM objects. ReadShellLink creates a shell link,
 * loads the file through its IPersistFile and takes the target, arguments, working folder and
 * description. ReadAppUserModelProperties then asks the link's property store for the two
 * AppUserModel values. A failed step leaves its fields at their defaults, and loaded tells whether
 * the file was read at all. InternetShortcutValue reads a ".url" file as an INI file instead.
 */
#include "support/shell_link_reader.h"

#include <objbase.h>
#include <propidl.h>
#include <propsys.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "base/unique_handle.h"

namespace orva::test {

namespace {

constexpr GUID kFmtidAppUserModel = {0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}};
constexpr PROPERTYKEY kKeyAppUserModelId = {kFmtidAppUserModel, 5};
constexpr PROPERTYKEY kKeyToastActivatorClsid = {kFmtidAppUserModel, 26};
constexpr IID kIidPropertyStore = {0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}};

void ReadAppUserModelProperties(IShellLinkW* link, ShellLinkContents& contents) {
    UniqueCom<IPropertyStore> store;
    // A link without a property store leaves both Readable flags false.
    if (FAILED(link->QueryInterface(kIidPropertyStore, reinterpret_cast<void**>(store.put())))) return;
    PROPVARIANT value;
    PropVariantInit(&value);
    // The flag is set only when the value has the expected type, so a missing property, or one
    // stored in another form, reads as unreadable rather than as empty text.
    if (SUCCEEDED(store.get()->GetValue(kKeyAppUserModelId, &value)) && value.vt == VT_LPWSTR && value.pwszVal) {
        contents.appUserModelIdReadable = true;
        contents.appUserModelId = value.pwszVal;
    }
    // Clearing frees what GetValue allocated; the second Init readies the same variant for the
    // next read.
    PropVariantClear(&value);
    PropVariantInit(&value);
    if (SUCCEEDED(store.get()->GetValue(kKeyToastActivatorClsid, &value)) && value.vt == VT_CLSID && value.puuid) {
        contents.activatorReadable = true;
        contents.activator = *value.puuid;
    }
    PropVariantClear(&value);
}

}  // namespace

ShellLinkContents ReadShellLink(const std::wstring& path) {
    ShellLinkContents contents;
    UniqueCom<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(link.put())))) {
        return contents;
    }
    UniqueCom<IPersistFile> file;
    if (FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put())))) return contents;
    if (FAILED(file.get()->Load(path.c_str(), STGM_READ))) return contents;
    contents.loaded = true;
    wchar_t text[MAX_PATH * 2] = {};
    // SLGP_RAWPATH asks for the path as stored, without expanding environment strings.
    if (SUCCEEDED(link.get()->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) contents.target = text;
    // Each read starts from an empty buffer, so a call that succeeds without writing gives empty
    // text rather than the previous field's.
    text[0] = L'\0';
    if (SUCCEEDED(link.get()->GetArguments(text, MAX_PATH * 2))) contents.arguments = text;
    text[0] = L'\0';
    if (SUCCEEDED(link.get()->GetWorkingDirectory(text, MAX_PATH))) contents.workingFolder = text;
    text[0] = L'\0';
    if (SUCCEEDED(link.get()->GetDescription(text, MAX_PATH * 2))) contents.description = text;
    ReadAppUserModelProperties(link.get(), contents);
    return contents;
}

std::wstring InternetShortcutValue(const std::wstring& path, const wchar_t* key) {
    wchar_t value[1024] = {};
    ::GetPrivateProfileStringW(L"InternetShortcut", key, L"<missing>", value, 1024, path.c_str());
    return value;
}

}  // namespace orva::test
