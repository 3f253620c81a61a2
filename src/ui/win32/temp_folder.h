#pragma once
// A folder of the program's own under the user's temporary folder, removed with everything in it
// when the object goes: for files that a component insists on writing (the WebView2 browser's
// user data), since the portal keeps nothing between runs.
#include <filesystem>
#include <string_view>

namespace tv::ui::win32 {

class TempFolder {
public:
    // Creates a new, empty folder named prefix-<process id>-<number>; path() is empty when none
    // could be made.
    explicit TempFolder(std::wstring_view prefix);
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // Removes the folder now. Files another process still holds open (a browser process that is
    // still ending) are waited for, up to about `patience_ms`; true when the folder is gone.
    bool remove(int patience_ms = 3000);

private:
    std::filesystem::path path_;
};

// Removes the folders named prefix-<process id>-<number> under the user's temporary folder that
// runs which have ended left behind (the session ended or the program was stopped before it could
// remove them): those whose process is gone or is now another program. The folders of the runs
// still going are kept. The number of folders removed.
int sweep_ended_runs(std::wstring_view prefix);

} // namespace tv::ui::win32
