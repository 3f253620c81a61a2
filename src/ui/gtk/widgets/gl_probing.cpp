#include "ui/gtk/widgets/gl_probing.h"

#include <cstdlib>
#include <webkit2/webkit2.h>

namespace tv::ui::gtk {
namespace {

constexpr const char *kGdkVariable = "GDK_GL";
constexpr const char *kWebKitVariable = "WEBKIT_DISABLE_COMPOSITING_MODE";

// Sets a variable the environment does not hold yet; true when this call set it.
bool set_if_unset(const char *variable, const char *value) {
    if (std::getenv(variable) != nullptr)
        return false;
    return setenv(variable, value, 0) == 0;
}

} // namespace

GlProbingOff::GlProbingOff()
    : set_gdk_(set_if_unset(kGdkVariable, "disable")), set_webkit_(set_if_unset(kWebKitVariable, "1")) {}

GlProbingOff::~GlProbingOff() {
    if (set_gdk_)
        unsetenv(kGdkVariable);
    if (set_webkit_)
        unsetenv(kWebKitVariable);
}

void settle_browser_acceleration() {
    g_object_unref(webkit_settings_new());
}

} // namespace tv::ui::gtk
