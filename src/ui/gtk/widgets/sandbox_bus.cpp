#include "ui/gtk/widgets/sandbox_bus.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tv::ui::gtk {
namespace {

constexpr std::string_view kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";

// The socket path of a "unix:" address the way WebKit reads it: the text after the first
// "path=" up to the next comma; empty when the address names none.
std::string_view socket_path(std::string_view address) {
    constexpr std::string_view kUnix = "unix:";
    constexpr std::string_view kPath = "path=";
    if (!address.starts_with(kUnix))
        return {};
    const auto start = address.find(kPath);
    if (start == std::string_view::npos)
        return {};
    const auto path = address.substr(start + kPath.size());
    return path.substr(0, path.find(','));
}

} // namespace

bool bus_folder_shareable(std::string_view address) {
    const std::string_view path = socket_path(address);
    if (path.empty())
        return true;
    std::error_code error;
    const std::filesystem::path socket = std::filesystem::absolute(std::filesystem::path(path), error);
    if (error)
        return false;
    std::filesystem::path normal = socket.lexically_normal();
    if (!normal.has_filename()) // "/folder/" names the folder itself, as WebKit reads it
        normal = normal.parent_path();
    const std::filesystem::path folder = normal.parent_path();
    return folder != folder.root_path() && std::filesystem::is_directory(folder, error);
}

std::string withhold_unshareable_session_bus() {
    const std::string variable(kSessionBusVariable);
    const char *address = std::getenv(variable.c_str());
    if (address == nullptr || bus_folder_shareable(address))
        return {};
    std::string replaced = address;
    setenv(variable.c_str(), std::string(kNoSessionBus).c_str(), 1);
    return replaced;
}

} // namespace tv::ui::gtk
