#pragma once
// Whether WebKit's sandbox for the browser's web processes can start on this system. WebKit
// builds it with bubblewrap, which needs a new user namespace (unless run with privileges), and
// runs its bus helper xdg-dbus-proxy inside it. Where unprivileged user namespaces are forbidden
// (a sysctl, a nested namespace with user.max_user_namespaces at 0, an AppArmor policy that
// restricts them) or a program is missing, WebKit cannot start a web process and ends the
// program with SIGTRAP at the first page. So the portal checks once, at start-up, and turns the
// sandbox off where it cannot start, saying why.
#include <chrono>
#include <string>

namespace tv::ui::gtk {

// The programs WebKitGTK runs for its sandbox, at the paths it was built with on Debian.
inline constexpr const char *kBubblewrapProgram = "/usr/bin/bwrap";
inline constexpr const char *kBusProxyProgram = "/usr/bin/xdg-dbus-proxy";
// How long the check may take; bubblewrap starting `true` takes a few milliseconds.
inline constexpr std::chrono::milliseconds kSandboxCheckLimit{3000};

struct SandboxCheck {
    enum class Outcome {
        Usable,
        NoBubblewrap,    // the bubblewrap program is missing
        NoBusProxy,      // xdg-dbus-proxy is missing
        NamespaceRefused // bubblewrap ran and could not set up its namespaces (or hung)
    };
    Outcome outcome = Outcome::Usable;
    // What went wrong, in bubblewrap's words where it gave any; empty when usable.
    std::string cause;

    bool usable() const { return outcome == Outcome::Usable; }
};

// Runs `bubblewrap --unshare-all --die-with-parent --ro-bind / / BUBBLEWRAP --version` (the
// namespaces WebKit asks for; inside them, bubblewrap itself by its absolute path, which needs no
// namespace to answer, so the check depends neither on PATH nor on another program), waiting at
// most `limit`, and checks that bus_proxy is an executable file.
SandboxCheck check_browser_sandbox(const std::string &bubblewrap = kBubblewrapProgram,
                                   const std::string &bus_proxy = kBusProxyProgram,
                                   std::chrono::milliseconds limit = kSandboxCheckLimit);

// The check of this process, made on the first call (call it before the toolkit starts threads).
const SandboxCheck &browser_sandbox();

// The diagnostics line for a sandbox that cannot start: the cause and the remedy.
std::string sandbox_off_line(const SandboxCheck &check);

} // namespace tv::ui::gtk
