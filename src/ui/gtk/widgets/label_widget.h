#pragma once
// A label or transparent label control: drawn by paint_label with its definition's look.
#include "ui/gtk/widgets/label_painter.h"

#include <gtkmm/drawingarea.h>
#include <string>

namespace tv::ui::gtk {

class LabelWidget : public Gtk::DrawingArea {
public:
    // A type of its own, so that its accessible can offer a press action (see accessibility.h).
    // It has no window of its own: it paints into its parent's (a PaintedSheet) and takes its
    // presses through it.
    LabelWidget(LabelLook look, LabelFace face)
        : Glib::ObjectBase("TvLabelWidget"), look_(look), face_(std::move(face)) {
        set_has_window(false);
    }
    void set_caption(std::string utf8_text);

private:
    bool on_draw(const Cairo::RefPtr<Cairo::Context> &cr) override;

    LabelLook look_;
    LabelFace face_;
    std::string caption_;
};

} // namespace tv::ui::gtk
