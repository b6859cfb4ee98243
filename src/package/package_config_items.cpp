/*
 * Tolerant readers for configuration items: when the item is not an object, the key is absent or
 * the value has the wrong type, each returns an empty result or the caller's fallback instead of
 * throwing. ConfigSection locates a section's array. ItemRawText converts a UTF-8 text to wide
 * characters, and ItemText and ItemTextList apply ExpandVariables on top of it.
 */
#include "package/package_config_items.h"

#include <cmath>

#include "base/text_utils.h"

namespace orva {

// Returns a pointer into document, valid only while document lives; a key whose value is not an
// array counts as missing.
const nlohmann::json* ConfigSection(const nlohmann::json& document, const char* name) {
    if (!document.is_object()) return nullptr;
    const auto found = document.find(name);
    if (found == document.end() || !found->is_array()) return nullptr;
    return &*found;
}

bool ItemHas(const nlohmann::json& item, const char* key) { return item.is_object() && item.contains(key); }

std::wstring ItemRawText(const nlohmann::json& item, const char* key) {
    if (!item.is_object()) return std::wstring();
    const auto found = item.find(key);
    if (found == item.end() || !found->is_string()) return std::wstring();
    return Utf8ToWide(found->get_ref<const std::string&>());
}

std::wstring ItemText(const nlohmann::json& item, const char* key, const ConfigVariables& variables) {
    return ExpandVariables(ItemRawText(item, key), variables);
}

bool ItemBool(const nlohmann::json& item, const char* key) {
    if (!item.is_object()) return false;
    const auto found = item.find(key);
    return found != item.end() && found->is_boolean() && found->get<bool>();
}

long long ItemNumber(const nlohmann::json& item, const char* key, long long fallback) {
    if (!item.is_object()) return fallback;
    const auto found = item.find(key);
    if (found == item.end()) return fallback;
    if (found->is_number_integer()) return found->get<long long>();
    if (found->is_number_unsigned()) return static_cast<long long>(found->get<unsigned long long>());
    if (found->is_number_float()) {
        const double value = std::trunc(found->get<double>());
        // The negated test also sends NaN to the fallback, since every comparison with NaN is
        // false.
        if (!(value > -9.2e18 && value < 9.2e18)) return fallback;
        return static_cast<long long>(value);
    }
    return fallback;
}

// Non-text elements are skipped, and so are texts left empty after the optional expansion: ["",
// "%X%"] with X expanding to nothing gives an empty list.
std::vector<std::wstring> ItemTextList(const nlohmann::json& item, const char* key, const ConfigVariables& variables,
                                       bool expand) {
    std::vector<std::wstring> texts;
    if (!item.is_object()) return texts;
    const auto found = item.find(key);
    if (found == item.end() || !found->is_array()) return texts;
    for (const nlohmann::json& element : *found) {
        if (!element.is_string()) continue;
        std::wstring text = Utf8ToWide(element.get_ref<const std::string&>());
        if (expand) text = ExpandVariables(text, variables);
        if (!text.empty()) texts.push_back(text);
    }
    return texts;
}

}  // namespace orva
