#include "config/action_description.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "base/installer_log.h"
#include "base/number_text.h"
#include "base/outside_text.h"
#include "base/text_utils.h"
#include "config/uninstall_registry.h"

namespace orva {

namespace {

constexpr wchar_t kSharedComponentsId[] = L"Orva Common";

bool BeginsLikeJson(const std::wstring& text) { return !text.empty() && (text[0] == L'{' || text[0] == L'['); }

// A NUL inside a description, raw or as a JSON escape, would let every Win32 call see a shorter
// text than the one checked: such a description names nothing.
bool RefusedForNul(const std::wstring& description) {
    if (!HasNul(description)) return false;
    LogError(L"description refused, it holds a NUL character: %s", LoggedText(description).c_str());
    return true;
}

bool RefusedForNul(const nlohmann::json& parsed, const std::wstring& description) {
    if (!JsonHoldsNul(parsed)) return false;
    LogError(L"description refused, it holds a NUL character: %s", LoggedText(description).c_str());
    return true;
}

std::wstring ValueText(const nlohmann::json& value) {
    if (value.is_string()) return Utf8ToWide(value.get_ref<const std::string&>());
    if (value.is_number_unsigned()) return NumberText(value.get<std::uint64_t>());
    if (value.is_number_integer()) return NumberText(value.get<std::int64_t>());
    if (value.is_number_float()) {
        wchar_t text[400] = {};
        _snwprintf(text, 399, L"%f", value.get<double>());
        return text;
    }
    if (value.is_boolean()) return value.get<bool>() ? L"yes" : L"no";
    return std::wstring();
}

ItemMap ObjectItem(const nlohmann::json& object) {
    ItemMap item;
    for (auto member = object.begin(); member != object.end(); ++member) {
        item[Utf8ToWide(member.key())] = ValueText(member.value());
    }
    return item;
}

// Array elements are converted like the members of the object form: a string is its text, not
// its JSON spelling with quotes, or no comparison with it could ever succeed. An element that is
// not an object names no item; it is logged and left out, and the other elements still count.
std::vector<ItemMap> InstallItems(const std::wstring& description) {
    std::vector<ItemMap> items;
    if (!BeginsLikeJson(description)) return items;
    const nlohmann::json parsed = ParseOutsideJson(WideToUtf8(description));
    if (!parsed.is_discarded() && RefusedForNul(parsed, description)) return items;
    if (!parsed.is_discarded() && parsed.is_object()) {
        items.push_back(ObjectItem(parsed));
    } else if (!parsed.is_discarded() && parsed.is_array()) {
        for (const nlohmann::json& element : parsed) {
            if (element.is_object()) {
                items.push_back(ObjectItem(element));
            } else {
                LogError(L"cannot parse action element of type %s", Utf8ToWide(element.type_name()).c_str());
            }
        }
    } else {
        LogError(L"cannot parse action: %s", LoggedText(description).c_str());
    }
    return items;
}

// Uninstall descriptions name ids, folders and step ids with strings; a value of another JSON
// type is treated as absent.
bool StringMember(const nlohmann::json& object, const char* key, std::wstring& value) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    value = Utf8ToWide(found->get_ref<const std::string&>());
    return true;
}

// Every registered product once, in enumeration order, with the shared components last: they
// are removed only after everything that uses them. An id registered at several locations is
// uninstalled once (a second removal of the same entry would fail), and an empty id names none.
std::vector<ItemMap> AllRegisteredItems() {
    std::vector<std::wstring> ids;
    bool sharedComponents = false;
    for (const std::wstring& id : GetRegisteredUninstallIds()) {
        if (id.empty()) continue;
        if (id == kSharedComponentsId) {
            sharedComponents = true;
            continue;
        }
        bool seen = false;
        for (const std::wstring& earlier : ids) seen = seen || earlier == id;
        if (!seen) ids.push_back(id);
    }
    if (sharedComponents) ids.push_back(kSharedComponentsId);

    std::vector<ItemMap> items;
    for (const std::wstring& id : ids) items.push_back(ItemMap{{L"uninstallid", id}});
    return items;
}

std::vector<ItemMap> UninstallItems(const std::wstring& description) {
    if (description == L"all") return AllRegisteredItems();
    if (!BeginsLikeJson(description)) return {ItemMap{{L"uninstallid", description}}};

    const nlohmann::json parsed = ParseOutsideJson(WideToUtf8(description));
    if (parsed.is_discarded()) {
        LogError(L"cannot parse action: %s", LoggedText(description).c_str());
        return {};
    }
    if (RefusedForNul(parsed, description) || !parsed.is_object()) return {};

    ItemMap item;
    std::wstring uninstallId;
    std::wstring folder;
    if (StringMember(parsed, "uninstallid", uninstallId)) {
        item[L"uninstallid"] = uninstallId;
    } else if (StringMember(parsed, "installfolder", folder)) {
        uninstallId = FindUninstallIdByFolder(folder);
        if (uninstallId.empty()) return {};
        item[L"uninstallid"] = uninstallId;
    } else {
        return {};
    }
    std::wstring id;
    if (StringMember(parsed, "id", id)) item[L"id"] = id;
    return {item};
}

}  // namespace

std::vector<ItemMap> ParseActionDescription(const std::wstring& description, DescriptionMode mode) {
    if (RefusedForNul(description)) return {};
    return mode == DescriptionMode::Install ? InstallItems(description) : UninstallItems(description);
}

}  // namespace orva
