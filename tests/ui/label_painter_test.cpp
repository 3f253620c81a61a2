// Label drawing on an image surface: frames, backgrounds, text effects, alignment, wrapping.
#include "ui/gtk/widgets/label_painter.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <pangomm/init.h>

namespace {

using namespace tv::ui;
using namespace tv::ui::gtk;

// Grey differs from the red text, from the white and black copies drawn by the effects and from
// every frame colour, so box_of finds each of them alone.
constexpr Color kGrey = rgb(0x808080);
constexpr Color kRed = rgb(0xFF0000);

// A solid glyph makes the drawn text a box whose edges can be measured.
constexpr std::string_view kBlock = "\u2588";

// The context draws into the surface it keeps, so pixel() reads back whatever was drawn through
// cr.
struct Canvas {
    Cairo::RefPtr<Cairo::ImageSurface> surface;
    Cairo::RefPtr<Cairo::Context> cr;
};

Canvas canvas(int width, int height, Color fill) {
    Pango::init(); // the painter uses pangomm's wrappers
    // RGB24 matches the four-byte 0x00RRGGBB layout that pixel() reads.
    Canvas c{Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height), {}};
    c.cr = Cairo::Context::create(c.surface);
    c.cr->set_source_rgb(fill.r / 255.0, fill.g / 255.0, fill.b / 255.0);
    c.cr->paint();
    // Crisp glyph edges, so that every pixel is either text or not.
    Cairo::FontOptions options;
    options.set_antialias(Cairo::ANTIALIAS_NONE);
    options.set_hint_style(Cairo::HINT_STYLE_FULL);
    c.cr->set_font_options(options);
    return c;
}

Color pixel(const Canvas &c, int x, int y) {
    // Flushing makes Cairo write out any pending drawing before the raw bytes are read.
    c.surface->flush();
    const unsigned char *p = c.surface->get_data() + y * c.surface->get_stride() + 4 * x;
    return Color{p[2], p[1], p[0]};
}

struct Box {
    // A box starts inverted so that the first matching pixel sets all four edges, and a box with
    // no match keeps right at -1, which empty() tests.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive
    bool empty() const { return right < 0; }
    friend bool operator==(const Box &, const Box &) = default;
};

std::ostream &operator<<(std::ostream &os, const Box &b) {
    return os << "[" << b.left << "," << b.top << " .. " << b.right << "," << b.bottom << "]";
}

