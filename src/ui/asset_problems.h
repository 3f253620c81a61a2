#pragma once
// Our own files that fail to load (pictures, icons, pointers, font aliases, style sheets) say so:
// one line each on the Diagnostics seam, the first time, instead of being passed over in silence.
// The program goes on without the asset (the picture is not drawn, the system arrow stays, ...).
// Both drawing toolkits report through this one class, so their lines read alike.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace tv::ui {

class AssetProblems {
public:
    // Where a line goes (the toolkit hands in its Diagnostics seam); empty: the problems are not
    // told to anyone (tests that do not look).
    using Report = std::function<void(std::string_view)>;
    explicit AssetProblems(Report report = {}) : report_(std::move(report)) {}

    // "cannot load <what> <file>[: <why>]", once per file (or per what, for files without a path).
    void cannot_load(std::string_view what, const std::filesystem::path &file, std::string_view why = {});
    // Any other line, once.
    void report(const std::string &line);

private:
    Report report_;
    std::set<std::string, std::less<>> reported_;
};

} // namespace tv::ui
