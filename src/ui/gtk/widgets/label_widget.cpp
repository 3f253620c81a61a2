/*
 * Keeps a label's caption, queues a repaint only when the caption actually changes, and draws
 * through paint_label at the allocated size.
 */
#include "ui/gtk/widgets/label_widget.h"

namespace tv::ui::gtk {

void LabelWidget::set_caption(std::string utf8_text) {
    if (utf8_text == caption_)
        return;
    caption_ = std::move(utf8_text);
    queue_draw();
}

bool LabelWidget::on_draw(const Cairo::RefPtr<Cairo::Context> &cr) {
    paint_label(cr, look_, face_, caption_, get_allocated_width(), get_allocated_height());
    // True marks the draw as handled, so no later draw handlers run.
    return true;
}

} // namespace tv::ui::gtk
