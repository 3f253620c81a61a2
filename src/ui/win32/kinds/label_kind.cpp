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
    KindWindow window(const ControlDef &) const override { return {}; }
    void load(const ControlDef &def, const std::filesystem::path &assets_dir, AssetProblems &problems) override {
        look_ = label_look(def);
        if (look_.picture.empty())
            return;
        picture_ = load_picture(assets_dir / look_.picture);
        if (!picture_)
            problems.cannot_load("the picture", assets_dir / look_.picture);
    }
    void apply(const Control &c, Property property, KindHost &host) override {
        if (property == Property::Text)
            host.repaint(c);
    }
    void paint(HDC dc, const Control &c, KindHost &host, int width, int height) const override {
        // The font is the control's, made again when the window's density changes.
        const LabelFace face{picture_ ? &picture_ : nullptr, c.font.get()};
        paint_label(dc, look_, face, host.control_look(), shown_text(c), width, height);
    }
    bool see_through() const override { return look_.transparent; }

private:
    LabelLook look_;
    Picture picture_; // the look's picture, loaded
};

} // namespace

std::unique_ptr<KindView> make_label_view() {
    return std::make_unique<LabelKind>();
}

} // namespace tv::ui::win32
