/*
 * Gives a self-drawn control an accessible object that reports its real role, name, state and
 * progress value. AnswerAccessibleObject handles WM_GETOBJECT for the client area. It creates the
 * standard object for the window and wraps it in CControlAccessible, which answers name, role,
 * state and a progress bar's value for CHILDID_SELF. Every other call is forwarded to the standard
 * object. The wrapper reads the window at each call, using AccessibleNameOf and AccessibleStateOf,
 * rather than storing text or state.
 */
#include "ui/control_accessible.h"

#include <commctrl.h>

#include <atomic>
#include <string>

#include "base/number_text.h"
#include "ui/link_markup.h"

namespace orva {

namespace {

// The standard client object of the window, with name, role, state and value of what the control
// draws. Everything else (location, parent, navigation, hit test, default action) is the standard
// object's.
class CControlAccessible final : public IAccessible {
public:
    // Takes over the one reference to the standard object that the caller obtained, and releases
    // it in the destructor.
    CControlAccessible(HWND window, const AccessibleKind& kind, IAccessible* standard)
        : window_(window), kind_(kind), role_(kind.role), standard_(standard) {}
    CControlAccessible(const CControlAccessible&) = delete;
    CControlAccessible& operator=(const CControlAccessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // Only these three interfaces are answered by the wrapper itself. Any other request
        // returns the standard object's own interface, with that object's reference count.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // IOleWindow (WindowFromAccessibleObject) and IEnumVARIANT come from the standard object.
        return standard_->QueryInterface(iid, object);
    }
    // The count starts at 1, held by the creator, and uses an atomic so clients on other threads
    // can add and release references.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible: what the control is.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Only the control itself gets the custom name; any child id goes to the standard object.
        if (!IsSelf(child)) return standard_->get_accName(child, name);
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        if (!::IsWindow(window_)) return E_FAIL;
        const std::wstring shown = AccessibleNameOf(WindowText(), kind_);
        // An empty name gives S_FALSE with a null string, which tells the client there is no name.
        if (shown.empty()) return S_FALSE;
        *name = ::SysAllocStringLen(shown.data(), static_cast<UINT>(shown.size()));
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child)) return standard_->get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        ::VariantInit(role);
        if (!::IsWindow(window_)) return E_FAIL;
        role->vt = VT_I4;
        role->lVal = role_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!IsSelf(child)) return standard_->get_accState(child, state);
        if (state == nullptr) return E_POINTER;
        ::VariantInit(state);
        if (!::IsWindow(window_)) return E_FAIL;
        state->vt = VT_I4;
        state->lVal = AccessibleStateOf(window_, role_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // Only progress bars get a computed value; other roles and child ids take the standard
        // object's value.
        if (!IsSelf(child) || role_ != ROLE_SYSTEM_PROGRESSBAR) return standard_->get_accValue(child, value);
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        if (!::IsWindow(window_)) return E_FAIL;
        PBRANGE range = {};
        ::SendMessageW(window_, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        const long long position = static_cast<long long>(::SendMessageW(window_, PBM_GETPOS, 0, 0));
        const long long span = static_cast<long long>(range.iHigh) - range.iLow;
        // The position is scaled to the range and clamped to 0 to 100. With range 0 to 200 and
        // position 50, this gives 25%. An empty or inverted range gives 0%.
        const long long percent = span > 0 ? (position - range.iLow) * 100 / span : 0;
        const std::wstring text = NumberText(percent < 0 ? 0 : (percent > 100 ? 100 : percent)) + L"%";
        *value = ::SysAllocString(text.c_str());
        return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // IAccessible: the standard object's answers.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return standard_->get_accHelp(child, text); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return standard_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // The destructor is private, so the object is destroyed only through Release when the count
    // reaches zero.
    ~CControlAccessible() { standard_->Release(); }

    // Only a VT_I4 equal to CHILDID_SELF counts as the control itself; any other variant type is
    // treated as a child.
    static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

    std::wstring WindowText() const {
        const int length = ::GetWindowTextLengthW(window_);
        // One extra slot for the terminator. The string is then cut to the count that
        // GetWindowTextW actually copied, which can be shorter if the text changed in between.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(window_, &text[0], length + 1)));
        return text;
    }

    std::atomic<ULONG> references_{1};
    HWND window_;
    AccessibleKind kind_;
    long role_;
    IAccessible* standard_;  // owned: one reference, released with this object
};

}  // namespace

