// The label and the transparent label: painted with the definition's look (control_paint.h), a
// plain label over its frame and background (picture, gradient or colour), a transparent one over
// what lies beneath it. A press drags a drag-anywhere window where the kind drags, else raises
// LeftButtonDown (the window's common handling of painted controls).
#include "ui/win32/control.h"
#include "ui/win32/control_paint.h"
#include "ui/win32/kinds/kinds.h"

namespace tv::ui::win32 {
namespace {

class LabelKind final : public KindView {
public:
    explicit LabelKind(bool transparent) : transparent_(transparent) {}

    KindWindow window(const ControlDef &) const override { return {}; }
    void load(const ControlDef &def, const std::filesystem::path &assets_dir) override {
        if (!def.picture.empty() && !transparent_)
            picture_ = load_picture(assets_dir / def.picture);
    }
    void apply(const Control &c, Property property, KindHost &host) override {
        if (property == Property::Text)
            host.repaint(c);
    }
    void paint(HDC dc, const Control &c, KindHost &host, int width, int height) const override {
        paint_label(dc, look(c), host.control_look(), shown_text(c), width, height);
    }
    bool see_through() const override { return transparent_; }

private:
    LabelLook look(const Control &c) const {
        const ControlDef &def = *c.def;
        LabelLook look;
        look.transparent = transparent_;
        look.frame = def.frame;
        look.effect = def.effect;
        look.text_color = def.text_color.value_or(Color{0, 0, 0});
        look.back_color = def.back_color;
        look.gradient = def.gradient;
        look.picture = picture_ ? &picture_ : nullptr;
        look.h_align = def.h_align;
        look.v_align = def.v_align;
        look.word_wrap = def.word_wrap;
        look.font = c.font.get();
        return look;
    }

    bool transparent_;
    Picture picture_; // a plain label's background picture
};

} // namespace

std::unique_ptr<KindView> make_label_view() {
    return std::make_unique<LabelKind>(false);
}

std::unique_ptr<KindView> make_transparent_label_view() {
    return std::make_unique<LabelKind>(true);
}

} // namespace tv::ui::win32
