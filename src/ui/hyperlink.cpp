/*
 * Turns a subclassed static control into a link that paints itself, sizes itself, shows a tooltip
 * and acts on clicks. Attach takes the static's font, and Initialise derives the link font, fills
 * in the label and target and lays out the text. ComputeLayout fills parts_ and layout_ for tagged
 * labels, or plainRect_ for plain ones. Paint, PaintTagged, PointOnLink and the tooltip all read
 * these, so layout runs again whenever the label, a font or the size changes. HandleMessage ties
 * this to the window: it relays mouse messages to a tooltip made on first use, switches the cursor
 * and hover font over the link, and sends clicks, Enter and Space to Navigate.
 */
#include "ui/hyperlink.h"

#include <algorithm>

#include <commctrl.h>
#include <windowsx.h>

#include "ui/anchor_colors.h"
#include "ui/link_opener.h"

namespace orva {

namespace {

// The one tool each link's tooltip holds; UpdateTooltip deletes it and adds it again under this id
// to refresh its rectangle and text.
constexpr UINT_PTR kToolId = 1;

// Static types from SS_ICON through SS_WHITEFRAME and from SS_OWNERDRAW through SS_ETCHEDFRAME
// show pictures or frames rather than text; for those no label is laid out or painted by this
// class.
bool IsStaticWithoutText(DWORD style) {
    const DWORD type = style & SS_TYPEMASK;
    return (type >= SS_ICON && type <= SS_WHITEFRAME) || (type >= SS_OWNERDRAW && type <= SS_ETCHEDFRAME);
}

// Copies the given font, or the stock system font when none is given, and changes only the
// decoration. kLinkTagsBold is two bits, one of them kLinkTags, so a style of just kLinkTags
// (0x010) gives 0x010 & 0x030 = 0x010 and is not bold: it is underlined unless kLinkNotUnderlined
// is set. A bold link is never also underlined.
HFONT CreateDerivedFont(HFONT from, DWORD style) {
    LOGFONTW font = {};
    ::GetObjectW(from != nullptr ? from : ::GetStockObject(SYSTEM_FONT), sizeof(font), &font);
    if ((style & kLinkTagsBold) == kLinkTagsBold) {
        font.lfWeight = FW_BOLD;
    } else if ((style & kLinkNotUnderlined) == 0) {
        font.lfUnderline = TRUE;
    }
    return ::CreateFontIndirectW(&font);
}

}  // namespace

// The tooltip may already have gone with the control window, so it is destroyed only while it is
// still a window.
CHyperLink::~CHyperLink() {
    if (tooltip_ != nullptr && ::IsWindow(tooltip_)) ::DestroyWindow(tooltip_);
}

// The base class subclasses the window first; the static's own font is read only if no normal font
// was set before attaching.
bool CHyperLink::Attach(HWND window) {
    if (!CSubclassedControl::Attach(window)) return false;
    if (normalFont_ == nullptr) normalFont_ = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    Initialise();
    return true;
}

// The order matters: the fonts must exist before ComputeLayout measures with them, and the label
// must be read before the target can default to it.
void CHyperLink::Initialise() {
    wchar_t className[16] = {};
    ::GetClassNameW(hwnd(), className, 16);
    // Adding SS_NOTIFY makes the static receive mouse clicks instead of letting them pass through
    // to its parent.
    if (::lstrcmpiW(className, L"static") == 0) {
        const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd(), GWL_STYLE));
        ::SetWindowLongPtrW(hwnd(), GWL_STYLE, style | SS_NOTIFY);
        if (IsStaticWithoutText(style)) paintLabel_ = false;
    }
    if (paintLabel_) {
        // Without a font from the static, the system's icon-title font is used and kept in
        // ownedNormalFont_ so it is deleted with the control; if that lookup fails, LayoutInput
        // falls back to the stock system font.
        if (normalFont_ == nullptr) {
            LOGFONTW iconFont = {};
            if (::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(iconFont), &iconFont, 0)) {
                ownedNormalFont_.reset(::CreateFontIndirectW(&iconFont));
                normalFont_ = static_cast<HFONT>(ownedNormalFont_.get());
            }
        }
        if (linkFont_ == nullptr) DeriveLinkFont();
    }
    // A label set before attaching is kept; otherwise the static's window text becomes the label.
    if (label_.empty()) label_ = Text();
    ComputeLayout();
    // A link with neither a target nor the command style targets its own label. UpdateTooltip does
    // nothing here until the tooltip exists, which is on the first mouse message.
    if (HasAction()) {
        UpdateTooltip();
    } else if (!label_.empty()) {
        SetTarget(label_);
    }
    if (paintLabel_) ReadAnchorColors(&linkColour, &visitedColour);
}

