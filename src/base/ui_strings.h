// UI texts from the string-table resources.
#pragma once

#include <string>

namespace orva {

// One text straight from the string tables in the thread's UI language; empty when the id is missing.
std::wstring LoadResourceText(unsigned int id);

// Replaces every occurrence of token; returns the number of replacements.
int ReplaceAll(std::wstring& text, const std::wstring& token, const std::wstring& value);

}  // namespace orva
