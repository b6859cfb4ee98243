/*
 * Shows a licence agreement kept as a zipped RTF in a "EULA" resource inside a read-only rich-edit
 * view. ShowResource finds and locks the resource, and ShowArchive unpacks its first zip entry
 * into bytes_. That entry is then streamed into the view with EM_STREAMIN, where
 * EulaStreamCallback reads through source_. Create must have made the view for text to appear;
 * without a view ShowArchive still unpacks but streams nothing. Each show starts with Clear, which
 * drops the previous bytes and empties the view.
 */
#include "ui/eula_view.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>

#include "base/installer_log.h"
#include "base/unique_handle.h"
#include "package/zip_archive.h"
#include "ui/child_rect.h"
#include "ui/supported_languages.h"

namespace orva {

namespace {

constexpr COLORREF kPageBackground = RGB(0xFA, 0xFA, 0xFA);
// Raises the control's text limit so that a long agreement is not cut off.
constexpr LPARAM kTextLimit = 16777215;

// Msftedit.dll stays loaded while the process runs: the views' class lives in it.
bool LoadRichEditLibrary() {
    // The function-local static is loaded on the first call only; later calls report that same
    // result without retrying.
    static const UniqueModule library(::LoadLibraryW(L"Msftedit.dll"));
    return static_cast<bool>(library);
}

}  // namespace

DWORD CALLBACK EulaStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG requested, LONG* copied) {
    auto* source = reinterpret_cast<EulaStreamSource*>(cookie);
    // position never passes length, because each call advances it by at most the remaining count.
    const size_t remaining = source->length - source->position;
    // A negative request is treated as 0.
    const size_t count = std::min(static_cast<size_t>(std::max(requested, 0L)), remaining);
    if (count > 0) std::memcpy(buffer, source->data + source->position, count);
    source->position += count;
    *copied = static_cast<LONG>(count);
    // Returning 0 means no error; a call that copies 0 bytes ends the stream.
    return 0;
}

bool CEulaView::Create(HWND parent, int frameId, int controlId) {
    if (!LoadRichEditLibrary()) {
        LogError(L"EULA view: LoadLibrary Msftedit.dll failed, error %lu", ::GetLastError());
        return false;
    }
    const RECT area = ChildRect(parent, frameId);
    view_ = ::CreateWindowExW(0, L"RICHEDIT50W", L"",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_READONLY | ES_MULTILINE,
                              area.left, area.top, area.right - area.left, area.bottom - area.top, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                              ::GetModuleHandleW(nullptr), nullptr);
    if (view_ == nullptr) {
        LogError(L"EULA view: CreateWindowEx RICHEDIT50W failed, error %lu", ::GetLastError());
        return false;
    }
    ::SendMessageW(view_, EM_SETBKGNDCOLOR, 0, kPageBackground);
    // Addresses in the agreement are links; a click reaches the parent as EN_LINK.
    ::SendMessageW(view_, EM_AUTOURLDETECT, TRUE, 0);
    ::SendMessageW(view_, EM_SETEVENTMASK, 0, ENM_LINK);
    return true;
}

void CEulaView::Show(LANGID language) { ShowResource(::GetModuleHandleW(nullptr), EulaResourceId(language)); }

void CEulaView::ShowResource(HMODULE module, unsigned int resourceId) {
    Clear();
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(resourceId), L"EULA");
    // A failure of either LoadResource or LockResource leaves archive null.
    const void* archive = found == nullptr ? nullptr : ::LockResource(::LoadResource(module, found));
    if (archive == nullptr) {
        LogError(L"EULA resource %u not found; the licence agreement box stays empty", resourceId);
        return;
    }
    if (!ShowArchive(archive, ::SizeofResource(module, found))) {
        LogError(L"EULA resource %u could not be unpacked; the licence agreement box stays empty", resourceId);
    }
}

bool CEulaView::ShowArchive(const void* archive, size_t length) {
    unsigned long entryLength = 0;
    // bytes_ must outlive the streaming, because source_ points into it.
    bytes_ = ReadFirstZipEntry(archive, length, entryLength);
    if (!bytes_) return false;
    // source_ is a member because the stream cookie holds its address.
    source_ = {bytes_.get(), entryLength, 0};
    if (view_ == nullptr) return true;

    PARAFORMAT2 format = {};
    format.cbSize = sizeof(format);
    format.dwMask = PFM_ALIGNMENT;
    // Centred paragraph alignment is set before the text streams in.
    format.wAlignment = PFA_CENTER;
    ::SendMessageW(view_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    ::SendMessageW(view_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    ::SendMessageW(view_, EM_EXLIMITTEXT, 0, kTextLimit);
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source_);
    stream.pfnCallback = EulaStreamCallback;
    ::SendMessageW(view_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return true;
}

void CEulaView::Clear() {
    bytes_.reset();
    source_ = EulaStreamSource();
    // The view is emptied only if it was created.
    if (view_ != nullptr) ::SetWindowTextW(view_, L"");
}

}  // namespace orva
