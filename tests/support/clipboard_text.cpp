/*
 * Replaces the clipboard's contents with the text as CF_UNICODETEXT while a ClipboardSession keeps
 * the clipboard open.
 */
#include "support/clipboard_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "base/unique_handle.h"

namespace orva::test {

void PutOnClipboard(const std::wstring& text) {
    ClipboardSession clipboard;
    ASSERT_TRUE(clipboard.is_open());
    ::EmptyClipboard();
    // Includes the terminating null: "ab" needs 3 × 2 = 6 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    ASSERT_NE(block, nullptr);
    std::memcpy(::GlobalLock(block), text.c_str(), bytes);
    ::GlobalUnlock(block);
    // Once this succeeds, the system owns the block, so it is not freed here.
    ASSERT_NE(::SetClipboardData(CF_UNICODETEXT, block), nullptr);
}

}  // namespace orva::test
