// Prints where each control with a look stands in the three windows, from their definitions, as
// the JSON the end-to-end scripts read (tests/e2e/control_places.json, by harness.control_centre).
// The committed file is checked against this program's output (test generated.control_places), so
// a control moved in its definition moves in the scripts too.
#include "app/window_definitions.h"
#include "ui/control_kinds.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string json_text(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

int main() {
    std::string out = "{\n";
    bool first_window = true;
    for (const tv::ui::WindowDef *window : tv::app::window_catalogue()) {
        out += first_window ? "" : ",\n";
        first_window = false;
        out += "  " + json_text(window->id) + ": {";
        bool first_control = true;
        for (const tv::ui::ControlDef &c : window->controls) {
            if (!tv::ui::kind_traits(c.kind).has_look)
                continue;
            out += first_control ? "\n" : ",\n";
            first_control = false;
            out += "    " + json_text(c.name) + ": {\"caption\": " + json_text(c.caption) +
                   ", \"left\": " + std::to_string(c.left) + ", \"top\": " + std::to_string(c.top) +
                   ", \"width\": " + std::to_string(c.width) + ", \"height\": " + std::to_string(c.height) + "}";
        }
        out += "\n  }";
    }
    out += "\n}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
