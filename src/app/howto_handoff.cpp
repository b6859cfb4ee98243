/*
 * Reads a tagged JSON hand-over from the clipboard text into the how-to option fields. The
 * clipboard is emptied only when the hand-over was recognised, so the hand-over is taken once and
 * other clipboard contents are left alone.
 */
#include "app/howto_handoff.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include "base/installer_options.h"
#include "base/outside_text.h"
#include "base/unique_handle.h"
#include "base/text_utils.h"

namespace orva {

namespace {

std::wstring ReadClipboardText() {
    ClipboardSession clipboard;
    if (!clipboard.is_open()) return std::wstring();
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) return std::wstring();
    const auto* text = static_cast<const wchar_t*>(::GlobalLock(data));
    if (text == nullptr) return std::wstring();
    // The block may lack a terminator; never read past its size.
    const size_t capacity = ::GlobalSize(data) / sizeof(wchar_t);
    size_t length = 0;
    while (length < capacity && text[length] != L'\0') ++length;
    std::wstring copy(text, length);
    ::GlobalUnlock(data);
    return copy;
}

void EmptyTheClipboard() {
    ClipboardSession clipboard;
    if (clipboard.is_open()) ::EmptyClipboard();
}

}  // namespace

bool ParseHowToHandOver(const std::wstring& clipboardText, InstallerOptions& options) {
    if (clipboardText.empty()) return false;
    const nlohmann::json document = ParseOutsideJson(WideToUtf8(clipboardText));
    // A parse failure, a value that is not an object, or a NUL anywhere in the text refuses the
    // whole hand-over before any field is written.
    if (document.is_discarded() || !document.is_object() || JsonHoldsNul(document)) return false;

    const auto tag = document.find("howtoTag");
    if (tag == document.end() || !tag->is_string() || tag->get_ref<const std::string&>() != kHowToTag) return false;

    // Member pointers let one loop copy each key into its field; a key that is missing or is not a
    // string leaves that field as it was.
    const struct {
        const char* key;
        std::wstring InstallerOptions::*field;
    } fields[] = {
        {"appName", &InstallerOptions::howToAppName},
        {"usecaseId", &InstallerOptions::howToUsecaseId},
        {"startApp", &InstallerOptions::howToStartApp},
    };
    for (const auto& f : fields) {
        const auto value = document.find(f.key);
        if (value != document.end() && value->is_string()) {
            options.*f.field = Utf8ToWide(value->get_ref<const std::string&>());
        }
    }
    return true;
}

void TakeHowToHandOver(InstallerOptions& options) {
    // The clipboard is read in one session and emptied in another, and only after parsing
    // succeeds.
    if (ParseHowToHandOver(ReadClipboardText(), options)) EmptyTheClipboard();
}

}  // namespace orva