// Replaces the owned link font with one derived from the current normal font and linkStyle; reset
// releases the previous owned font.
void CHyperLink::DeriveLinkFont() {
    ownedLinkFont_.reset(CreateDerivedFont(normalFont_, linkStyle));
    linkFont_ = static_cast<HFONT>(ownedLinkFont_.get());
}

// Always succeeds. While attached, layout and repaint follow at once; before attaching, the label
// waits for Initialise.
bool CHyperLink::SetLabel(const std::wstring& label) {
    label_ = label;
    if (hwnd() != nullptr) {
        ComputeLayout();
        Invalidate();
    }
    return true;
}

// The layout is not recomputed here, only the tooltip. An empty target without kLinkCommand makes
// HasAction false, which turns off the hand cursor and the tooltip.
bool CHyperLink::SetTarget(const std::wstring& target) {
    target_ = target;
    if (hwnd() != nullptr) UpdateTooltip();
    return true;
}

// Dropping the owned font first means the caller's font is never deleted by this control. Since
// ownedLinkFont_ is now empty, a later WM_SETFONT derives a link font again only with
// kLinkFollowFont.
void CHyperLink::SetLinkFont(HFONT font) {
    ownedLinkFont_.reset();
    linkFont_ = font;
    if (hwnd() != nullptr) {
        ComputeLayout();
        Invalidate();
    }
}

RECT CHyperLink::ClientRect() const {
    RECT client = {};
    ::GetClientRect(hwnd(), &client);
    return client;
}

// Missing fonts fall back to the stock system font, and a missing link font to the normal one.
// Centring comes from the alignment field for tagged labels and from the SS_CENTER static type for
// plain ones.
LinkLayoutInput CHyperLink::LayoutInput(HDC dc) const {
    LinkLayoutInput input;
    input.dc = dc;
    input.normalFont = normalFont_ != nullptr ? normalFont_ : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    input.linkFont = linkFont_ != nullptr ? linkFont_ : input.normalFont;
    input.client = ClientRect();
    input.singleLine = (linkStyle & kLinkSingleLine) != 0;
    input.wordWise = wordWise;
    if ((linkStyle & kLinkTags) != 0) {
        input.centred = alignment == 1;
    } else {
        const DWORD type = static_cast<DWORD>(::GetWindowLongPtrW(hwnd(), GWL_STYLE)) & SS_TYPEMASK;
        input.centred = type == SS_CENTER;
    }
    return input;
}

// Does nothing before attaching or for controls that paint no label, leaving the last layout in
// place. A tagged label is split into lead, link and tail and placed piece by piece. A plain
// label, or the target when the label is empty, is measured as one block with its tags stripped,
// and the whole client becomes the link's hit area.
void CHyperLink::ComputeLayout() {
    if (hwnd() == nullptr || !paintLabel_) return;
    HDC dc = ::GetDC(hwnd());
    if (dc == nullptr) return;
    const LinkLayoutInput input = LayoutInput(dc);
    if ((linkStyle & kLinkTags) != 0) {
        parts_ = SplitLinkLabel(label_);
        layout_ = LayOutTaggedLabel(input, parts_);
    } else {
        parts_ = LinkLabelParts();
        const bool right = (static_cast<DWORD>(::GetWindowLongPtrW(hwnd(), GWL_STYLE)) & SS_TYPEMASK) == SS_RIGHT;
        plainRect_ = LayOutPlainLabel(input, StripLinkTags(label_.empty() ? target_ : label_), right);
        layout_ = LinkLayout();
        layout_.firstLink = input.client;
    }
    ::ReleaseDC(hwnd(), dc);
    // The tooltip's tool rectangle is the first link piece, so it has to follow every relayout.
    UpdateTooltip();
}

