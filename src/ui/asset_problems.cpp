#include "ui/gtk/asset_problems.h"

#include "platform/diagnostics.h"

namespace tv::ui::gtk {

void AssetProblems::cannot_load(std::string_view what, const std::filesystem::path &file, std::string_view why) {
    std::string line = "cannot load " + std::string(what);
    if (!file.empty())
        line += " " + file.string();
    if (!why.empty())
        line += ": " + std::string(why);
    report(line);
}

void AssetProblems::report(const std::string &line) {
    if (diagnostics_ == nullptr || !reported_.insert(line).second)
        return;
    diagnostics_->report(line);
}

} // namespace tv::ui::gtk
