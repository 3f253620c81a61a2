// The environment while GDK and WebKit set themselves up without OpenGL probing, and after.
#include "ui/gtk/widgets/gl_probing.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Returns nullopt for an unset variable, so a variable that is absent and one set to an empty
// string compare as different.
std::optional<std::string> read(const char *variable) {
    const char *value = std::getenv(variable);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

TEST(GlProbingOff, SetsTheVariablesOnlyWhileItLivesAndLeavesTheUsersOwn) {
    struct Case {
        const char *variable;
        std::optional<std::string> users; // what the user set before, if anything
        std::string during;
    };
    const Case cases[] = {
        {"GDK_GL", std::nullopt, "disable"},
        {"GDK_GL", "always", "always"},
        {"WEBKIT_DISABLE_COMPOSITING_MODE", std::nullopt, "1"},
        {"WEBKIT_DISABLE_COMPOSITING_MODE", "0", "0"},
    };
    for (const Case &c : cases) {
        // Both variables are cleared before each case, so a value that an earlier case set or
        // restored cannot pass for this case's user setting.
        unsetenv("GDK_GL");
        unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
        if (c.users)
            setenv(c.variable, c.users->c_str(), 1);
        {
            // The guard lives only inside this block, so the check after the block sees the
            // environment once its destructor has run.
            const tv::ui::gtk::GlProbingOff off;
            EXPECT_EQ(read(c.variable), c.during) << c.variable;
        }
        EXPECT_EQ(read(c.variable), c.users) << c.variable << " afterwards";
    }
    // Clears both variables at the end, so later tests in the process start without them.
    unsetenv("GDK_GL");
    unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
}

} // namespace
