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

// Outside text as a log line takes it: whole up to kLoggedTextLimit characters, else its start
// followed by " ... (<n> characters)". A sender cannot make one line of the log as large as it likes.
constexpr size_t kLoggedTextLimit = 2048;
std::wstring LoggedText(const std::wstring& text);

// True for NUL, the other C0 control characters (U+0001 to U+001F) and DEL (U+007F).
bool HasControlCharacter(const std::wstring& text);

// True for a text that can be one component of a path or a registry key: not empty, no control
// characters, none of \ / : * ? " < > |, and not made only of dots and spaces ("." and ".." and
// the spellings Windows strips down to them).
bool IsPlainName(const std::wstring& name);

// True for a text that can name one registry key below a known parent: not empty, no control
// characters and no "\" (which would reach another key, or with a trailing one the parent itself).
bool IsRegistryKeyName(const std::wstring& name);

// How deep arrays and objects of an outside JSON document may nest. The installer's own documents
// (descriptions, hub payloads, package configurations, service replies) stay within a few levels.
constexpr size_t kOutsideJsonDepthLimit = 64;

// Parses an outside JSON document without exceptions. Text that is not JSON, and a document whose
// arrays and objects nest deeper than kOutsideJsonDepthLimit, give a discarded value, as a parse
// error does: nothing deeper is ever built, so no later walk over it can run out of stack.
nlohmann::json ParseOutsideJson(const std::string& utf8);

// True when any member name or text value of the document holds a NUL, and for a document that
// nests deeper than kOutsideJsonDepthLimit (it is refused all the same). The walk keeps its own
// stack, never the thread's.
bool JsonHoldsNul(const nlohmann::json& document);

}  // namespace orva
