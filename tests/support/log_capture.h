// Captures the installer log of a test into a file of its own and reads it back. Shared by the
// in-process tests of every folder.
#pragma once

#include <windows.h>

#include <string>

#include "base/installer_log.h"
#include "base/file_utils.h"
#include "support/installer_log_reader.h"
#include "support/test_process.h"

namespace orva::test {

class LogCapture {
public:
    LogCapture() : folder_(TempFolder() + L"\\orva-log-capture-" + std::to_wstring(::GetCurrentProcessId())) {
        DeleteTree(folder_);
        N_CreateFolder(folder_);
        Log().Close();
        Log().Open(folder_, LocalTimeNow());
    }
    ~LogCapture() {
        Log().Close();
        DeleteTree(folder_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything written so far (the file is UTF-16LE).
    std::wstring Text() const { return ReadUtf16File(Log().path()); }

    // True when a line of that level contains the message. Lines keep their "\r\n" as the log
    // writes it, so a message may name its line end.
    bool Has(const std::wstring& level, const std::wstring& message) const {
        const std::wstring text = Text();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(L'\n', start);
            end = end == std::wstring::npos ? text.size() : end + 1;
            const std::wstring line = text.substr(start, end - start);
            if (line.find(L"] " + level + L" ") != std::wstring::npos && line.find(message) != std::wstring::npos) {
                return true;
            }
            start = end;
        }
        return false;
    }

    // How often the part occurs in the log.
    size_t Count(const std::wstring& part) const {
        const std::wstring text = Text();
        size_t count = 0;
        for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size())) ++count;
        return count;
    }

private:
    std::wstring folder_;
};

}  // namespace orva::test
