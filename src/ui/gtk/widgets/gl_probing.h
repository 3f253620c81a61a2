#pragma once
// Start-up without OpenGL probing. The portal draws nothing with OpenGL and its browser never
// composites on the GPU (its acceleration policy is "never"), yet GDK, when it opens the display,
// and WebKit, when its first settings are made, each load the GL drivers and open a GL display to
// learn what the GPU offers: about a third of the instructions before the directory request.
// Both libraries read a variable of the environment once, during that set-up, that skips it.
namespace tv::ui::gtk {

// While it lives, GDK_GL=disable and WEBKIT_DISABLE_COMPOSITING_MODE=1 are in the environment
// (a variable the user has set is left as it is). Make it before GTK starts threads that may
// read the environment; the variables are removed again when it goes, so that the browser's
// processes and the programs and links the portal opens do not inherit them.
class GlProbingOff {
public:
    GlProbingOff();
    ~GlProbingOff();
    GlProbingOff(const GlProbingOff &) = delete;
    GlProbingOff &operator=(const GlProbingOff &) = delete;

private:
    bool set_gdk_ = false;
    bool set_webkit_ = false;
};

// Makes WebKit read its acceleration settings now (it reads them with the first settings
// object), while a GlProbingOff lives.
void settle_browser_acceleration();

} // namespace tv::ui::gtk
