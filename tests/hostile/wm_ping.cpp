// Sends the window manager's is-alive ping (_NET_WM_PING) to a window, as a desktop does, and
// reports how long each answer took. A toolkit answers by sending the message back to the root
// window, which this program watches.
//
//   wm_ping WINDOW COUNT INTERVAL_MS TIMEOUT_MS
//
// Prints "ping N answered MS" or "ping N unanswered" per ping, one line each as it is known, and
// exits 0 when every ping was answered within TIMEOUT_MS, 1 otherwise, 2 on bad arguments or no
// display.
#include <X11/Xlib.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display *d) const { XCloseDisplay(d); }
};

double monotonic_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Waits for the answer to the ping with this stamp; its delay in ms, or a negative value.
double wait_for_answer(Display *display, Window window, Atom protocols, Atom ping, long stamp, double sent,
                       int timeout_ms) {
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const XClientMessageEvent &m = event.xclient;
            if (event.type == ClientMessage && m.message_type == protocols && m.format == 32 &&
                static_cast<Atom>(m.data.l[0]) == ping && m.data.l[1] == stamp &&
                static_cast<Window>(m.data.l[2]) == window)
                return monotonic_ms() - sent;
        }
        const double left = sent + timeout_ms - monotonic_ms();
        if (left <= 0)
            return -1;
        pollfd waiting{fd, POLLIN, 0};
        poll(&waiting, 1, static_cast<int>(left) + 1);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fputs("usage: wm_ping WINDOW COUNT INTERVAL_MS TIMEOUT_MS\n", stderr);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int count = std::atoi(argv[2]), interval_ms = std::atoi(argv[3]), timeout_ms = std::atoi(argv[4]);
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display || window == 0 || count <= 0) {
        std::fputs("wm_ping: no display or bad arguments\n", stderr);
        return 2;
    }
    Display *d = display.get();
    const Window root = DefaultRootWindow(d);
    // The answer is sent to the root window for SubstructureNotify and SubstructureRedirect.
    XSelectInput(d, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    int answered = 0;
    for (int n = 1; n <= count; ++n) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = 1000 + n; // stands for the timestamp; tells the answers apart
        event.xclient.data.l[2] = static_cast<long>(window);
        const double sent = monotonic_ms();
        XSendEvent(d, window, False, NoEventMask, &event);
        XFlush(d);
        const double delay = wait_for_answer(d, window, protocols, ping, 1000 + n, sent, timeout_ms);
        if (delay >= 0) {
            ++answered;
            std::printf("ping %d answered %.1f\n", n, delay);
        } else {
            std::printf("ping %d unanswered\n", n);
        }
        std::fflush(stdout);
        const double rest = sent + interval_ms - monotonic_ms();
        if (n < count && rest > 0) {
            const timespec pause{static_cast<time_t>(rest / 1000),
                                 static_cast<long>(static_cast<long>(rest) % 1000 * 1000000)};
            nanosleep(&pause, nullptr);
        }
    }
    return answered == count ? 0 : 1;
}