// Every pixel is compared for exact colour equality; this works because antialiasing is off, so
// glyph pixels are exactly the text colour.
Box box_of(const Canvas &c, Color colour) {
    Box b;
    for (int y = 0; y < c.surface->get_height(); ++y)
        for (int x = 0; x < c.surface->get_width(); ++x)
            if (pixel(c, x, y) == colour) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// A transparent look paints no background, so the grey canvas stays around the red text.
LabelLook text_look(TextEffect effect = TextEffect::None) {
    LabelLook look;
    look.transparent = true;
    look.effect = effect;
    look.text_color = kRed;
    return look;
}

LabelFace text_face() {
    LabelFace face;
    face.font = Pango::FontDescription("DejaVu Sans");
    // Pango counts absolute sizes in PANGO_SCALE units, so this sets a 16-pixel font.
    face.font.set_absolute_size(16 * PANGO_SCALE);
    return face;
}

TEST(LabelPainter, TextEffectsDrawTheirCopyFirst) {
    struct Case {
        TextEffect effect = TextEffect::None;
        std::optional<Color> copy;
        // For Raised, -1,-1 puts the white copy up and to the left of the red text.
        int dx = 0, dy = 0; // where the visible copy lies relative to the coloured text
    };
    const Case cases[] = {
        {TextEffect::None, std::nullopt, 0, 0},
        {TextEffect::LightShadow, rgb(0xFFFFFF), 1, 1},
        {TextEffect::Raised, rgb(0xFFFFFF), -1, -1},
        {TextEffect::DarkShadow, rgb(0x000000), 2, 2},
    };
    for (const Case &c : cases) {
        Canvas cv = canvas(60, 40, kGrey);
        paint_label(cv.cr, text_look(c.effect), text_face(), kBlock, 60, 40);
        const Box text = box_of(cv, kRed);
        ASSERT_FALSE(text.empty()) << static_cast<int>(c.effect);
        const Box white = box_of(cv, rgb(0xFFFFFF)), black = box_of(cv, rgb(0x000000));
        if (!c.copy) {
            EXPECT_TRUE(white.empty() && black.empty()) << "no effect draws no copy";
            continue;
        }
        // The copy is looked for in the box of its own colour.
        const Box copy = *c.copy == rgb(0xFFFFFF) ? white : black;
        // The copy must be the text box moved by exactly dx and dy, so a copy that is shifted or
        // clipped fails this check.
        EXPECT_EQ(copy, (Box{text.left + c.dx, text.top + c.dy, text.right + c.dx, text.bottom + c.dy}))
            << "effect " << static_cast<int>(c.effect) << ", text at " << text;
    }
}

TEST(LabelPainter, RaisedTextMovesOneRightAndDown) {
    Canvas plain = canvas(60, 40, kGrey), raised = canvas(60, 40, kGrey);
    paint_label(plain.cr, text_look(TextEffect::None), text_face(), kBlock, 60, 40);
    paint_label(raised.cr, text_look(TextEffect::Raised), text_face(), kBlock, 60, 40);
    const Box a = box_of(plain, kRed), b = box_of(raised, kRed);
    // Raised text itself moves by +1,+1 against plain text; with the previous test, this places
    // its white copy where plain text would sit.
    EXPECT_EQ(b, (Box{a.left + 1, a.top + 1, a.right + 1, a.bottom + 1}));
}

TEST(LabelPainter, AlignmentPlacesSingleLineText) {
    struct Case {
        HAlign h;
        VAlign v;
        std::function<void(const Box &, int, int)> check;
    };
    // Two pixels of slack allow for glyph side bearings and rounding of the layout position.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    const Case cases[] = {
        {HAlign::Left, VAlign::Top,
         [&](const Box &b, int, int) {
             EXPECT_LE(b.left, 2);
             EXPECT_LE(b.top, 4);
         }},
        {HAlign::Right, VAlign::Bottom,
         [&](const Box &b, int w, int h) {
             EXPECT_GE(b.right, w - 3);
             EXPECT_GE(b.bottom, h - 6);
         }},
        {HAlign::Center, VAlign::Middle,
         [&](const Box &b, int w, int h) {
             // Centred text has equal margins: the left margin is b.left and the right margin is w
             // - 1 - b.right.
             EXPECT_TRUE(near(b.left, w - 1 - b.right)) << b;
             EXPECT_TRUE(near(b.top, h - 1 - b.bottom)) << b;
         }},
    };
    for (const Case &c : cases) {
        LabelLook look = text_look();
        look.h_align = c.h;
        look.v_align = c.v;
        Canvas cv = canvas(80, 40, kGrey);
        paint_label(cv.cr, look, text_face(), kBlock, 80, 40);
        c.check(box_of(cv, kRed), 80, 40);
    }
}

TEST(LabelPainter, WordWrapBreaksLinesAndStartsAtTheTop) {
    LabelLook look = text_look();
    look.word_wrap = true;
    look.v_align = VAlign::Bottom; // not used with word wrap
    Canvas one = canvas(40, 80, kGrey), wrapped = canvas(40, 80, kGrey);
    paint_label(one.cr, look, text_face(), kBlock, 40, 80);
    paint_label(wrapped.cr, look, text_face(), "\u2588\u2588 \u2588\u2588 \u2588\u2588", 40, 80);
    const Box single = box_of(one, kRed), lines = box_of(wrapped, kRed);
    // Wrapped text starts at the same top as a single line, even though the alignment asks for
    // Bottom.
    EXPECT_EQ(lines.top, single.top);
    // Three lines of blocks must stand more than twice as tall as one block.
    EXPECT_GT(lines.bottom - lines.top, 2 * (single.bottom - single.top)) << "three lines";
    EXPECT_LT(lines.right, 40);
}

