/*
 * Turns each control kind's accessible role into an MSAA role and wraps the system's standard
 * accessible object of a control in a thin IAccessible. The wrapper answers name, description and
 * role for the control itself and forwards every other question, and every child, to the system's
 * proxy. describe() keeps the window text and the name-change event in step with a caption.
 * answer_get_object() builds a wrapper for each WM_GETOBJECT request for the client object, except
 * for push buttons, whose proxy answers alone.
 */
#include "ui/win32/accessibility.h"

#include "ui/control_kinds.h"
#include "ui/win32/win32_text.h"

#include <oleacc.h>

namespace tv::ui::win32 {
namespace {

// Every helper below reads the role through kind_traits, so the control kinds' table is the one
// place a role is decided.
AccessibleRole role(ControlKind kind) {
    return kind_traits(kind).role;
}

// The MSAA role of the painted controls; 0 where the system's control knows its role.
long role_of(ControlKind kind) {
    switch (role(kind)) {
    case AccessibleRole::Label:
        return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::Image:
        return ROLE_SYSTEM_GRAPHIC;
    case AccessibleRole::Document: // a pane while the browser shows no page
        return ROLE_SYSTEM_PANE;
    // Push buttons, edit boxes and the date box land here; get_accRole takes 0 as the cue to ask
    // the proxy.
    default:
        return 0;
    }
}

bool is_label(ControlKind kind) {
    return role(kind) == AccessibleRole::Label;
}

// Only a VT_I4 child equal to CHILDID_SELF counts as the control itself; a child given in any
// other variant type goes to the proxy.
bool is_self(const VARIANT &child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The explicit length copies exactly the string's characters; a null BSTR can only mean the
// allocation failed. Callers pass only non-empty strings.
HRESULT give_string(const std::wstring &text, BSTR *out) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The system's proxy of the window, with the name, description and role of the control's own.
class ControlAccessible final : public IAccessible {
public:
    // Takes over the one reference to `inner` that the caller obtained; it is released only when
    // this wrapper's own count reaches zero.
    ControlAccessible(IAccessible *inner, std::wstring name, std::wstring description, long role)
        : inner_(inner), name_(std::move(name)), description_(std::move(description)), role_(role) {}

    // IUnknown: the interfaces of IAccessible are ours; IEnumVARIANT and IOleWindow the proxy's.
    // Nothing else (IMarshal above all: COM marshals this object by its standard means).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override {
        // A null out pointer is rejected before anything is written.
        if (out == nullptr)
            return E_POINTER;
        if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch)) ||
            IsEqualIID(riid, __uuidof(IAccessible))) {
            *out = static_cast<IAccessible *>(this);
            // A returned interface carries a reference, as COM requires of QueryInterface.
            AddRef();
            return S_OK;
        }
        // These come from the proxy itself, counted by the proxy's reference count rather than
        // this wrapper's.
        if (IsEqualIID(riid, __uuidof(IEnumVARIANT)) || IsEqualIID(riid, __uuidof(IOleWindow)))
            return inner_->QueryInterface(riid, out);
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Interlocked, so references taken and dropped on different threads keep a consistent count.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) {
            // The proxy is released before the wrapper deletes itself, since the wrapper holds the
            // proxy's only reference it took over.
            inner_->Release();
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override { return inner_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo **info) override {
        return inner_->GetTypeInfo(i, lcid, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT n, LCID lcid, DISPID *ids) override {
        return inner_->GetIDsOfNames(riid, names, n, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS *params, VARIANT *result,
                                     EXCEPINFO *exception, UINT *arg) override {
        return inner_->Invoke(id, riid, lcid, flags, params, result, exception, arg);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override { return inner_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override { return inner_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **out) override {
        return inner_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override {
        // An empty stored name falls back to whatever the proxy says, for example the window text.
        if (is_self(child) && !name_.empty())
            return give_string(name_, name);
        return inner_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override {
        return inner_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override {
        if (is_self(child) && !description_.empty())
            return give_string(description_, description);
        return inner_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override {
        // A stored role of 0 means the proxy's role stands; otherwise the out variant is reset
        // first, then filled as a 4-byte integer.
        if (is_self(child) && role_ != 0) {
            VariantInit(role);
            role->vt = VT_I4;
            role->lVal = role_;
            return S_OK;
        }
        return inner_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override {
        return inner_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override {
        return inner_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override {
        return inner_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override {
        return inner_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override { return inner_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override {
        return inner_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override {
        return inner_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return inner_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long *x, long *y, long *w, long *h, VARIANT child) override {
        return inner_->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override {
        return inner_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *child) override {
        return inner_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return inner_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return inner_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return inner_->put_accValue(child, value);
    }

private:
    // Private, so instances live on the heap and end only through Release.
    ~ControlAccessible() = default;

    // Starts at 1: the creator holds the first reference, which answer_get_object drops once
    // LresultFromObject has taken its own.
    LONG refs_ = 1;
    IAccessible *inner_;
    std::wstring name_, description_;
    long role_;
};

} // namespace

void describe(HWND control, const ControlDef &def, const std::string &utf8_caption) {
    // A control that was never created is ignored.
    if (control == nullptr)
        return;
    const std::wstring accessible = wide_from_utf8(def.accessible_name);
    if (is_label(def.kind)) {
        const std::wstring caption = wide_from_utf8(utf8_caption);
        // A label's window text is its caption; when the caption is empty, accessible_name takes
        // its place.
        SetWindowTextW(control, caption.empty() ? accessible.c_str() : caption.c_str());
    } else if (role(def.kind) == AccessibleRole::Image || role(def.kind) == AccessibleRole::Document) {
        // Pictures and the browser show accessible_name as window text; other kinds keep the text
        // they already have.
        SetWindowTextW(control, accessible.c_str());
    }
    // Raised for every non-null control, whatever its kind, so a client re-reads the name.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

bool answer_get_object(HWND control, WPARAM wparam, LPARAM lparam, const ControlDef &def,
                       const std::string &utf8_caption, LRESULT &result) {
    // OBJID_CLIENT is negative and the object id travels in the low 32 bits of lparam, so both
    // sides are compared as LONG. Other object ids, and any push button, get false: the default
    // answer stands.
    if (static_cast<LONG>(lparam) != static_cast<LONG>(OBJID_CLIENT) || role(def.kind) == AccessibleRole::PushButton)
        return false;
    const std::wstring accessible = wide_from_utf8(def.accessible_name);
    std::wstring name = accessible, description;
    // Example: caption "News" with accessible_name "Headline" gives name "News" and description
    // "Headline". An empty caption gives name "Headline" and no description.
    if (is_label(def.kind)) {
        const std::wstring caption = wide_from_utf8(utf8_caption);
        if (!caption.empty()) {
            name = caption;
            description = accessible;
        }
    }
    IAccessible *inner = nullptr;
    // Without the system's proxy there is nothing to wrap; false lets the default handling answer.
    if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void **>(&inner))) ||
        inner == nullptr)
        return false;
    auto *outer = new ControlAccessible(inner, std::move(name), std::move(description), role_of(def.kind));
    // LresultFromObject takes its own reference; the Release below drops the creator's, so the
    // wrapper lives exactly as long as the client keeps it.
    result = LresultFromObject(__uuidof(IAccessible), wparam, static_cast<IAccessible *>(outer));
    outer->Release();
    return true;
}

} // namespace tv::ui::win32
