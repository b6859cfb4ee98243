/*
 * Splits a label marked up with <A>...</A> into the text before the link, the link itself and the
 * text after it. Tags are matched without regard to case in the user's locale, and any stray tags
 * are removed from each part.
 */
#include "ui/link_markup.h"

#include <windows.h>

namespace orva {

namespace {

constexpr wchar_t kOpenTag[] = L"<A>";
constexpr wchar_t kCloseTag[] = L"</A>";

bool TagAt(const std::wstring& text, size_t at, const wchar_t* tag) {
    const int length = static_cast<int>(wcslen(tag));
    // at comes from find and is at most size(), so the subtraction cannot underflow; the length
    // check keeps CompareStringW within the string.
    return text.size() - at >= static_cast<size_t>(length) &&
           ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.c_str() + at, length, tag, length) == CSTR_EQUAL;
}

// Position of the tag at or after from, compared without regard to case in the user's locale.
size_t FindTag(const std::wstring& text, const wchar_t* tag, size_t from) {
    for (size_t at = text.find(L'<', from); at != std::wstring::npos; at = text.find(L'<', at + 1)) {
        if (TagAt(text, at, tag)) return at;
    }
    return std::wstring::npos;
}

}  // namespace

std::wstring StripLinkTags(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t from = 0;
    // at is not advanced after a tag is removed, so adjacent tags such as "</A><A>" are both
    // stripped; a '<' that starts no tag is stepped over.
    for (size_t at = text.find(L'<'); at != std::wstring::npos; at = text.find(L'<', at)) {
        size_t length = 0;
        if (TagAt(text, at, kOpenTag)) length = wcslen(kOpenTag);
        if (TagAt(text, at, kCloseTag)) length = wcslen(kCloseTag);
        if (length == 0) {
            ++at;
            continue;
        }
        out.append(text, from, at - from);
        at += length;
        from = at;
    }
    out.append(text, from, std::wstring::npos);
    return out;
}

LinkLabelParts SplitLinkLabel(const std::wstring& label) {
    LinkLabelParts parts;
    const size_t open = FindTag(label, kOpenTag, 0);
    if (open == std::wstring::npos) {
        parts.lead = StripLinkTags(label);
        return parts;
    }
    parts.hasLink = true;
    parts.lead = StripLinkTags(label.substr(0, open));
    const size_t linkStart = open + wcslen(kOpenTag);
    const size_t close = FindTag(label, kCloseTag, linkStart);
    // An opening tag with no closing tag gives an empty link, and everything after the opening tag
    // becomes the tail.
    if (close == std::wstring::npos) {
        parts.tail = StripLinkTags(label.substr(linkStart));
        return parts;
    }
    parts.link = StripLinkTags(label.substr(linkStart, close - linkStart));
    parts.tail = StripLinkTags(label.substr(close + wcslen(kCloseTag)));
    return parts;
}

}  // namespace orva