TEST(LabelPainter, CrLfBreaksTheCaption) {
    Canvas one = canvas(60, 80, kGrey), two = canvas(60, 80, kGrey);
    paint_label(one.cr, text_look(), text_face(), kBlock, 60, 80);
    paint_label(two.cr, text_look(), text_face(), "\u2588\r\n\u2588", 60, 80);
    // The second block must lie at least one short line lower, so the CR LF pair was taken as a
    // single line break.
    EXPECT_GT(box_of(two, kRed).bottom, box_of(one, kRed).bottom + 10);
}

TEST(LabelPainter, LongCaptionsAreLaidOutOnlyUpToABoundOnACharacterBoundary) {
    const std::string ascii(kLaidOutBytes + 100, 'a');
    // With kLaidOutBytes % 3 == 2, the three-byte blocks starting at offset 0 put the bound two
    // bytes into a character, so the cut falls back to kLaidOutBytes - 2. Dropping one leading
    // byte moves a character start onto the bound. Dropping two leading bytes leaves the bound one
    // byte into a character, giving kLaidOutBytes - 1.
    static_assert(kLaidOutBytes % 3 == 2, "the cases below place the bound in a three-byte character");
    std::string blocks;
    // The block text is at least three times the bound, so every substring below still goes past
    // it.
    while (blocks.size() < 3 * kLaidOutBytes)
        blocks += kBlock;
    const struct {
        std::string_view text;
        std::size_t expected_size;
    } cases[] = {
        {"short", 5},
        {std::string_view(ascii).substr(0, kLaidOutBytes), kLaidOutBytes},
        {ascii, kLaidOutBytes},
        {blocks, kLaidOutBytes - 2},                             // the bound is two bytes into a character
        {std::string_view(blocks).substr(1), kLaidOutBytes},     // a character starts right at the bound
        {std::string_view(blocks).substr(2), kLaidOutBytes - 1}, // the bound is one byte into a character
    };
    for (const auto &c : cases) {
        const std::string_view part = laid_out_part(c.text);
        EXPECT_EQ(part.size(), c.expected_size) << c.text.substr(0, 10);
        // The part must be a prefix that views the caption's own bytes, starting at the same
        // address.
        EXPECT_EQ(part.data(), c.text.data());
        if (part.size() < c.text.size()) {
            // The first byte left out must not be a UTF-8 continuation byte, which has the bit
            // pattern 10xxxxxx.
            EXPECT_NE(static_cast<unsigned char>(c.text[part.size()]) & 0xC0, 0x80) << "cut inside a character";
        }
    }
    // Drawing a caption of megabytes shows its start as a short one does.
    Canvas whole = canvas(60, 40, kGrey), start = canvas(60, 40, kGrey);
    // Both captions are wider than 60 pixels, so each shows only its start; a 4 MiB caption gives
    // the same box because only its bounded prefix is laid out.
    paint_label(whole.cr, text_look(), text_face(), std::string(1 << 22, 'x'), 60, 40);
    paint_label(start.cr, text_look(), text_face(), std::string(100, 'x'), 60, 40);
    EXPECT_EQ(box_of(whole, kRed), box_of(start, kRed));
}

