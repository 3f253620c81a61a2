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
    explicit LabelWidget(LabelLook look) : Glib::ObjectBase("TvLabelWidget"), look_(std::move(look)) {
        set_has_window(false);
    }
    void set_caption(std::string utf8_text);

private:
    bool on_draw(const Cairo::RefPtr<Cairo::Context> &cr) override;

    LabelLook look_;
    std::string caption_;
};

} // namespace tv::ui::gtk
