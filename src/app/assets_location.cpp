/*
 * Finds the assets and player folders: first share/tvportal under the executable's grandparent
 * folder, read from /proc/self/exe, then the folder compiled in. Only the assets lookup reports on
 * diagnostics when neither is a folder.
 */
#include "app/assets_location.h"

#include <system_error>

namespace tv::app {

std::string assets_dir_for(const std::filesystem::path &executable, std::string_view source_assets,
                           platform::Diagnostics &diagnostics) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path installed;
    if (!executable.empty()) {
        // For /opt/tv/bin/tvportal this is /opt/tv/share/tvportal/assets.
        installed = executable.parent_path().parent_path() / "share" / "tvportal" / "assets";
        if (fs::is_directory(installed, ec))
            return installed.string();
    }
    const fs::path source(source_assets);
    // The error_code overload turns a filesystem error into false instead of throwing.
    if (!fs::is_directory(source, ec)) {
        std::string line = "assets folder not found: ";
        if (!installed.empty())
            line += installed.string() + " nor ";
        line += source.string() + "; the windows show without pictures, icons and pointers";
        diagnostics.report(line);
    }
    return source.string();
}

std::string assets_dir(platform::Diagnostics &diagnostics) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A failed read gives an empty path, so only the source folder is tried.
    return assets_dir_for(ec ? std::filesystem::path() : exe, TV_SOURCE_ASSETS_DIR, diagnostics);
}

std::string player_dir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "tvportal" / "player";
        if (fs::is_directory(installed, ec))
            return installed.string();
    }
    // Returned without checking that it exists.
    return TV_BUILD_PLAYER_DIR;
}

} // namespace tv::app
