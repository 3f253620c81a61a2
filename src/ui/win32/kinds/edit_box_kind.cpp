// The edit box: an EDIT of one line aligned as defined, framed by the system's edge (painted in
// the control look by the window); what the user types goes to the model, and taking the focus
// raises GotFocus.
#include "ui/win32/control.h"
#include "ui/win32/kinds/kinds.h"

namespace tv::ui::win32 {
namespace {

DWORD alignment(HAlign align) {
    return align == HAlign::Center ? ES_CENTER : align == HAlign::Right ? ES_RIGHT : ES_LEFT;
}

class EditBoxKind final : public KindView {
public:
    KindWindow window(const ControlDef &def) const override {
        return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | alignment(def.h_align), framed_edge(def.frame)};
    }
    void apply(const Control &c, Property property, KindHost &) override {
        if (property == Property::Text)
            SetWindowTextW(c.hwnd, shown_text(c).c_str());
    }
    void command(const Control &c, UINT code, KindHost &host) override {
        if (code == EN_SETFOCUS) {
            host.fire(c, EventKind::GotFocus);
        } else if (code == EN_CHANGE) {
            const int n = GetWindowTextLengthW(c.hwnd);
            std::wstring typed(static_cast<std::size_t>(n) + 1, L'\0');
            typed.resize(static_cast<std::size_t>(GetWindowTextW(c.hwnd, typed.data(), n + 1)));
            host.text_typed(c, typed);
        }
    }
};

} // namespace

std::unique_ptr<KindView> make_edit_box_view() {
    return std::make_unique<EditBoxKind>();
}

} // namespace tv::ui::win32
