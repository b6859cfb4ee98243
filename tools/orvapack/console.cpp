/*
 * Sends the tool's text to standard output or standard error, and reads or writes whole files as
 * bytes. Write picks the encoding for each stream. A console gets UTF-16 through WriteConsoleW. A
 * redirected handle, such as a file or pipe, fails GetConsoleMode and gets UTF-8 bytes instead.
 */
#include "console.h"

#include <windows.h>

#include "base/unique_handle.h"
#include "base/file_utils.h"
#include "base/text_utils.h"

namespace orvapack {

namespace {

void Write(DWORD which, const std::wstring& text) {
    const HANDLE stream = ::GetStdHandle(which);
    // Without a usable standard handle, the text is dropped silently and no error is reported.
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(stream, &mode)) {
        ::WriteConsoleW(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = orva::WideToUtf8(text);
    ::WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void Out(const std::wstring& text) { Write(STD_OUTPUT_HANDLE, text); }

void Err(const std::wstring& text) { Write(STD_ERROR_HANDLE, text); }

bool ReadBytes(const std::wstring& path, std::string& bytes) { return orva::ReadFileBytes(path, bytes); }

// CREATE_ALWAYS truncates any existing file. An empty byte string still leaves an empty file and
// returns true without calling WriteFile. A short write returns false but leaves the partial file
// in place.
bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    orva::UniqueFile file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return bytes.empty() ||
           (::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size());
}

}  // namespace orvapack
