// Reading the values of one item (ItemMap) the way every plan builder does.
#pragma once

#include <cstdint>
#include <string>

#include "config/action.h"

namespace orva {

inline bool HasKey(const ItemMap& item, const wchar_t* key) { return item.find(key) != item.end(); }

// The value, or empty text when the key is absent.
std::wstring ItemValue(const ItemMap& item, const wchar_t* key);

// The configuration's booleans: true only for the exact text "yes".
bool IsYes(const ItemMap& item, const wchar_t* key);

// An unsigned 32-bit decimal number made of the text's leading digits (leading blanks allowed);
// false when there are no digits or the number is out of range.
bool ParseUInt32(const std::wstring& text, std::uint32_t& value);

// A signed 32-bit decimal number: leading blanks, an optional sign, digits, trailing text
// ignored; false when there are no digits or the number is out of range.
bool ParseInt32(const std::wstring& text, std::int32_t& value);

// Every "/" turned into "\".
std::wstring ToBackslashes(std::wstring path);

}  // namespace orva
