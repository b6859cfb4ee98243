/*
 * Reads sections of the configuration file through the Windows profile functions, after the
 * constructor decides whether to read the file itself or a temporary UTF-16 copy of it. ReadWhole
 * grows a buffer until a profile call's list fits. SplitNullList cuts that list into strings, and
 * the public readers trim each string with TrimToken. The path in readPath_ is the only state
 * shared by construction, every read and destruction, which deletes the copy.
 */
#include "config/ini_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "base/file_utils.h"

namespace orva {

namespace {

// Starting buffer size in characters; ReadWhole doubles it from here.
constexpr DWORD kFirstReadSize = 4096;

// Calls read(buffer, size) with a buffer that doubles until the list fits (the profile functions
// report a list cut short by returning size - 2) or kReadLimit is reached.
template <typename Read>
DWORD ReadWhole(Read read, std::vector<wchar_t>& buffer, bool& complete) {
    DWORD size = kFirstReadSize;
    for (;;) {
        // The extra character beyond size stays zero, so the list is still null-terminated even
        // when the call fills all size characters.
        buffer.assign(size + 1, L'\0');
        const DWORD length = read(buffer.data(), size);
        complete = length != size - 2;
        if (complete || size >= IniFile::kReadLimit) return length;
        // From 4096 the sizes run 8192, 16384 and so on, reaching 1048576 after eight doublings.
        // The min keeps the last step at kReadLimit, and once there the loop returns even a cut
        // list, with complete false.
        size = std::min<DWORD>(size * 2, IniFile::kReadLimit);
    }
}

// The strings of a double-null-terminated list that the profile functions filled. The last
// string of a list cut short may be cut as well; it is left out.
std::vector<std::wstring> SplitNullList(const std::vector<wchar_t>& buffer, DWORD length, bool complete) {
    std::vector<std::wstring> items;
    const wchar_t* cursor = buffer.data();
    const wchar_t* end = buffer.data() + length;
    // Stops at the first empty string, which marks the double null ending the list, or at length,
    // so nothing past what the call wrote is read.
    while (cursor < end && *cursor != L'\0') {
        std::wstring item(cursor);
        // Steps over the string and its terminating null to reach the next one.
        cursor += item.size() + 1;
        items.push_back(std::move(item));
    }
    if (!complete && !items.empty()) items.pop_back();
    return items;
}

// Spaces are trimmed first, so a semicolon behind a space survives. " v;;" becomes "v", but "a ;"
// becomes "a ".
std::wstring TrimSpacesAndSemicolons(std::wstring text) { return TrimToken(TrimToken(std::move(text), L" "), L";"); }

bool HasByteOrderMark(const std::string& bytes) {
    return (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) ||
           (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0));
}

bool IsAscii(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text of valid UTF-8 bytes; false for anything that is not valid UTF-8.
bool DecodeStrictUtf8(const std::string& bytes, std::wstring& text) {
    const int count = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                            nullptr, 0);
    // A zero count means an invalid sequence, because MB_ERR_INVALID_CHARS makes the call fail
    // instead of inserting replacement characters.
    if (count <= 0) return false;
    text.resize(static_cast<size_t>(count));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), &text[0], count);
    return true;
}

