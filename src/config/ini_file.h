// Reads the installer configuration file through the Windows profile functions. Nothing is
// cached: every call reads the file again.
//
// Text encoding: UTF-16 with a byte-order mark and plain ANSI text in the system code page are
// read by the profile functions as they are. A file without a byte-order mark that is valid UTF-8
// and not plain ASCII (what most editors and web services write) is read through a UTF-16 copy
// in the temporary folder, which lives as long as the IniFile; anything else is read as ANSI.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace orva {

// Removes the token from the end of the text as often as it is there, then from the start.
std::wstring TrimToken(std::wstring text, const std::wstring& token);

class IniFile {
public:
    // Sections and the list of section names are read whole: the buffer grows until the text
    // fits, up to this many characters. Longer content is reported incomplete, never cut quietly.
    static constexpr unsigned kReadLimit = 1u << 20;

    explicit IniFile(std::wstring path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Section names in file order, trimmed of spaces and then of semicolons at both ends; empty
    // names are dropped. A file that cannot be read gives an empty list. When the names exceed
    // kReadLimit characters, complete (if given) is set false and the name that was cut is left
    // out.
    std::vector<std::wstring> ReadSectionNames(bool* complete = nullptr) const;

    // The key=value lines of one section, keys and values trimmed of spaces and then of
    // semicolons; a line without "=" is key and value at once; the first occurrence of a key
    // wins. A missing section gives an empty map. When the section exceeds kReadLimit
    // characters, complete (if given) is set false and its last line, which may have been cut,
    // is left out.
    std::map<std::wstring, std::wstring> ReadSection(const std::wstring& section, bool* complete = nullptr) const;

    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
    std::wstring readPath_;  // path_, or the UTF-16 copy of a UTF-8 file
};

}  // namespace orva
