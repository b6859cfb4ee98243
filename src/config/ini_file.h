// Reads the installer configuration file through the Windows profile functions. Nothing is
// cached: every call reads the file again.
//
// Text encoding: the profile functions decide it. They read UTF-16 with a byte-order mark and
// plain ANSI text in the system code page, which is what the web service delivers; any other
// form is read as ANSI, so non-ASCII texts of it come out wrong but the parse itself goes on.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace orva {

// Removes the token from the end of the text as often as it is there, then from the start.
std::wstring TrimToken(std::wstring text, const std::wstring& token);

class IniFile {
public:
    // Each read asks for at most this many characters; longer content is cut by the profile
    // functions.
    static constexpr unsigned kReadLimit = 2047;

    explicit IniFile(std::wstring path) : path_(std::move(path)) {}

    // Section names in file order, trimmed of spaces and then of semicolons at both ends; empty
    // names are dropped. A file that cannot be read gives an empty list. When the names do not
    // fit into kReadLimit characters, the list is cut there and complete (if given) is set false;
    // the name that was cut is left out, since it may be the beginning of another section's name.
    std::vector<std::wstring> ReadSectionNames(bool* complete = nullptr) const;

    // The key=value lines of one section, keys and values trimmed of spaces and then of
    // semicolons; a line without "=" is key and value at once; the first occurrence of a key
    // wins. A missing section gives an empty map. When the section does not fit into kReadLimit
    // characters, its last line, which may have been cut, is left out and complete (if given)
    // is set false.
    std::map<std::wstring, std::wstring> ReadSection(const std::wstring& section, bool* complete = nullptr) const;

    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

}  // namespace orva
