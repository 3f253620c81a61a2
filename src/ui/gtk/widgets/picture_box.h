#pragma once
// The picture box: a sunken frame around a picture; an animated GIF plays, looping.
#include <filesystem>
#include <functional>
#include <gdkmm/pixbufanimation.h>
#include <gdkmm/pixbufanimationiter.h>
#include <gtkmm/drawingarea.h>
#include <sigc++/connection.h>
#include <string>

namespace tv::ui::gtk {

// It has no window of its own: it paints into its parent's (a PaintedSheet) and takes its presses
// through it.
class PictureBox : public Gtk::DrawingArea {
public:
    // A picture that cannot be read leaves the box empty inside its frame and is told to
    // `cannot_load` with the reason, when the box first tries to read it.
    PictureBox(std::filesystem::path picture, int frame, std::function<void(const std::string &why)> cannot_load = {});
    ~PictureBox() override;
    // Whether a browser above the box covers it whole (the window computes it from the model):
    // a covered box neither reads its picture nor draws new frames.
    void set_under_browser(bool covered);

private:
    bool on_draw(const Cairo::RefPtr<Cairo::Context> &cr) override;
    void schedule_next_frame();
    bool next_frame();

    // Reads the picture and starts its animation; done once, when the box is first seen.
    void load();

    int frame_;
    std::filesystem::path picture_;
    std::function<void(const std::string &)> cannot_load_;
    bool loaded_ = false;
    bool under_browser_ = false;
    Glib::RefPtr<Gdk::PixbufAnimation> animation_;
    Glib::RefPtr<Gdk::PixbufAnimationIter> iter_;
    sigc::connection frame_timer_;
};

} // namespace tv::ui::gtk
