// A label's look as both toolkits draw it, read from its definition.
#include "ui/label_look.h"

#include <gtest/gtest.h>

namespace tv::ui {
namespace {

// The label is given a picture so that each case can show whether label_look keeps it or drops it.
ControlDef label(ControlKind kind) {
    ControlDef def{.name = "clock", .kind = kind};
    def.picture = "cover.jpg";
    return def;
}

TEST(LabelLook, ReadsTheDefinition) {
    // Each case pairs a definition with the transparency, picture and text colour expected from
    // it.
    struct Case {
        const char *what;
        ControlDef def;
        bool transparent;
        std::string_view picture;
        Color text_color;
    };
    ControlDef coloured = label(ControlKind::Label);
    coloured.text_color = rgb(0x123456);
    // The first case sets no text colour and expects black, while the third case sets one and
    // expects it unchanged.
    const Case cases[] = {
        {"a label shows its picture, its text black without a colour", label(ControlKind::Label), false, "cover.jpg",
         rgb(0x000000)},
        {"a transparent label shows no picture", label(ControlKind::TransparentLabel), true, "", rgb(0x000000)},
        {"a text colour is kept", coloured, false, "cover.jpg", rgb(0x123456)},
    };
    // Every field is checked for every case, and the case's description is printed with any
    // failure.
    for (const Case &c : cases) {
        const LabelLook look = label_look(c.def);
        EXPECT_EQ(look.transparent, c.transparent) << c.what;
        EXPECT_EQ(look.picture, c.picture) << c.what;
        EXPECT_EQ(look.text_color, c.text_color) << c.what;
    }
}

TEST(LabelLook, CarriesTheFontAndLayoutAsDefined) {
    ControlDef def = label(ControlKind::Label);
    def.font = Font{"SimSun", 14, 700};
    def.h_align = HAlign::Right;
    def.v_align = VAlign::Middle;
    def.word_wrap = true;
    def.frame = 3;
    def.effect = TextEffect::Raised;
    // The gradient holds its top, middle and bottom colours in that order, and only the middle one
    // is checked here.
    def.gradient = Gradient{rgb(0x000000), rgb(0xFF0000), rgb(0x0000FF)};
    const LabelLook look = label_look(def);
    EXPECT_EQ(look.font.family, "SimSun");
    EXPECT_EQ(look.font.height_px, 14);
    EXPECT_EQ(look.font.weight, 700);
    EXPECT_EQ(look.h_align, HAlign::Right);
    EXPECT_EQ(look.v_align, VAlign::Middle);
    EXPECT_TRUE(look.word_wrap);
    EXPECT_EQ(look.frame, 3);
    EXPECT_EQ(look.effect, TextEffect::Raised);
    ASSERT_TRUE(look.gradient.has_value());
    EXPECT_EQ(look.gradient->middle, rgb(0xFF0000));
}

} // namespace
} // namespace tv::ui