TEST(LabelPainter, BackgroundIsPictureElseGradientElseColour) {
    // A 2 by 2 green picture whose bottom-right pixel is blue, so its position in the tiling can
    // be read from a single pixel.
    auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 2, 2);
    {
        auto cr = Cairo::Context::create(picture);
        cr->set_source_rgb(0, 1, 0);
        cr->paint();
        cr->set_source_rgb(0, 0, 1);
        cr->rectangle(1, 1, 1, 1);
        cr->fill();
    }
    struct Case {
        const char *what;
        std::function<void(LabelLook &, LabelFace &)> style;
        int x, y;
        Color expected;
    };
    // The picture case at 3,3 falls on tile pixel 1,1 and must come out blue, which shows that the
    // picture wins over back_color and tiles from 0,0. With frame 3 the frame is one pixel thick,
    // so 1,1 is the picture's green corner.
    const Case cases[] = {
        {"colour", [](LabelLook &l, LabelFace &) { l.back_color = rgb(0x123456); }, 5, 5, rgb(0x123456)},
        {"toolkit face without a colour", [](LabelLook &, LabelFace &) {}, 5, 5, kControlFace},
        {"picture tiles from the top-left corner",
         [&](LabelLook &l, LabelFace &f) {
             l.back_color = rgb(0x123456);
             f.picture = picture;
         },
         3, 3, rgb(0x0000FF)},
        {"picture starts inside a thin frame",
         [&](LabelLook &l, LabelFace &f) {
             l.frame = 3;
             f.picture = picture;
         },
         1, 1, rgb(0x00FF00)},
        {"gradient top",
         [](LabelLook &l, LabelFace &) {
             l.gradient = Gradient{rgb(0x000000), rgb(0xFF0000), rgb(0x0000FF)};
         },
         5, 0, rgb(0x000000)},
        {"gradient middle",
         [](LabelLook &l, LabelFace &) {
             l.gradient = Gradient{rgb(0x000000), rgb(0xFF0000), rgb(0x0000FF)};
         },
         5, 10, rgb(0xFF0000)},
        {"gradient bottom",
         [](LabelLook &l, LabelFace &) {
             l.gradient = Gradient{rgb(0x000000), rgb(0xFF0000), rgb(0x0000FF)};
         },
         5, 20, rgb(0x0000FF)},
        {"transparent labels paint no background",
         [](LabelLook &l, LabelFace &) {
             l.transparent = true;
             l.back_color = rgb(0x123456);
         },
         5, 5, kGrey},
    };
    for (const Case &c : cases) {
        LabelLook look;
        LabelFace face;
        c.style(look, face);
        // With a height of 21, rows 0, 10 and 20 are the top, the exact middle and the bottom of
        // the gradient.
        Canvas cv = canvas(20, 21, kGrey);
        paint_label(cv.cr, look, face, "", 20, 21);
        const Color got = pixel(cv, c.x, c.y);
        // The tolerance of 14 covers the gradient's interpolation between stops.
        EXPECT_NEAR(got.r, c.expected.r, 14) << c.what;
        EXPECT_NEAR(got.g, c.expected.g, 14) << c.what;
        EXPECT_NEAR(got.b, c.expected.b, 14) << c.what;
    }
}

TEST(LabelPainter, FramesAreSunkenEdges) {
    struct Case {
        int frame;
        int x, y;
        Color expected;
    };
    // Frame 3 draws one edge pixel: grey A0A0A0 at the top left and white at the bottom right.
    // Frame 1 draws two: an outer A0A0A0 and an inner 696969 at the top left, an inner E3E3E3 and
    // an outer white at the bottom right, and the fill starts at 2,2.
    const Case cases[] = {
        {0, 0, 0, rgb(0x123456)},  {3, 0, 0, rgb(0xA0A0A0)},  {3, 19, 9, rgb(0xFFFFFF)},
        {3, 1, 1, rgb(0x123456)},  {1, 0, 0, rgb(0xA0A0A0)},  {1, 1, 1, rgb(0x696969)},
        {1, 18, 8, rgb(0xE3E3E3)}, {1, 19, 9, rgb(0xFFFFFF)}, {1, 2, 2, rgb(0x123456)},
    };
    for (const Case &c : cases) {
        LabelLook look;
        look.frame = c.frame;
        look.back_color = rgb(0x123456);
        Canvas cv = canvas(20, 10, kGrey);
        // The face has no picture, so the back colour fills the inside of the frame.
        paint_label(cv.cr, look, LabelFace{}, "", 20, 10);
        EXPECT_EQ(pixel(cv, c.x, c.y), c.expected) << "frame " << c.frame << " at " << c.x << "," << c.y;
    }
    // The frame setting is not the thickness itself: setting 1 gives two pixels and setting 3
    // gives one.
    EXPECT_EQ(frame_thickness(0), 0);
    EXPECT_EQ(frame_thickness(1), 2);
    EXPECT_EQ(frame_thickness(3), 1);
}

} // namespace
