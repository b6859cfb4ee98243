// Checks for texts that come from outside the installer (configuration, descriptions, the command
// line, archive entry names, hub payloads, package configurations) before they become a path, a
// registry key or a command line. A Win32 call stops at the first NUL and would see another text
// than the one checked, so such texts are refused before any other check or use.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace orva {

// True when the text holds a NUL character anywhere.
bool HasNul(const std::wstring& text);

// True for NUL, the other C0 control characters (U+0001 to U+001F) and DEL (U+007F).
bool HasControlCharacter(const std::wstring& text);

// True for a text that can be one component of a path or a registry key: not empty, no control
// characters, none of \ / : * ? " < > |, and not made only of dots and spaces ("." and ".." and
// the spellings Windows strips down to them).
bool IsPlainName(const std::wstring& name);

// True for a text that can name one registry key below a known parent: not empty, no control
// characters and no "\" (which would reach another key, or with a trailing one the parent itself).
bool IsRegistryKeyName(const std::wstring& name);

// True when any member name or text value of the document, at any depth, holds a NUL.
bool JsonHoldsNul(const nlohmann::json& document);

}  // namespace orva
