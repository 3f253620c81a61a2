// The picture box: its frame, its background colour and the current frame of its picture (a GIF's
// frames composed by wic_image.h), the next one shown after the frame's delay.
#include "ui/win32/control.h"
#include "ui/win32/control_paint.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/kinds/kinds.h"

#include <algorithm>
#include <vector>

namespace tv::ui::win32 {
namespace {

class PictureBoxKind final : public KindView {
public:
    KindWindow window(const ControlDef &) const override { return {}; }
    // A definition without a picture, or one whose picture cannot be read, leaves no frames; the
    // box then shows only its frame and background.
    void load(const ControlDef &def, const std::filesystem::path &assets_dir, AssetProblems &problems) override {
        if (def.picture.empty())
            return;
        frames_ = load_animation(assets_dir / def.picture);
        if (frames_.empty())
            problems.cannot_load("the picture", assets_dir / def.picture);
    }
    void apply(const Control &c, Property property, KindHost &host) override {
        if (property == Property::Text)
            host.repaint(c);
    }
    void paint(HDC dc, const Control &c, KindHost &, int w, int h) const override {
        // The frame's thickness insets both the background fill and the picture.
        const int inset = frame_thickness(c.def->frame, nullptr);
        paint_frame(dc, c.def->frame, nullptr, w, h);
        const RECT inner{inset, inset, w - inset, h - inset};
        fill(dc, inner, c.def->back_color.value_or(kControlFace));
        if (frames_.empty())
            return;
        // The modulo keeps the index in range whatever frame_ holds.
        const Picture &shown = frames_[frame_ % frames_.size()].picture;
        // The picture is clipped to the inner area, never scaled; e.g., a 100 by 80 picture in a
        // 90 by 90 box with a 2-pixel frame shows its top-left 86 by 80.
        const int shown_w = std::min(shown.width, w - 2 * inset), shown_h = std::min(shown.height, h - 2 * inset);
        const MemoryDc source = memory_dc_like(dc);
        const Selected bitmap(source.get(), shown.bitmap.get());
        // AC_SRC_ALPHA blends by each pixel's own alpha at full constant opacity, so the picture's
        // transparent parts show the background beneath.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        GdiAlphaBlend(dc, inset, inset, shown_w, shown_h, source.get(), 0, 0, shown_w, shown_h, blend);
    }
    std::optional<int> frame_delay() const override {
        // One frame or none is still: no delay, so no animation timer is set.
        if (frames_.size() < 2)
            return std::nullopt;
        return frames_[frame_].delay_ms;
    }
    void next_frame() override {
        // Wraps to the first frame; e.g., with 3 frames, frame 2 goes to 0.
        if (!frames_.empty())
            frame_ = (frame_ + 1) % frames_.size();
    }

private:
    std::vector<AnimationFrame> frames_;
    std::size_t frame_ = 0;
};

} // namespace

std::unique_ptr<KindView> make_picture_box_view() {
    return std::make_unique<PictureBoxKind>();
}

} // namespace tv::ui::win32
