// The archives both extractors are tested with: one entry list per shape, written at run time.
#pragma once

#include <string>
#include <vector>

#include "archive_fixtures.h"

namespace orva::test {

inline std::string TwoByteLetters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "\xC3\xA9";  // é
    return text;
}

// An entry name of 329 bytes, beyond the 255 bytes the zip reader takes, in components short
// enough for the host's file system (255 bytes each): "Lx/" + 70 é + "/" + 70 é + "/" + 20 é + ".txt".
inline std::string LongUtf8Name() {
    return "Lx/" + TwoByteLetters(70) + "/" + TwoByteLetters(70) + "/" + TwoByteLetters(20) + ".txt";
}

// The whole name decoded.
inline std::wstring LongNameFull() {
    return L"Lx\\" + std::wstring(70, L'\u00E9') + L"\\" + std::wstring(70, L'\u00E9') + L"\\" +
           std::wstring(20, L'\u00E9') + L".txt";
}

inline std::vector<ZipEntry> SingleTopFolder() {
    return {{"Product/", ""}, {"Product/a.txt", "alpha"}, {"Product/bin/b.dll", Payload(20000, 'b')}};
}

inline std::vector<ZipEntry> SeveralTopLevelItems() {
    return {{"a.txt", "top file"}, {"Product/x.txt", "x"}, {"Tools/y.txt", "y"}, {"Product/sub/z.txt", "z"}};
}

inline std::vector<ZipEntry> TopLevelFilesOnly() { return {{"one.txt", "1"}, {"two.txt", "22", true}}; }

inline std::vector<ZipEntry> Utf8Names() {
    return {{"Prod\xC3\xBCkt/\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5.txt", "utf-8"}};  // Produkt/данные.txt
}

inline std::vector<ZipEntry> LongName() { return {{LongUtf8Name(), "long"}}; }

inline std::vector<ZipEntry> EmptyFolders() {
    return {{"Product/", ""}, {"Product/empty/", ""}, {"Product/a.txt", "a"}, {"Other/", ""}};
}

}  // namespace orva::test
