// The keys without which an item cannot be planned, and the log lines that name the missing ones.
#pragma once

#include <string>
#include <vector>

#include "config/action.h"
#include "config/plan_context.h"

namespace orva {

// A required key and the text that stands for it in "essencial elements missing- ..." when it is
// missing (present keys stand as empty text).
struct RequiredKey {
    const wchar_t* key;
    const wchar_t* missingText;
    // An empty value counts as missing (an empty "url" names nothing to fetch or run).
    bool needsValue = false;
};
using RequiredKeys = std::vector<RequiredKey>;

// In the order the message lists them.
const RequiredKeys& RuntimeRequiredKeys();      // filename url parameter displayname minversion
const RequiredKeys& DotNetRequiredKeys();       // ... minversion checkreg (configuration file)
const RequiredKeys& HubDotNetRequiredKeys();    // ... checkreg (hub description)
const RequiredKeys& ProductRequiredKeys();      // filename url uninstallid displayname mainfile

// An empty "url" counts as missing.
bool HasRequiredKeys(const ItemMap& item, const RequiredKeys& keys);

// "essencial elements missing- %s %s %s %s %s" (five keys) or with a sixth "%s", at level Error.
void LogMissingEssentials(const ItemMap& item, const RequiredKeys& keys);

// The item's "filename" names a file inside the work folder or the local configuration folder,
// so it must be a plain name: not empty, no folder separators, no drive, not "." or "..". A name
// that would lead out of those folders logs "unsafe file name: %s" at level Error; one whose
// path would not fit in a path buffer of either folder logs "file name too long for its folder:
// %s".
bool HasPlainFileName(const ItemMap& item, const PlanContext& context);

// "ab.MSI" ends with "msi": the package kind follows from the end of the name, letter case
// ignored, dot or not.
bool IsSetupProgramFile(const std::wstring& fileName);
bool IsZipFile(const std::wstring& fileName);

}  // namespace orva
