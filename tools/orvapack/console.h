// Text output of the tool: wide text to a console window, UTF-8 bytes to files and pipes.
#pragma once

#include <string>

namespace orvapack {

void Out(const std::wstring& text);
void Err(const std::wstring& text);

// Whole files as bytes.
bool ReadBytes(const std::wstring& path, std::string& bytes);
bool WriteBytes(const std::wstring& path, const std::string& bytes);

}  // namespace orvapack
