// The licence agreement box of the welcome page: a read-only rich-edit control that shows
// the agreement of a language, unpacked from its zipped "EULA" resource and streamed in as RTF.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

namespace orva {

// The unpacked agreement and how far the rich edit has read it.
struct EulaStreamSource {
    const unsigned char* data = nullptr;
    size_t length = 0;
    size_t position = 0;
};

// EM_STREAMIN callback over an EulaStreamSource (the cookie): hands out min(requested,
// remaining) bytes and advances; 0 bytes when nothing is left. Always reports no error.
DWORD CALLBACK EulaStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG requested, LONG* copied);

class CEulaView {
public:
    // Creates the view (class "RICHEDIT50W" from Msftedit.dll) over the area of the frame
    // control, as a child with the control id. False when the control cannot be created.
    bool Create(HWND parent, int frameId, int controlId);
    HWND hwnd() const { return view_; }

    // Shows the agreement of the language (EulaResourceId). A missing or corrupt resource
    // leaves the box empty and logs why.
    void Show(LANGID language);
    // Shows the agreement of the "EULA" resource of the module.
    void ShowResource(HMODULE module, unsigned int resourceId);

private:
    // Unpacks the zip and streams its first entry in; false when it cannot be unpacked.
    bool ShowArchive(const void* archive, size_t length);
    void Clear();

    HWND view_ = nullptr;
    std::unique_ptr<unsigned char[]> bytes_;
    EulaStreamSource source_;
};

}  // namespace orva
