/*
 * Builds "cannot load" lines and forwards each distinct line once to the sink.
 */
#include "ui/asset_problems.h"

namespace tv::ui {

void AssetProblems::cannot_load(std::string_view what, const std::filesystem::path &file, std::string_view why) {
    std::string line = "cannot load " + std::string(what);
    if (!file.empty())
        line += " " + file.string();
    if (!why.empty())
        line += ": " + std::string(why);
    report(line);
}

void AssetProblems::report(const std::string &line) {
    // With no sink the line is not recorded either. insert().second is false for a repeat.
    if (!report_ || !reported_.insert(line).second)
        return;
    report_(line);
}

} // namespace tv::ui
