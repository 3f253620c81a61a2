/*
 * Builds the CSS text that the GTK controls are styled with. base_css gives the fixed sheet,
 * control_look_css one look's button and frame colours, control_css one control's colours and
 * font, and menu_css one window's popup menus. All of them share css_color for colours and
 * font_css for fonts, so every colour is written as #RRGGBB and every font names at least a size
 * and a weight.
 */
#include "ui/gtk/styles.h"

#include "ui/gtk/fonts.h"

#include <cstdio>

namespace tv::ui::gtk {
namespace {

// Wraps s in double quotes and puts a backslash before each quote or backslash, so a family name
// cannot end the CSS string early; a name A"B becomes "A\"B" with its outer quotes.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Leaves out font-family when the family is empty, so the theme's family stays in force. A height
// of 0 or less falls back to kDefaultFontPixels, so font-size is always written.
std::string font_css(const Font &font) {
    std::string css;
    if (!font.family.empty())
        css += "font-family: " + quoted(font.family) + "; ";
    css += "font-size: " + std::to_string(font.height_px > 0 ? font.height_px : kDefaultFontPixels) + "px; ";
    css += "font-weight: " + std::to_string(font.weight) + "; ";
    return css;
}

// Frames before a look is chosen: the classic sunken edges.
constexpr std::string_view kBaseCss = R"css(
.tv-control, .tv-control *, .tv-arrow { transition: none; }
.tv-control { min-height: 0; min-width: 0; border-radius: 0; outline-width: 0; }
button.tv-control { padding: 0 1px; font-size: 12px; }
button.tv-control label { padding: 0; margin: 0; }
entry.tv-control { padding: 0 2px; }
button.tv-arrow { min-height: 0; min-width: 0; padding: 0; border-radius: 0; font-size: 8px; }
.tv-frame-0 { border-style: none; box-shadow: none; }
.tv-frame-1 { border: 1px solid; border-color: #a0a0a0 #ffffff #ffffff #a0a0a0;
              box-shadow: inset 1px 1px #696969, inset -1px -1px #e3e3e3; }
.tv-frame-3 { border: 1px solid; border-color: #a0a0a0 #ffffff #ffffff #a0a0a0; box-shadow: none; }
tooltip, tooltip.background { background-color: #ffffe1; color: #000000; border: 1px solid #000000;
                              border-radius: 8px; padding: 4px 6px; }
tooltip * { color: #000000; }
)css";

} // namespace

// Frame 3 gives "tv-frame-3". The base sheet has rules only for frames 0, 1 and 3.
std::string frame_class(int frame) {
    return "tv-frame-" + std::to_string(frame);
}

// Eight bytes hold '#', six hex digits and the terminating NUL. {255, 0, 16} gives "#FF0010".
// snprintf cuts the text short rather than writing past the buffer.
std::string css_color(Color c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.r, c.g, c.b);
    return buffer;
}

std::string base_css() {
    return std::string(kBaseCss);
}

// Gives an empty sheet when control_look has no look for the scheme.
std::string control_look_css(int scheme) {
    const ControlLook *look = control_look(scheme);
    if (look == nullptr)
        return {};
    const std::string frame = css_color(look->frame);
    const std::string border = css_color(look->button_border);
    const std::string top = css_color(look->face_top), bottom = css_color(look->face_bottom);
    std::string css;
    // Replaces the sunken two-tone edges of the base sheet with a flat one-colour border in the
    // look's frame colour.
    css += ".tv-frame-1, .tv-frame-3 { border: 1px solid " + frame + "; box-shadow: none; }\n";
    css += "button.tv-control { border: 1px solid " + border +
           "; border-radius: 3px; color: #000000;"
           " background-image: linear-gradient(to bottom, " +
           top + ", " + bottom + "); box-shadow: none; }\n";
    // Hovering draws a 2px inner line along the bottom edge in the look's hot colour.
    css += "button.tv-control:hover { box-shadow: inset 0 -2px " + css_color(look->hot) + "; }\n";
    // Pressing reverses the gradient, bottom colour first, so the face looks pushed in.
    css += "button.tv-control:active { background-image: linear-gradient(to bottom, " + bottom + ", " + top + "); }\n";
    css += "button.tv-arrow { border: 1px solid " + frame + "; border-radius: 0; color: " + border +
           "; background-image: linear-gradient(to bottom, " + top + ", " + bottom + "); box-shadow: none; }\n";
    return css;
}

std::string control_css(const ControlDef &control) {
    // The * selector reaches every node that this control's sheet is applied to, such as an
    // entry's inner text node.
    std::string css = "* { ";
    if (control.text_color)
        css += "color: " + css_color(*control.text_color) + "; caret-color: " + css_color(*control.text_color) + "; ";
    if (control.back_color)
        css += "background-color: " + css_color(*control.back_color) + "; background-image: none; ";
    // font_css always adds a size and a weight, so even a control with no colours gets a non-empty
    // rule.
    css += font_css(control.font);
    return css + "}\n";
}

std::string menu_css(std::string_view css_class, std::span<const Color> colors, const Font &font) {
    // An index past the end of colors gives an empty string, and each rule below checks for that.
    // With three colours, only highlighted text, text and separator are written, and the
    // background and border stay the theme's.
    const auto color = [&](std::size_t i) { return i < colors.size() ? css_color(colors[i]) : std::string(); };
    const std::string menu = "menu." + std::string(css_class);
    std::string css = menu + " { " + font_css(font);
    if (!color(4).empty())
        css += "background-color: " + color(4) + "; ";
    if (!color(5).empty())
        css += "border: 1px solid " + color(5) + "; ";
    css += "}\n";
    css += menu + " menuitem { min-height: 0; padding: 2px 12px; ";
    if (!color(1).empty())
        css += "color: " + color(1) + "; ";
    css += "}\n";
    css += menu + " menuitem:hover { ";
    if (!color(3).empty())
        css += "background-color: " + color(3) + "; ";
    if (!color(0).empty())
        css += "color: " + color(0) + "; ";
    css += "}\n";
    if (!color(2).empty())
        css += menu + " separator { background-color: " + color(2) + "; }\n";
    return css;
}

} // namespace tv::ui::gtk
