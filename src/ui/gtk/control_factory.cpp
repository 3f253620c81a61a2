#include "ui/gtk/control_factory.h"

#include "core/gbk_convert.h"
#include "ui/control_kinds.h"
#include "ui/gtk/accessibility.h"
#include "ui/gtk/fonts.h"
#include "ui/gtk/styles.h"
#include "ui/gtk/widgets/date_box.h"
#include "ui/gtk/widgets/jpeg_picture.h"
#include "ui/gtk/widgets/label_widget.h"
#include "ui/gtk/widgets/picture_box.h"

#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

namespace tv::ui::gtk {
namespace {

// Per-control colours and fonts outrank the screen-wide sheets.
constexpr int kControlStylePriority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10;

void style_as_control(Gtk::Widget &widget, int frame) {
    auto context = widget.get_style_context();
    context->add_class(std::string(kControlClass));
    context->add_class(frame_class(frame));
}

void add_control_sheet(Gtk::Widget &widget, const ControlDef &def, AssetProblems &problems) {
    auto provider = Gtk::CssProvider::create();
    try {
        provider->load_from_data(control_css(def));
        widget.get_style_context()->add_provider(provider, kControlStylePriority);
    } catch (const Glib::Error &e) {
        // An unusable sheet leaves the control in the default look.
        problems.report("the style sheet of control " + std::string(def.name) + " does not parse: " + e.what().raw());
    }
}

float x_alignment(HAlign a) {
    return a == HAlign::Center ? 0.5f : a == HAlign::Right ? 1.0f : 0.0f;
}

LabelLook label_look(const ControlDef &def, const ControlResources &resources) {
    LabelLook look;
    look.transparent = def.kind == ControlKind::TransparentLabel;
    look.frame = def.frame;
    look.effect = def.effect;
    look.text_color = def.text_color.value_or(Color{0, 0, 0});
    look.back_color = def.back_color;
    look.gradient = def.gradient;
    if (!def.picture.empty() && !look.transparent) {
        look.picture = load_jpeg(resources.assets_dir / def.picture);
        if (!look.picture)
            resources.problems.cannot_load("the picture", resources.assets_dir / def.picture);
    }
    look.h_align = def.h_align;
    look.v_align = def.v_align;
    look.word_wrap = def.word_wrap;
    look.font = font_description(def.font, resources.default_font);
    return look;
}

template <typename W> W *put_in_slot(Control &control, W *widget) {
    widget->show();
    control.slot->add(*widget);
    return widget;
}

Gtk::EventBox *make_slot() {
    auto *slot = Gtk::manage(new Gtk::EventBox);
    slot->set_visible_window(true);
    return slot;
}

LabelWidget *build_label(Control &control, const ControlResources &resources) {
    return put_in_slot(control, Gtk::manage(new LabelWidget(label_look(*control.def, resources))));
}

Gtk::Button *build_button(Control &control) {
    auto *button = put_in_slot(control, Gtk::manage(new Gtk::Button));
    button->set_use_underline(false);
    style_as_control(*button, 0);
    return button;
}

Gtk::Entry *build_edit_box(Control &control, const ControlResources &resources) {
    const ControlDef &def = *control.def;
    auto *entry = put_in_slot(control, Gtk::manage(new Gtk::Entry));
    entry->set_alignment(x_alignment(def.h_align));
    entry->set_width_chars(1);
    style_as_control(*entry, def.frame);
    add_control_sheet(*entry, def, resources.problems);
    return entry;
}

DateBox *build_date_box(Control &control, const ControlResources &resources) {
    auto *box = put_in_slot(control, Gtk::manage(new DateBox));
    style_as_control(box->field(), control.def->frame);
    add_control_sheet(box->field(), *control.def, resources.problems);
    return box;
}

PictureBox *build_picture_box(Control &control, const ControlResources &resources) {
    const ControlDef &def = *control.def;
    const std::filesystem::path picture =
        def.picture.empty() ? std::filesystem::path() : resources.assets_dir / def.picture;
    AssetProblems &problems = resources.problems;
    return put_in_slot(control,
                       Gtk::manage(new PictureBox(picture, def.frame, [&problems, picture](const std::string &why) {
                           problems.cannot_load("the picture", picture, why);
                       })));
}

std::unique_ptr<BrowserView> build_browser(Control &control) {
    auto browser = std::make_unique<BrowserView>(control.def->browser_text_size, control.def->browser_silent);
    put_in_slot(control, &browser->widget());
    // An empty browser is a white page: it covers what lies beneath even before it has loaded
    // anything, or where the page has not been drawn yet.
    control.slot->signal_draw().connect(
        [](const Cairo::RefPtr<Cairo::Context> &cr) {
            cr->set_source_rgb(1, 1, 1);
            cr->paint();
            return false;
        },
        false);
    return browser;
}

// The widget of the control's kind, put in its slot.
ControlWidget build_kind_widget(Control &control, const ControlResources &resources) {
    switch (control.def->kind) {
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
        return build_label(control, resources);
    case ControlKind::Button:
        return build_button(control);
    case ControlKind::EditBox:
        return build_edit_box(control, resources);
    case ControlKind::DateBox:
        return build_date_box(control, resources);
    case ControlKind::PictureBox:
        return build_picture_box(control, resources);
    case ControlKind::Browser:
        return build_browser(control);
    case ControlKind::Timer:
    case ControlKind::BalloonTips:
    case ControlKind::MenuStyler:
        break;
    }
    return std::monostate{};
}

// What every control with a look gets: its accessible role and name, its pointer.
void finish_slot(Control &control, const ControlResources &resources) {
    describe_control(control);
    if (auto cursor = resources.pointers.cursor(control.def->pointer)) {
        control.slot->signal_realize().connect(
            [slot = control.slot, cursor] { slot->get_window()->set_cursor(cursor); });
    }
}

} // namespace

bool drags_window(ControlKind kind) {
    return kind_traits(kind).drags_window;
}

std::unique_ptr<Control> build_control(const ControlDef &def, const ControlValues &values,
                                       std::function<void()> on_tick) {
    auto control = std::make_unique<Control>();
    control->def = &def;
    control->values = &values;
    if (def.kind == ControlKind::Timer)
        control->timer = std::make_unique<ControlTimer>(std::move(on_tick), def.timer_on_the_second);
    return control;
}

// Room inside a button for its caption: the control style's 1 px padding and 1 px border on either
// side, and 4 px to spare so that a caption near the edge is left to the wrapping layout.
constexpr int kButtonCaptionInset = 8;

void fit_caption(Gtk::Button &button, int width) {
    auto *label = dynamic_cast<Gtk::Label *>(button.get_child());
    if (label == nullptr)
        return;
    label->set_line_wrap(false);
    label->set_max_width_chars(-1);
    int text_width = 0, text_height = 0;
    label->get_layout()->get_pixel_size(text_width, text_height);
    if (text_width <= width - kButtonCaptionInset)
        return;
    label->set_line_wrap(true);
    label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    label->set_max_width_chars(1);
}

bool has_look(ControlKind kind) {
    return kind_traits(kind).has_look;
}

void build_widgets(Control &control, const ControlResources &resources) {
    if (!has_look(control.def->kind) || control.slot != nullptr)
        return;
    control.slot = make_slot();
    control.widget = build_kind_widget(control, resources);
    finish_slot(control, resources);
}

} // namespace tv::ui::gtk
