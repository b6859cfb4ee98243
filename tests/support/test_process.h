// Starting, watching and ending Windows processes from tests, always with a time bound.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/unique_handle.h"

namespace orva::test {

// The installer under test: ORVA_INSTALLER_EXE as a Windows path.
std::wstring InstallerPath();

// A Unix path of the build as Wine sees it (drive Z:).
std::wstring FromUnixPath(const std::string& unixPath);

// A started process that is terminated when the object goes away while it still runs.
class TestProcess {
public:
    TestProcess() = default;
    TestProcess(TestProcess&&) = default;
    TestProcess& operator=(TestProcess&&) = default;
    ~TestProcess();

    // Starts "exe" with the arguments as its command line ("\"exe\" args").
    static TestProcess Start(const std::wstring& exe, const std::wstring& arguments);
    static TestProcess Attach(DWORD processId);

    bool started() const { return handles_.process.valid(); }
    DWORD id() const { return handles_.processId; }
    HANDLE handle() const { return handles_.process.get(); }

    // The exit code, or nothing when the process still runs after the timeout.
    std::optional<int> WaitForExit(DWORD timeoutMs);
    void Kill();

private:
    ProcessHandles handles_;
};

// The full image path of a process, or empty text.
std::wstring ProcessImagePath(DWORD processId);

// The temporary folder, as the processes of the prefix see it, without a trailing "\".
std::wstring TempFolder();

}  // namespace orva::test
