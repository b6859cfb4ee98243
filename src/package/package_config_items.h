// Reading the items of package configuration sections. A key that is missing or holds another
// type than expected gives an empty text, false, or the default number; texts are expanded with
// the run's variables unless asked otherwise.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "package/package_config.h"

namespace orva {

// The section's array, or null when the member is missing or not an array.
const nlohmann::json* ConfigSection(const nlohmann::json& document, const char* name);

bool ItemHas(const nlohmann::json& item, const char* key);
std::wstring ItemText(const nlohmann::json& item, const char* key, const ConfigVariables& variables);
std::wstring ItemRawText(const nlohmann::json& item, const char* key);
bool ItemBool(const nlohmann::json& item, const char* key);
// Integers as they are, floating numbers truncated.
long long ItemNumber(const nlohmann::json& item, const char* key, long long fallback);
// The text elements of an array, expanded (or not), with empty ones and non-texts dropped.
std::vector<std::wstring> ItemTextList(const nlohmann::json& item, const char* key, const ConfigVariables& variables,
                                       bool expand);

}  // namespace orva
