/*
 * Holds the required-key tables for each item kind and the checks an item must pass before it is
 * planned. Each table is built once as a function-local static and handed out by reference.
 * HasRequiredKeys and LogMissingEssentials walk the same table through Present, so the verdict and
 * the logged names agree. HasPlainFileName keeps the package's file name inside the work and local
 * configuration folders, and the two file-kind tests judge a package by the end of its name.
 */
#include "config/required_keys.h"

#include "base/file_utils.h"
#include "base/installer_log.h"
#include "base/outside_text.h"
#include "config/item_values.h"
#include "base/text_utils.h"

namespace orva {

const RequiredKeys& RuntimeRequiredKeys() {
    // Only "url" sets needsValue; every other key counts as present as soon as it exists, even
    // with an empty value.
    static const RequiredKeys keys = {{L"filename", L"filename "},
                                      {L"url", L"url ", true},
                                      {L"parameter", L"parameter "},
                                      {L"displayname", L"displayname "},
                                      {L"minversion", L"minversion"}};
    return keys;
}

const RequiredKeys& DotNetRequiredKeys() {
    static const RequiredKeys keys = {{L"filename", L"filename "},     {L"url", L"url ", true},
                                      {L"parameter", L"parameter "},   {L"displayname", L"displayname "},
                                      {L"minversion", L"minversion"}, {L"checkreg", L"checkreg"}};
    return keys;
}

const RequiredKeys& HubDotNetRequiredKeys() {
    static const RequiredKeys keys = {{L"filename", L"filename "},
                                      {L"url", L"url ", true},
                                      {L"parameter", L"parameter "},
                                      {L"displayname", L"displayname "},
                                      {L"checkreg", L"checkreg"}};
    return keys;
}

const RequiredKeys& ProductRequiredKeys() {
    static const RequiredKeys keys = {{L"filename", L"filename "},
                                      {L"url", L"url ", true},
                                      {L"uninstallid", L"uninstallid "},
                                      {L"displayname", L"displayname "},
                                      {L"mainfile", L"mainfile"}};
    return keys;
}

namespace {

bool Present(const ItemMap& item, const RequiredKey& required) {
    if (!HasKey(item, required.key)) return false;
    // A key with needsValue must hold non-empty text; any other key passes once it exists,
    // whatever its value.
    return !required.needsValue || !ItemValue(item, required.key).empty();
}

}  // namespace

bool HasRequiredKeys(const ItemMap& item, const RequiredKeys& keys) {
    for (const RequiredKey& required : keys) {
        if (!Present(item, required)) return false;
    }
    return true;
}

void LogMissingEssentials(const ItemMap& item, const RequiredKeys& keys) {
    std::vector<const wchar_t*> texts;
    // One text per table entry, in table order, so the n-th "%s" stands for the n-th key and a
    // present key fills its slot with empty text. E.g. an item lacking only "url" under
    // ProductRequiredKeys puts "url " in the second slot and leaves the other four empty.
    for (const RequiredKey& required : keys) texts.push_back(Present(item, required) ? L"" : required.missingText);
    // The format strings take a fixed count of arguments, so only five- and six-key tables are
    // logged; a table of any other size logs nothing.
    if (texts.size() == 5) {
        LogError(L"essencial elements missing- %s %s %s %s %s", texts[0], texts[1], texts[2], texts[3], texts[4]);
    } else if (texts.size() == 6) {
        LogError(L"essencial elements missing- %s %s %s %s %s %s", texts[0], texts[1], texts[2], texts[3], texts[4],
                 texts[5]);
    }
}

bool HasPlainFileName(const ItemMap& item, const PlanContext& context) {
    const std::wstring name = ItemValue(item, L"filename");
    if (!IsPlainName(name)) {
        LogError(L"unsafe file name: %s", name.c_str());
        return false;
    }
    // A name longer than a file system allows, or a path that cannot be formed at all, can never
    // hold the package.
    constexpr size_t kLongestFileName = 255;
    // Both folders are tried in turn. An empty folder skips the path test, but the 255-character
    // limit still applies, so a 256-character name fails even when both folders are empty.
    for (const std::wstring* folder : {&context.workFolder, &context.localConfigFolder}) {
        if (name.size() > kLongestFileName || (!folder->empty() && PathJoin(*folder, name).empty())) {
            LogError(L"file name too long for its folder: %s", name.c_str());
            return false;
        }
    }
    return true;
}

bool IsSetupProgramFile(const std::wstring& fileName) {
    return EndsWithNoCase(fileName, L"msi") || EndsWithNoCase(fileName, L"exe");
}

bool IsZipFile(const std::wstring& fileName) { return EndsWithNoCase(fileName, L"zip"); }

}  // namespace orva