// The tooltip window is made when the mouse first comes over the link: most links of a window
// are never pointed at, and each tooltip window costs the window's start time.
void CHyperLink::EnsureTooltip() {
    // Runs on every mouse message and returns at once when the tooltip already exists, when the
    // style forbids tooltips, or when there is nothing to act on.
    if (tooltip_ != nullptr || (linkStyle & kLinkNoTooltip) != 0 || !HasAction()) return;
    // The tooltip class comes from the common controls, which must be initialised before the
    // window can be created; the control window becomes its owner.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    tooltip_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    UpdateTooltip();
}

// Removing the tool and adding it again works the same whether or not the tool was there before.
// Only the first link piece is covered, so the continuation of a wrapped link shows no tooltip.
void CHyperLink::UpdateTooltip() {
    if (tooltip_ == nullptr || (linkStyle & kLinkNoTooltip) != 0 || !HasAction()) return;
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hwnd();
    tool.uId = kToolId;
    tool.rect = layout_.firstLink;
    tool.lpszText = const_cast<wchar_t*>(target_.c_str());
    ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

// A tagged label hits on either link piece. For a plain label ComputeLayout set firstLink to the
// whole client, so any point in the control counts.
bool CHyperLink::PointOnLink(POINT point) const {
    if ((linkStyle & kLinkTags) != 0) return layout_.HitsLink(point);
    return ::PtInRect(&layout_.firstLink, point) != FALSE;
}

// Measures from scratch instead of reading the stored layout, choosing the text as ComputeLayout
// does. For a plain label the measured rectangle gives the size; tagged pieces are measured one
// after another on one line by TaggedIdealSize.
bool CHyperLink::GetIdealSize(SIZE* size) {
    if ((label_.empty() && target_.empty()) || !paintLabel_ || hwnd() == nullptr) return false;
    HDC dc = ::GetDC(hwnd());
    if (dc == nullptr) return false;
    const LinkLayoutInput input = LayoutInput(dc);
    if ((linkStyle & kLinkTags) != 0) {
        *size = TaggedIdealSize(input, SplitLinkLabel(label_));
    } else {
        const bool right = (static_cast<DWORD>(::GetWindowLongPtrW(hwnd(), GWL_STYLE)) & SS_TYPEMASK) == SS_RIGHT;
        const RECT r = LayOutPlainLabel(input, StripLinkTags(label_.empty() ? target_ : label_), right);
        *size = {r.right - r.left, r.bottom - r.top};
    }
    ::ReleaseDC(hwnd(), dc);
    return true;
}

// For tagged labels the width is that of the whole untagged text wrapped over the client in the
// normal font, and the height is measured from the client top. The height reads layout_, so it
// needs ComputeLayout to have run for the current size.
bool CHyperLink::NeededTextExtent(SIZE* size) {
    if ((linkStyle & kLinkTags) == 0) return GetIdealSize(size);
    if (label_.empty() || !paintLabel_ || hwnd() == nullptr) return false;
    HDC dc = ::GetDC(hwnd());
    if (dc == nullptr) return false;
    const LinkLayoutInput input = LayoutInput(dc);
    const std::wstring text = StripLinkTags(label_);
    const RECT flow = MeasureText(dc, input.normalFont, text.c_str(), static_cast<int>(text.size()), input.client,
                                  input.singleLine ? DT_SINGLELINE : DT_WORDBREAK);
    ::ReleaseDC(hwnd(), dc);
    int bottom = flow.bottom;
    // The link font can make pieces taller than the single-font flow, so each stored rectangle may
    // push the bottom further down.
    for (const RECT& part : {layout_.lastLine, layout_.firstLink, layout_.secondLink, layout_.tailFirst, layout_.tailRest}) {
        bottom = std::max<int>(bottom, part.bottom);
    }
    *size = SIZE{flow.right - flow.left, bottom - input.client.top};
    return true;
}

// The checks run in this order because kLinkNotify (0x00C) contains the kLinkCommand bit (0x004):
// a style with 0x00C sends WM_NOTIFY NM_CLICK, while 0x004 alone fails the both-bits test and
// sends WM_COMMAND. Only opening the target marks the link visited, and only when OpenLink reports
// success.
bool CHyperLink::Navigate() {
    HWND parent = ::GetParent(hwnd());
    const int id = ::GetDlgCtrlID(hwnd());
    if ((linkStyle & kLinkNotify) == kLinkNotify) {
        NMHDR header = {hwnd(), static_cast<UINT_PTR>(id), static_cast<UINT>(NM_CLICK)};
        ::SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
        return true;
    }
    if ((linkStyle & kLinkCommand) != 0) {
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(hwnd()));
        return true;
    }
    if (!OpenLink(hwnd(), target_)) return false;
    visited_ = true;
    Invalidate();
    return true;
}

