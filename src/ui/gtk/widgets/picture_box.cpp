#include "ui/gtk/widgets/picture_box.h"

#include "ui/gtk/widgets/label_painter.h"

#include <algorithm>
#include <gdkmm/general.h>
#include <glibmm/main.h>

namespace tv::ui::gtk {

PictureBox::PictureBox(std::filesystem::path picture, int frame,
                       std::function<void(const std::string &why)> cannot_load)
    : frame_(frame), picture_(std::move(picture)), cannot_load_(std::move(cannot_load)) {
    set_has_window(false);
}

void PictureBox::load() {
    loaded_ = true;
    if (picture_.empty())
        return;
    if (!std::filesystem::is_regular_file(picture_)) {
        if (cannot_load_)
            cannot_load_("no such file");
        return;
    }
    try {
        animation_ = Gdk::PixbufAnimation::create_from_file(picture_.string());
        if (!animation_) {
            if (cannot_load_)
                cannot_load_("not a picture");
            return;
        }
        iter_ = Glib::wrap(gdk_pixbuf_animation_get_iter(animation_->gobj(), nullptr));
        schedule_next_frame();
    } catch (const Glib::Error &e) {
        animation_.reset();
        iter_.reset();
        if (cannot_load_)
            cannot_load_(e.what().raw());
    }
}

PictureBox::~PictureBox() {
    frame_timer_.disconnect();
}

void PictureBox::schedule_next_frame() {
    const int delay = iter_ ? iter_->get_delay_time() : -1;
    if (delay < 0)
        return; // a still picture, or the last frame of an animation that does not repeat
    frame_timer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &PictureBox::next_frame),
                                                  static_cast<unsigned>(std::max(delay, 20)));
}

bool PictureBox::next_frame() {
    // Advances by the time that has passed, so a blocked thread does not slow the animation down.
    // Beneath the browser (the tools panel in the TV view) a new frame would only make GTK
    // redraw the covered area and decode the frame for nothing.
    if (gdk_pixbuf_animation_iter_advance(iter_->gobj(), nullptr) && get_is_drawable() && !under_browser_)
        queue_draw();
    schedule_next_frame();
    return false;
}

void PictureBox::set_under_browser(bool covered) {
    if (covered == under_browser_)
        return;
    under_browser_ = covered;
    if (!covered)
        queue_draw();
}

bool PictureBox::on_draw(const Cairo::RefPtr<Cairo::Context> &cr) {
    const int width = get_allocated_width(), height = get_allocated_height();
    const int inset = frame_thickness(frame_);
    paint_sunken_frame(cr, frame_, width, height);
    // The picture is read the first time it can be seen, not while a browser covers it.
    if (!loaded_ && !under_browser_)
        load();
    if (iter_) {
        cr->save();
        cr->rectangle(inset, inset, width - 2 * inset, height - 2 * inset);
        cr->clip();
        Gdk::Cairo::set_source_pixbuf(cr, iter_->get_pixbuf(), inset, inset);
        cr->paint();
        cr->restore();
    }
    return true;
}

} // namespace tv::ui::gtk
