/*
 * Asks systemd-logind over D-Bus to power the machine off. power_off opens a private system-bus
 * connection, whose connect a watchdog thread cancels after five seconds. It then makes one
 * synchronous PowerOff call with the same limit and closes the connection; message_of frees each
 * GError it turns into a reason.
 */
#include "platform/linux/logind_power.h"

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tv::platform::linux_desktop {
namespace {

// One limit serves both the connect and the call, so the whole request can wait about twice this
// long.
constexpr int call_timeout_ms = 5000;
constexpr auto connect_timeout = std::chrono::milliseconds(call_timeout_ms);

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GVariantUnref {
    void operator()(GVariant *value) const { g_variant_unref(value); }
};
struct GFree {
    void operator()(gchar *text) const { g_free(text); }
};
struct GErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};
using ErrorHolder = std::unique_ptr<GError, GErrorFree>;

// GIO's message for a failure, taking the error over.
std::string message_of(GError *error) {
    const ErrorHolder held(error);
    return held ? std::string(held->message) : std::string("unknown error");
}

// Cancels a GIO operation that has not finished within the time limit.
class CancelAfter {
public:
    // The watchdog waits for done_ up to the limit; the predicate also covers a destructor that
    // ran before the wait began.
    CancelAfter(GCancellable *cancellable, std::chrono::milliseconds limit)
        : watchdog_([this, cancellable, limit] {
              std::unique_lock lock(mutex_);
              if (!done_cv_.wait_for(lock, limit, [this] { return done_; }))
                  g_cancellable_cancel(cancellable);
          }) {}
    // Joining makes this block until the watchdog has left.
    ~CancelAfter() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_one();
        watchdog_.join();
    }
    CancelAfter(const CancelAfter &) = delete;
    CancelAfter &operator=(const CancelAfter &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    // Declared last so the mutex, condition and flag exist before the thread it starts uses them.
    std::thread watchdog_;
};

// A connection of our own rather than the shared system-bus singleton, so that it is closed
// when the request is done and always follows the current DBUS_SYSTEM_BUS_ADDRESS.
std::unique_ptr<GDBusConnection, GObjectUnref> connect_system_bus(GError **error) {
    std::unique_ptr<gchar, GFree> address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, error));
    if (!address)
        return nullptr;
    std::unique_ptr<GCancellable, GObjectUnref> cancellable(g_cancellable_new());
    // Declared after the cancellable, so it is destroyed, and its thread joined, before the
    // cancellable is released.
    CancelAfter limit(cancellable.get(), connect_timeout);
    // Authenticates as a client and registers with the bus, which a call to a bus name such as
    // org.freedesktop.login1 needs.
    const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    return std::unique_ptr<GDBusConnection, GObjectUnref>(
        g_dbus_connection_new_for_address_sync(address.get(), flags, nullptr, cancellable.get(), error));
}

} // namespace

void LogindPower::power_off() {
    try {
        GError *error = nullptr;
        auto connection = connect_system_bus(&error);
        if (!connection) {
            diagnostics_.report("power-off request not made: cannot reach the system bus: " + message_of(error));
            return;
        }
        // The false argument is logind's interactive flag, so no authorization prompt is
        // requested.
        std::unique_ptr<GVariant, GVariantUnref> reply(
            g_dbus_connection_call_sync(connection.get(), "org.freedesktop.login1", "/org/freedesktop/login1",
                                        "org.freedesktop.login1.Manager", "PowerOff", g_variant_new("(b)", FALSE),
                                        nullptr, G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, &error));
        // Closed whether or not the call succeeded; the reply is checked only afterwards.
        g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
        if (!reply)
            diagnostics_.report("power-off request refused: " + message_of(error));
    } catch (...) {
        // A thread could not be started for the time limit: the request is dropped.
        diagnostics_.report("power-off request not made: out of memory or threads");
    }
}

} // namespace tv::platform::linux_desktop
