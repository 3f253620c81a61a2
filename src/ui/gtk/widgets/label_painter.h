#pragma once
// Drawing of labels and transparent labels with Cairo and Pango: frame, background (picture, else
// gradient, else colour; none for transparent labels), then the caption with its text effect.
#include "ui/definitions.h"
#include "ui/label_look.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <cstddef>
#include <optional>
#include <pangomm/fontdescription.h>
#include <string_view>

namespace tv::ui::gtk {

// What a label's look (ui/label_look.h) is drawn with here: its picture, loaded, and its font.
struct LabelFace {
    Cairo::RefPtr<Cairo::ImageSurface> picture; // null: none (or it could not be loaded)
    Pango::FontDescription font;
};

// Width in pixels of a frame style's edge: 0 none, 1 sunken 3-D edge (2), 3 thin sunken edge (1).
int frame_thickness(int frame);

// Draws a sunken edge of the frame style along the border of (0, 0, width, height).
void paint_sunken_frame(const Cairo::RefPtr<Cairo::Context> &cr, int frame, int width, int height);

// The most bytes of a caption that are laid out. A label shows a few hundred characters at most,
// and laying out a text costs time in its whole length, so a long caption (a hostile notice of
// megabytes) is laid out only up to here.
inline constexpr std::size_t kLaidOutBytes = 8 * 1024;

// The start of a UTF-8 text that is laid out: all of it up to kLaidOutBytes, else the longest
// prefix within that many bytes that ends on a character boundary.
std::string_view laid_out_part(std::string_view utf8_text);

// Draws the whole label into (0, 0, width, height) of cr. The text is UTF-8; CR LF breaks lines.
// Only laid_out_part() of the text is drawn.
void paint_label(const Cairo::RefPtr<Cairo::Context> &cr, const LabelLook &look, const LabelFace &face,
                 std::string_view utf8_text, int width, int height);

} // namespace tv::ui::gtk
