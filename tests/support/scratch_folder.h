// A fresh folder under the prefix's temporary folder, removed with everything in it afterwards.
#pragma once

#include <string>

namespace orva::test {

class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring operator/(const std::wstring& relative) const { return path_ + L"\\" + relative; }

    // Writes the bytes to a file below the folder (parents are made) and returns its path.
    std::wstring Write(const std::wstring& relative, const std::string& bytes) const;

private:
    std::wstring path_;
};

}  // namespace orva::test