// Draws a tagged label in the rectangles from LayOutTaggedLabel. The lead is split so the link can
// continue its last line: for a 20-character lead with lastLineCount 6, characters 0 to 13 flow
// from the client top and 14 to 19 go into lastLine.
void CHyperLink::PaintTagged(HDC dc, const RECT& client, HFONT linkFont, COLORREF colour) {
    const UINT mode = (linkStyle & kLinkSingleLine) != 0 ? DT_SINGLELINE : DT_WORDBREAK;
    const UINT align = alignment == 1 ? DT_CENTER : DT_LEFT;
    const std::wstring& lead = parts_.lead;
    const int leadAbove = static_cast<int>(lead.size()) - layout_.lastLineCount;
    ::SelectObject(dc, normalFont_);
    RECT area = client;
    if (leadAbove > 0) ::DrawTextW(dc, lead.c_str(), leadAbove, &area, align | DT_NOPREFIX | DT_WORDBREAK);
    area = layout_.lastLine;
    if (layout_.lastLineCount > 0) {
        ::DrawTextW(dc, lead.c_str() + leadAbove, layout_.lastLineCount, &area, DT_NOPREFIX | DT_WORDBREAK);
    }
    if (!parts_.hasLink) return;

    // Only the link gets the link colour and font; the old text colour and the normal font are put
    // back before the tail is drawn.
    const COLORREF textColour = ::SetTextColor(dc, colour);
    ::SelectObject(dc, linkFont);
    const std::wstring& link = parts_.link;
    const int first = layout_.FirstLinkCount(parts_);
    area = layout_.firstLink;
    if (first > 0) ::DrawTextW(dc, link.c_str(), first, &area, mode | DT_NOPREFIX);
    if (layout_.continuationCount > 0) {
        area = layout_.secondLink;
        ::DrawTextW(dc, link.c_str() + first, layout_.continuationCount, &area, mode | DT_NOPREFIX);
    }
    ::SetTextColor(dc, textColour);
    ::SelectObject(dc, normalFont_);

    const std::wstring& tail = parts_.tail;
    area = layout_.tailFirst;
    if (layout_.tailFirstCount > 0) ::DrawTextW(dc, tail.c_str(), layout_.tailFirstCount, &area, DT_NOPREFIX | mode);
    // The tail's first tailFirstCount characters finish the link's line; the rest wrap from the
    // next line across the full width.
    const int rest = static_cast<int>(tail.size()) - layout_.tailFirstCount;
    area = layout_.tailRest;
    if (rest > 0) ::DrawTextW(dc, tail.c_str() + layout_.tailFirstCount, rest, &area, DT_NOPREFIX | mode);
}