std::wstring AccessibleNameOf(const std::wstring& text, const AccessibleKind& kind) {
    // Link tags are stripped before mnemonic marks are handled, so an "&" inside a link's text is
    // treated the same as in a caption.
    const std::wstring shown = kind.role == ROLE_SYSTEM_LINK ? StripLinkTags(text) : text;
    if (!kind.mnemonics) return shown;
    std::wstring name;
    name.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        // A single "&" is dropped and "&&" becomes one "&". For example "Save && &Exit" becomes
        // "Save & Exit", and a trailing lone "&" disappears.
        if (shown[i] != L'&') {
            name += shown[i];
        } else if (i + 1 < shown.size() && shown[i + 1] == L'&') {
            name += L'&';
            ++i;
        }
    }
    return name;
}

long AccessibleStateOf(HWND window, long role) {
    long state = 0;
    const bool enabled = ::IsWindowEnabled(window) != FALSE;
    if (!enabled) state |= STATE_SYSTEM_UNAVAILABLE;
    if (!::IsWindowVisible(window)) state |= STATE_SYSTEM_INVISIBLE;
    // Focusable requires both the window being enabled and the tab-stop style, so a disabled
    // control is never reported as focusable.
    if (enabled && (::GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP) != 0) state |= STATE_SYSTEM_FOCUSABLE;
    if (::GetFocus() == window) state |= STATE_SYSTEM_FOCUSED;
    switch (role) {
        case ROLE_SYSTEM_CHECKBUTTON:
            if (::SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED) state |= STATE_SYSTEM_CHECKED;
            break;
        case ROLE_SYSTEM_PUSHBUTTON: {
            // The dialog's default button: the one Enter presses.
            HWND parent = ::GetParent(window);
            const LRESULT defaultId = parent != nullptr ? ::SendMessageW(parent, DM_GETDEFID, 0, 0) : 0;
            // DM_GETDEFID puts DC_HASDEFID in the high word only when a default exists, with its
            // id in the low word. The button is default only when that id equals its own control
            // id.
            if (HIWORD(defaultId) == DC_HASDEFID && LOWORD(defaultId) == ::GetDlgCtrlID(window)) {
                state |= STATE_SYSTEM_DEFAULT;
            }
            break;
        }
        case ROLE_SYSTEM_LINK: state |= STATE_SYSTEM_LINKED; break;
        case ROLE_SYSTEM_STATICTEXT:
        case ROLE_SYSTEM_PROGRESSBAR: state |= STATE_SYSTEM_READONLY; break;
        default: break;
    }
    return state;
}

LRESULT AnswerAccessibleObject(HWND window, WPARAM flags, LPARAM objectId, const AccessibleKind& kind) {
    // Other object ids, and controls with no role set, get 0 so the caller can pass the message on
    // to default handling.
    if (static_cast<long>(objectId) != OBJID_CLIENT || kind.role == 0) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(::CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))) ||
        standard == nullptr) {
        return 0;
    }
    auto* object = new CControlAccessible(window, kind, standard);
    const LRESULT result = ::LresultFromObject(IID_IAccessible, flags, static_cast<IAccessible*>(object));
    // The creator's reference is released at once. If LresultFromObject failed, this frees the
    // wrapper and its standard object, and the negative result is turned into 0 below.
    object->Release();  // the result holds its own reference
    return result > 0 ? result : 0;
}

}  // namespace orva
