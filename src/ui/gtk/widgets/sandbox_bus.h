#pragma once
// The session bus as the browser's sandbox sees it. WebKit runs its bus helper (xdg-dbus-proxy) in
// bubblewrap with the folder that holds the session bus socket bound read-write, then places its
// marker file /.flatpak-info in that sandbox. When the socket lies directly in the root folder,
// the bound folder is the machine's whole root, and the marker is created on the real root file
// system (as root), where it stays and makes every later WebKit program on the machine believe it
// runs inside Flatpak, with its sandbox off. When the folder does not exist, bubblewrap cannot
// start the helper and WebKit aborts the program.
#include <string>
#include <string_view>

namespace tv::ui::gtk {

// Whether the folder of the bus socket named by a D-Bus address may be given to the sandbox: true
// for addresses that name no socket path (abstract sockets, other transports, no address at all)
// and for a socket path whose folder exists and is not the root folder.
bool bus_folder_shareable(std::string_view address);

// What the session bus address is replaced with when its folder may not be shared: a transport
// that reaches no bus, so that neither WebKit nor GIO binds, connects or starts a bus.
inline constexpr std::string_view kNoSessionBus = "disabled:";

// Replaces DBUS_SESSION_BUS_ADDRESS by kNoSessionBus when its folder may not be shared; returns
// the address it replaced, empty when it left the environment alone. Changes the environment, so
// call it before the toolkit starts threads and before the first web process starts.
std::string withhold_unshareable_session_bus();

} // namespace tv::ui::gtk
