#include "app/assets_location.h"

#include <filesystem>
#include <system_error>

namespace tv::app {

namespace {

// <prefix>/share/tvportal/<folder> beside the running executable, when it is there.
std::string installed_folder(const char *folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "tvportal" / folder;
        if (fs::is_directory(installed, ec))
            return installed.string();
    }
    return {};
}

} // namespace

std::string assets_dir() {
    const std::string installed = installed_folder("assets");
    return installed.empty() ? TV_SOURCE_ASSETS_DIR : installed;
}

std::string player_dir() {
    const std::string installed = installed_folder("player");
    return installed.empty() ? TV_BUILD_PLAYER_DIR : installed;
}

} // namespace tv::app
