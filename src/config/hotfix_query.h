// Whether Windows reports an installed hotfix, asked through WMI.
#pragma once

#include <string>

namespace orva {

// True when Win32_QuickFixEngineering lists a "HotFixID" equal to the id (case-sensitive).
// COM must be initialised on the calling thread. False when WMI cannot be asked or does not
// answer within a bounded wait per result.
bool IsHotfixInstalled(const std::wstring& hotfixId);

}  // namespace orva
