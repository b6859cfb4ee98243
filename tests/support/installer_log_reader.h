// Reading the installer's log from tests: the newest log of a work folder, as text.
#pragma once

#include <string>

namespace orva::test {

// A whole UTF-16LE file (the installer log's encoding) as text; empty when it cannot be read.
std::wstring ReadUtf16File(const std::wstring& path);

// The work folder of an installer id: %TEMP%\OrvaInstaller\<id>.
std::wstring WorkFolderOf(const std::wstring& installerId);

// The newest "*.Log" (not "_ISM.Log") of the installer id's work folder, decoded from UTF-16LE;
// empty when there is none.
std::wstring NewestLogText(const std::wstring& installerId);
// The same for any work folder (a run with a temporary folder of its own).
std::wstring NewestLogTextIn(const std::wstring& workFolder);

// Removes the work folder of an installer id with everything in it.
void ClearWorkFolder(const std::wstring& installerId);

}  // namespace orva::test
