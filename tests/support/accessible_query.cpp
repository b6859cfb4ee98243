/*
 * Reads what a screen reader would get from a window: its client IAccessible from oleacc, asked
 * about itself for name, role, state and value, collected in a Heard.
 */
#include "support/accessible_query.h"

namespace orva::test {

namespace {

// Copies the BSTR by its stored length and always frees it; a null BSTR gives an empty string.
std::wstring Take(BSTR text) {
    std::wstring taken = text != nullptr ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return taken;
}

}  // namespace

AccessiblePtr AccessibleObjectOf(HWND window) {
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&object)))) {
        return nullptr;
    }
    return AccessiblePtr(object);
}

Heard Ask(IAccessible* object) {
    Heard heard;
    if (object == nullptr) return heard;
    VARIANT self = {};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    heard.result = object->get_accName(self, &text);
    heard.name = Take(text);
    VARIANT answer = {};
    // The role is kept only when it arrives as a VT_I4; the variant is cleared before being reused
    // for the state.
    if (SUCCEEDED(object->get_accRole(self, &answer)) && answer.vt == VT_I4) heard.role = answer.lVal;
    ::VariantClear(&answer);
    const HRESULT state = object->get_accState(self, &answer);
    if (SUCCEEDED(state) && answer.vt == VT_I4) heard.state = answer.lVal;
    // A state failure replaces the result only if the name question succeeded, so the result holds
    // the first failure.
    if (SUCCEEDED(heard.result) && FAILED(state)) heard.result = state;
    ::VariantClear(&answer);
    text = nullptr;
    // Only S_OK fills the value; any other code leaves it empty.
    if (object->get_accValue(self, &text) == S_OK) heard.value = Take(text);
    return heard;
}

}  // namespace orva::test
