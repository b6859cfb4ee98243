// Version resources and dotted version texts.
#pragma once

#include <string>

#include "res/resource.h"

namespace orva {

// The version this installer is built as; the version resource carries the same text.
inline constexpr wchar_t kInstallerVersion[] = ORVA_VERSION_TEXT_W;

// The fixed file version of a file's version resource as "%u.%u.%u.%u"; empty text when there
// is none (the reason goes to standard output).
std::wstring GetFileVersionString(const std::wstring& path);

// A string value of the installer's own version resource (for example "ProductVersion"); empty when absent.
std::wstring GetOwnVersionText(const std::wstring& name);

// The installer's own version ("3.0.2.25"): "ProductVersion" with "," replaced by ".", read once.
const std::wstring& OwnVersion();

// Compares texts split at "." part by part as decimal numbers (leading digits; none gives 0).
// The first difference decides (+1 or -1); when all common parts are equal the first text is
// greater only when it has more parts, so "1.2" equals "1.2.0.5". This differs from the
// prerequisite checks' CompareVersions, where a shorter installed text counts as smaller.
int CompareDottedVersions(const std::wstring& first, const std::wstring& second);

}  // namespace orva