void CHyperLink::Paint(HDC dc) {
    const RECT client = ClientRect();
    // SaveDC and RestoreDC keep the fonts, colour and background mode chosen here out of the
    // caller's DC, which matters for WM_PRINTCLIENT.
    const int saved = ::SaveDC(dc);
    // The parent chooses the background through WM_CTLCOLORSTATIC, as it would for a plain static;
    // when no brush comes back the client is not filled.
    HWND parent = ::GetParent(hwnd());
    auto brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd())));
    if (brush != nullptr) ::FillRect(dc, &client, brush);
    ::SetBkMode(dc, TRANSPARENT);
    COLORREF colour = visited_ ? visitedColour : linkColour;
    // A disabled control draws in the gray-text colour whether or not the link was visited.
    if (!::IsWindowEnabled(hwnd())) colour = ::GetSysColor(COLOR_GRAYTEXT);
    HFONT linkFont = linkFont_;
    // With kLinkFontOnHover the link font is used only while the mouse is over the link; otherwise
    // the normal font is used.
    if (linkFont == nullptr || ((linkStyle & kLinkFontOnHover) != 0 && !hovered_)) linkFont = normalFont_;

    if ((linkStyle & kLinkTags) != 0) {
        PaintTagged(dc, client, linkFont, colour);
    } else {
        // A plain label is drawn whole in the link font and colour inside plainRect_, and the
        // focus rectangle is drawn around that same rectangle.
        const std::wstring text = StripLinkTags(label_.empty() ? target_ : label_);
        const DWORD type = static_cast<DWORD>(::GetWindowLongPtrW(hwnd(), GWL_STYLE)) & SS_TYPEMASK;
        const UINT align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        const UINT mode = (linkStyle & kLinkSingleLine) != 0 ? DT_SINGLELINE : DT_WORDBREAK;
        ::SelectObject(dc, linkFont);
        ::SetTextColor(dc, colour);
        RECT area = plainRect_;
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, align | DT_NOPREFIX | mode);
        if (::GetFocus() == hwnd()) ::DrawFocusRect(dc, &plainRect_);
    }
    ::RestoreDC(dc, saved);
}

