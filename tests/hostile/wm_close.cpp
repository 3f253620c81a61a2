// Asks a window to close the way a window manager does when the user clicks its close button:
// a WM_DELETE_WINDOW message of the WM_PROTOCOLS kind, sent to the window.
//
//   wm_close WINDOW
//
// Exits 0 once the message is sent, 2 on a bad argument or no display.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display *d) const { XCloseDisplay(d); }
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: wm_close WINDOW\n", stderr);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display || window == 0) {
        std::fputs("wm_close: no display or bad window\n", stderr);
        return 2;
    }
    Display *d = display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XSync(d, False);
    return 0;
}
