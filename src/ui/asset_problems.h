#pragma once
// Our own files that fail to load (pictures, icons, pointers, font aliases, style sheets) say so:
// one line each on the Diagnostics seam, the first time, instead of being passed over in silence.
// The program goes on without the asset (the picture is not drawn, the system arrow stays, ...).
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace tv::platform {
class Diagnostics;
} // namespace tv::platform

namespace tv::ui::gtk {

class AssetProblems {
public:
    // Null: the problems are not told to anyone (tests that do not look).
    explicit AssetProblems(platform::Diagnostics *diagnostics) : diagnostics_(diagnostics) {}

    // "cannot load <what> <file>[: <why>]", once per file (or per what, for files without a path).
    void cannot_load(std::string_view what, const std::filesystem::path &file, std::string_view why = {});
    // Any other line, once.
    void report(const std::string &line);

    platform::Diagnostics *diagnostics() const { return diagnostics_; }

private:
    platform::Diagnostics *diagnostics_;
    std::set<std::string, std::less<>> reported_;
};

} // namespace tv::ui::gtk
