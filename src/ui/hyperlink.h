// A static control made a link: either its whole text, or the span between "<A>" and "</A>" in a
// word-wrapped text, which may continue on the next line. A click (or Enter or Space while it
// has the focus) notifies the parent (WM_NOTIFY NM_CLICK, or WM_COMMAND) or opens the target.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_handle.h"
#include "ui/hyperlink_layout.h"
#include "ui/link_markup.h"
#include "ui/subclassed_control.h"

namespace orva {

// Link style bits.
constexpr DWORD kLinkNotUnderlined = 0x001;
constexpr DWORD kLinkFontOnHover = 0x002;
constexpr DWORD kLinkCommand = 0x004;
constexpr DWORD kLinkNotify = 0x00C;  // both bits
constexpr DWORD kLinkTags = 0x010;
constexpr DWORD kLinkTagsBold = 0x030;  // both bits
constexpr DWORD kLinkNoTooltip = 0x040;
constexpr DWORD kLinkFollowFont = 0x080;
constexpr DWORD kLinkSingleLine = 0x100;
// The main text 1022, and the one-line links 1085, 1087.
constexpr DWORD kMainTextLinkStyle = kLinkNotify | kLinkTags;
constexpr DWORD kSingleLinkStyle = kLinkNotify | kLinkNoTooltip | kLinkSingleLine;

constexpr COLORREF kDefaultLinkColour = 0xFF0000;
constexpr COLORREF kDefaultVisitedColour = 0x800080;

class CHyperLink : public CSubclassedControl {
public:
    CHyperLink() = default;
    ~CHyperLink() override;

    DWORD linkStyle = 0;
    unsigned alignment = 0;  // 0 left, 1 centred (tags layout)
    bool wordWise = true;
    COLORREF linkColour = kDefaultLinkColour;
    COLORREF visitedColour = kDefaultVisitedColour;

    // Takes over the static; its font becomes the normal font unless one was set.
    bool Attach(HWND window);
    // The shown text (tags allowed); false when it cannot be stored.
    bool SetLabel(const std::wstring& label);
    bool SetTarget(const std::wstring& target);
    // A font the owner keeps; the derived link font is dropped.
    void SetLinkFont(HFONT font);

    const std::wstring& label() const { return label_; }
    const std::wstring& target() const { return target_; }
    bool visited() const { return visited_; }
    const LinkLayout& layout() const { return layout_; }
    HWND tooltip() const { return tooltip_; }

    // The size the text needs; false without label and target, or when the label is not painted.
    bool GetIdealSize(SIZE* size);
    // As drawn: a label with tags flows over the lines of the control's width (the lead, the
    // link and the tail one after the other); one without tags is its ideal size.
    bool NeededTextExtent(SIZE* size) override;

    // A click on the link as the user makes it.
    bool Navigate();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override;
    // A link; a text with tags but without a link in it is plain text.
    AccessibleKind Accessible() const override;

private:
    void Initialise();
    void DeriveLinkFont();
    void ComputeLayout();
    void EnsureTooltip();
    void UpdateTooltip();
    void Paint(HDC dc);
    void PaintTagged(HDC dc, const RECT& client, HFONT linkFont, COLORREF colour);
    bool HasAction() const { return !target_.empty() || (linkStyle & kLinkCommand) != 0; }
    bool PointOnLink(POINT point) const;
    LinkLayoutInput LayoutInput(HDC dc) const;
    RECT ClientRect() const;

    std::wstring label_;
    std::wstring target_;
    HFONT normalFont_ = nullptr;
    HFONT linkFont_ = nullptr;
    UniqueGdiObject ownedNormalFont_;
    UniqueGdiObject ownedLinkFont_;
    HWND tooltip_ = nullptr;
    bool paintLabel_ = true;
    bool visited_ = false;
    bool hovered_ = false;
    LinkLabelParts parts_;
    LinkLayout layout_;
    RECT plainRect_ = {};
};

}  // namespace orva
