#include "config/required_keys.h"

#include "base/installer_log.h"
#include "base/outside_text.h"
#include "config/item_values.h"
#include "base/text_utils.h"

namespace orva {

const RequiredKeys& RuntimeRequiredKeys() {
    static const RequiredKeys keys = {{L"filename", L"filename "},
                                      {L"url", L"url "},
                                      {L"parameter", L"parameter "},
                                      {L"displayname", L"displayname "},
                                      {L"minversion", L"minversion"}};
    return keys;
}

const RequiredKeys& DotNetRequiredKeys() {
    static const RequiredKeys keys = {{L"filename", L"filename "},     {L"url", L"url "},
                                      {L"parameter", L"parameter "},   {L"displayname", L"displayname "},
                                      {L"minversion", L"minversion"}, {L"checkreg", L"checkreg"}};
    return keys;
}

const RequiredKeys& HubDotNetRequiredKeys() {
    static const RequiredKeys keys = {{L"filename", L"filename "},
                                      {L"url", L"url "},
                                      {L"parameter", L"parameter "},
                                      {L"displayname", L"displayname "},
                                      {L"checkreg", L"checkreg"}};
    return keys;
}

const RequiredKeys& ProductRequiredKeys() {
    static const RequiredKeys keys = {{L"filename", L"filename "},
                                      {L"url", L"url "},
                                      {L"uninstallid", L"uninstallid "},
                                      {L"displayname", L"displayname "},
                                      {L"mainfile", L"mainfile"}};
    return keys;
}

bool HasRequiredKeys(const ItemMap& item, const RequiredKeys& keys) {
    for (const RequiredKey& required : keys) {
        if (!HasKey(item, required.key)) return false;
    }
    return true;
}

void LogMissingEssentials(const ItemMap& item, const RequiredKeys& keys) {
    std::vector<const wchar_t*> texts;
    for (const RequiredKey& required : keys) texts.push_back(HasKey(item, required.key) ? L"" : required.missingText);
    if (texts.size() == 5) {
        LogError(L"essencial elements missing- %s %s %s %s %s", texts[0], texts[1], texts[2], texts[3], texts[4]);
    } else if (texts.size() == 6) {
        LogError(L"essencial elements missing- %s %s %s %s %s %s", texts[0], texts[1], texts[2], texts[3], texts[4],
                 texts[5]);
    }
}

bool HasPlainFileName(const ItemMap& item) {
    const std::wstring name = ItemValue(item, L"filename");
    const bool plain = IsPlainName(name);
    if (!plain) LogError(L"unsafe file name: %s", name.c_str());
    return plain;
}

bool IsSetupProgramFile(const std::wstring& fileName) {
    return EndsWithNoCase(fileName, L"msi") || EndsWithNoCase(fileName, L"exe");
}

bool IsZipFile(const std::wstring& fileName) { return EndsWithNoCase(fileName, L"zip"); }

}  // namespace orva