// Mouse messages go to the tooltip before anything else, so it sees every move and click,
// including the ones handled below.
LRESULT CHyperLink::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= 0x020E) {
        EnsureTooltip();
        if ((linkStyle & kLinkNoTooltip) == 0 && tooltip_ != nullptr) {
            MSG relayed = {hwnd(), message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
            ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
    }
    // Only mouse messages carry client coordinates in lParam; the other cases do not read point.
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        // The tooltip is owned by this window, so it is destroyed and forgotten here instead of in
        // the destructor.
        case WM_DESTROY:
            if (tooltip_ != nullptr) ::DestroyWindow(tooltip_);
            tooltip_ = nullptr;
            break;
        case WM_SIZE:
            ComputeLayout();
            Invalidate();
            break;
        case WM_SETFOCUS:
        // Redraws so that the focus rectangle drawn by Paint appears or disappears.
        case WM_KILLFOCUS:
            if (paintLabel_) Invalidate();
            break;
        case WM_ENABLE:
            Invalidate();
            ::UpdateWindow(hwnd());
            return 0;
        case WM_SETTEXT: {
            // Stored without the static's own drawing, which would show the raw tags.
            const bool targetFollowsLabel = target_ == label_ && (linkStyle & kLinkCommand) == 0;
            // The default procedure stores the window text, so WM_GETTEXT still returns it; the
            // label is then copied from the same string.
            const LRESULT result = ::DefWindowProcW(hwnd(), message, wParam, lParam);
            label_ = lParam != 0 ? reinterpret_cast<const wchar_t*>(lParam) : L"";
            if (targetFollowsLabel) target_ = label_;
            ComputeLayout();
            Invalidate();
            return result;
        }
        case WM_PAINT:
            // Controls that paint no label, such as icon or frame statics, fall through to the
            // static's own painting.
            if (paintLabel_) {
                PAINTSTRUCT paint = {};
                HDC dc = ::BeginPaint(hwnd(), &paint);
                if (dc != nullptr) Paint(dc);
                ::EndPaint(hwnd(), &paint);
                return 0;
            }
            break;
        case WM_PRINTCLIENT:
            if (paintLabel_) {
                Paint(reinterpret_cast<HDC>(wParam));
                return 0;
            }
            break;
        // Paint fills the background itself with the parent's brush, so erasing here would only
        // draw it twice and flicker.
        case WM_ERASEBKGND: return 1;
        // The cursor position is read fresh because WM_SETCURSOR's lParam holds a hit-test code,
        // not coordinates. Off the link, the default procedure picks the cursor.
        case WM_SETCURSOR: {
            POINT cursor = {};
            ::GetCursorPos(&cursor);
            ::ScreenToClient(hwnd(), &cursor);
            if (HasAction() && PointOnLink(cursor)) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        }
        case WM_SETFONT:
            // An owned normal font is released because the new one belongs to the sender. The link
            // font is derived again when it was derived before or when kLinkFollowFont asks for
            // it; a font given through SetLinkFont is kept. The low word of lParam is the redraw
            // flag.
            ownedNormalFont_.reset();
            normalFont_ = reinterpret_cast<HFONT>(wParam);
            if (ownedLinkFont_ || (linkStyle & kLinkFollowFont) != 0) DeriveLinkFont();
            ComputeLayout();
            if (LOWORD(lParam) != 0) Invalidate();
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(normalFont_);
        // Asks the dialog manager for WM_CHAR, which brings Enter and Space to the case below.
        case WM_GETDLGCODE: return DLGC_WANTCHARS;
        case WM_CHAR:
            if (wParam == VK_RETURN || wParam == VK_SPACE) Navigate();
            return 0;
        case WM_UPDATEUISTATE: return 0;
        case WM_MOUSEMOVE:
            // On entering the link in hover-font mode, only the first link piece is redrawn, and
            // WM_MOUSELEAVE is requested because move messages stop once the mouse leaves the
            // control. Moving off the link but staying in the control redraws everything.
            if (HasAction() && PointOnLink(point)) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
                if ((linkStyle & kLinkFontOnHover) != 0 && !hovered_) {
                    hovered_ = true;
                    ::InvalidateRect(hwnd(), &layout_.firstLink, TRUE);
                    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, hwnd(), 0};
                    ::TrackMouseEvent(&track);
                }
            } else if ((linkStyle & kLinkFontOnHover) != 0 && hovered_) {
                hovered_ = false;
                Invalidate();
            }
            return 0;
        case WM_MOUSELEAVE:
            if ((linkStyle & kLinkFontOnHover) != 0 && hovered_) {
                hovered_ = false;
                ::InvalidateRect(hwnd(), &layout_.firstLink, TRUE);
                ::UpdateWindow(hwnd());
            }
            return 0;
        // Capture is taken only for a press on the link, and release navigates only when it is on
        // the link too, so pressing and dragging off cancels the click.
        case WM_LBUTTONDOWN:
            if (PointOnLink(point)) ::SetCapture(hwnd());
            return 0;
        case WM_LBUTTONUP:
            if (::GetCapture() == hwnd()) {
                ::ReleaseCapture();
                if (PointOnLink(point)) Navigate();
            }
            return 0;
        default: break;
    }
    return DefaultMessage(message, wParam, lParam);
}

// The window is gone, so the handle is cleared and the destructor does not act on a stale value.
void CHyperLink::OnFinalMessage() { tooltip_ = nullptr; }

AccessibleKind CHyperLink::Accessible() const {
    // A tagged label with no link in it reports the static-text role; plain labels and tagged
    // labels with a link report the link role.
    const bool plainText = (linkStyle & kLinkTags) != 0 && !SplitLinkLabel(label_).hasLink;
    return {plainText ? ROLE_SYSTEM_STATICTEXT : ROLE_SYSTEM_LINK, false};
}

}  // namespace orva
