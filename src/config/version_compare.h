// The version comparison of the prerequisite checks.
#pragma once

#include <string>

namespace orva {

// True when the installed dotted version is at least the minimum. Parts are compared from the
// left as decimal numbers (leading digits; a part without digits is 0). When every compared
// part is equal, the text with fewer parts is the smaller one: "14.0" < "14.0.0", and
// "14.0.0.1" >= "14.0.0".
//
// Not to be confused with CompareDottedVersions of the self-update: there a text that equals the
// beginning of the other but has fewer parts compares equal to it. The prerequisite checks need
// the stricter rule, so that a runtime reporting fewer parts than the minimum counts as missing.
bool CompareVersions(const std::wstring& installed, const std::wstring& minimum);

}  // namespace orva
