#pragma once
// The handlers' context of the toolkit tests: a log of what the handlers saw, and the toolkit for
// handlers that act on it. Tests that run the portal's own handlers use its real context instead.
#include "ui/definitions.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tv::ui {
class Ui;
}

struct tv::Context {
    tv::ui::Ui *ui = nullptr;
    std::vector<std::string> log;

    // How often the entry stands in the log.
    int count(std::string_view entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

namespace tv::test {

// Log "press <control>" and "chose <menu item>".
inline void record_press(Context &ctx, const ui::Event &e) {
    ctx.log.push_back("press " + std::string(e.control));
}
inline void record_choice(Context &ctx, const ui::Event &e) {
    ctx.log.push_back("chose " + std::string(e.item));
}

} // namespace tv::test