// A UTF-16 copy (with byte-order mark) of a UTF-8 file without one; empty text when the file is
// read as it is, or when the copy cannot be written (the file is then read as ANSI).
std::wstring Utf16CopyOfUtf8File(const std::wstring& path) {
    std::string bytes;
    // A file with a mark is read by the profile functions as it is, and plain ASCII reads the same
    // as ANSI. Only non-ASCII text without a mark needs converting.
    if (!ReadFileBytes(path, bytes) || bytes.empty() || HasByteOrderMark(bytes) || IsAscii(bytes)) return {};
    std::wstring text;
    if (!DecodeStrictUtf8(bytes, text)) return {};

    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t copy[MAX_PATH + 1] = {};
    // GetTempPathW returns the needed size when the buffer is too small, so a length over MAX_PATH
    // is treated as a failure too.
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    // With a unique number of 0, GetTempFileNameW creates the empty file itself, which is why a
    // failed write below must delete it.
    if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"ini", 0, copy) == 0) {
        LogError(L"no UTF-16 copy of the UTF-8 configuration %s (%lu)", path.c_str(), ::GetLastError());
        return {};
    }
    UniqueFile file(::CreateFileW(copy, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    // The UTF-16 mark written first is what makes the profile functions read the copy as Unicode.
    const wchar_t mark = 0xFEFF;
    const bool written = file.valid() && WriteAll(file.get(), &mark, sizeof(mark)) &&
                         WriteAll(file.get(), text.data(), static_cast<long>(text.size() * sizeof(wchar_t)));
    // The handle is closed before returning or deleting. It was opened with no sharing, so the
    // profile functions could not open the copy while it stayed open.
    file.reset();
    if (!written) {
        LogError(L"no UTF-16 copy of the UTF-8 configuration %s (%lu)", path.c_str(), ::GetLastError());
        ::DeleteFileW(copy);
        return {};
    }
    return copy;
}

}  // namespace

// Trailing copies go first, then leading ones: TrimToken(";;a;", ";") gives "a". An empty token
// returns the text unchanged, since it would match everywhere and never shrink the text.
std::wstring TrimToken(std::wstring text, const std::wstring& token) {
    if (token.empty()) return text;
    while (text.size() >= token.size() && text.compare(text.size() - token.size(), token.size(), token) == 0) {
        text.erase(text.size() - token.size());
    }
    size_t start = 0;
    // Advancing start and taking one substr at the end avoids shifting the text for each leading
    // token removed.
    while (text.size() - start >= token.size() && text.compare(start, token.size(), token) == 0) {
        start += token.size();
    }
    return text.substr(start);
}

IniFile::IniFile(std::wstring path) : path_(std::move(path)) {
    // An empty result means the file is read as it is, so readPath_ falls back to the original
    // path.
    readPath_ = Utf16CopyOfUtf8File(path_);
    if (readPath_.empty()) readPath_ = path_;
}

IniFile::~IniFile() {
    // Only a copy is deleted. Because copying is disabled, one IniFile owns each copy and deletes
    // it once.
    if (readPath_ != path_) ::DeleteFileW(readPath_.c_str());
}

std::vector<std::wstring> IniFile::ReadSectionNames(bool* complete) const {
    std::vector<wchar_t> buffer;
    bool whole = true;
    const DWORD length = ReadWhole(
        [this](wchar_t* out, DWORD size) { return ::GetPrivateProfileSectionNamesW(out, size, readPath_.c_str()); },
        buffer, whole);
    std::vector<std::wstring> names;
    for (std::wstring& raw : SplitNullList(buffer, length, whole)) {
        std::wstring name = TrimSpacesAndSemicolons(std::move(raw));
        if (!name.empty()) names.push_back(std::move(name));
    }
    if (complete != nullptr) *complete = whole;
    return names;
}

std::map<std::wstring, std::wstring> IniFile::ReadSection(const std::wstring& section, bool* complete) const {
    std::vector<wchar_t> buffer;
    bool whole = true;
    const DWORD length = ReadWhole(
        [&](wchar_t* out, DWORD size) {
            return ::GetPrivateProfileSectionW(section.c_str(), out, size, readPath_.c_str());
        },
        buffer, whole);
    std::map<std::wstring, std::wstring> values;
    for (const std::wstring& line : SplitNullList(buffer, length, whole)) {
        const size_t equals = line.find(L'=');
        std::wstring key = equals == std::wstring::npos ? line : line.substr(0, equals);
        std::wstring value = equals == std::wstring::npos ? line : line.substr(equals + 1);
        // The split is at the first "=", so "a=b=c" gives key "a" and value "b=c". emplace leaves
        // an existing key alone, so with the lines "a=1" and "a=2" the map keeps 1.
        values.emplace(TrimSpacesAndSemicolons(std::move(key)), TrimSpacesAndSemicolons(std::move(value)));
    }
    if (complete != nullptr) *complete = whole;
    return values;
}

}  // namespace orva
