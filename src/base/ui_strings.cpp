#include "base/ui_strings.h"

#include <windows.h>

#include <vector>

namespace orva {

std::wstring LoadResourceText(unsigned int id) {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    for (size_t size = 256;; size += 256) {
        std::vector<wchar_t> buffer(size, L'\0');
        const int length = ::LoadStringW(module, id, buffer.data(), static_cast<int>(size));
        if (length <= 0) return std::wstring();
        if (static_cast<size_t>(length) + 1 < size) return std::wstring(buffer.data(), static_cast<size_t>(length));
    }
}

int ReplaceAll(std::wstring& text, const std::wstring& token, const std::wstring& value) {
    if (token.empty()) return 0;
    int count = 0;
    for (size_t at = text.find(token); at != std::wstring::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
        ++count;
    }
    return count;
}

}  // namespace orva
