#include "ui/win32/accessibility.h"

#include "ui/win32/win32_text.h"

#include <initguid.h>
#include <oleacc.h>

namespace tv::ui::win32 {
namespace {

IAccPropServices *services() {
    static IAccPropServices *const instance = [] {
        IAccPropServices *s = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void **>(&s))))
            return static_cast<IAccPropServices *>(nullptr);
        return s;
    }();
    return instance;
}

long role_of(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
        return ROLE_SYSTEM_STATICTEXT;
    case ControlKind::PictureBox:
        return ROLE_SYSTEM_GRAPHIC;
    case ControlKind::Browser:
        return ROLE_SYSTEM_PANE;
    default:
        return 0; // the system's own control knows its role
    }
}

void set_string(HWND hwnd, const MSAAPROPID &property, const std::wstring &value) {
    if (IAccPropServices *s = services())
        s->SetHwndPropStr(hwnd, OBJID_CLIENT, CHILDID_SELF, property, value.c_str());
}

} // namespace

void annotate(HWND control, const ControlDef &def, const std::string &utf8_caption) {
    if (control == nullptr)
        return;
    const std::wstring accessible = wide_from_utf8(def.accessible_name);
    const bool label = def.kind == ControlKind::Label || def.kind == ControlKind::TransparentLabel;
    if (label) {
        const std::wstring caption = wide_from_utf8(utf8_caption);
        // The window text is what MSAA's proxy of a plain window names it by.
        SetWindowTextW(control, caption.empty() ? accessible.c_str() : caption.c_str());
        if (!caption.empty() && !accessible.empty())
            set_string(control, PROPID_ACC_DESCRIPTION, accessible);
    } else if (def.kind != ControlKind::Button && !accessible.empty()) {
        if (def.kind == ControlKind::PictureBox || def.kind == ControlKind::Browser)
            SetWindowTextW(control, accessible.c_str());
        set_string(control, PROPID_ACC_NAME, accessible);
    }
    if (const long role = role_of(def.kind); role != 0)
        if (IAccPropServices *s = services()) {
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_I4;
            value.lVal = role;
            s->SetHwndProp(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_ROLE, value);
        }
}

} // namespace tv::ui::win32
