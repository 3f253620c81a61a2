#pragma once
// One control kind as GTK shows it. The window holds one KindView per control that has a look
// (KindTraits::has_look) once the control is built; everything that differs between kinds (which
// widgets, which properties they show and how, where the focus goes, what a screen reader is
// told, how presses and the user's changes come back) lives in the kind's class, one file each
// in this folder. The window's generic code reads the kind traits table (ui/control_kinds.h) for
// the rest. A new kind is a row in kKindTraits, a class here and its line in kind_table.cpp.
#include "ui/definitions.h"
#include "ui/model/ui_model.h"

#include <memory>

union _GdkEvent;
typedef union _GdkEvent GdkEvent;
struct _GdkEventButton;
typedef struct _GdkEventButton GdkEventButton;

namespace Gtk {
class EventBox;
class Widget;
} // namespace Gtk

namespace tv::ui::gtk {

class BrowserView;
struct Control;
struct ControlResources;

// What a kind's widgets report to the window that holds them.
class ControlHost {
public:
    virtual const WindowDef &window_def() const = 0;
    // Raises an event of the control; nothing once the window is retired.
    virtual void fire(const Control &control, EventKind kind) = 0;
    // A press on a control whose widget does not take presses itself (labels, the picture box):
    // it drags a drag-anywhere window where the kind drags (KindTraits::drags_window), else
    // raises LeftButtonDown. Returns whether the press was taken.
    virtual bool painted_press(GdkEventButton *event, const Control &control) = 0;
    // A press on a widget that goes on to handle it (a button, the edit box, the date box): a
    // left press raises LeftButtonDown first. Returns false, so the widget gets the press.
    virtual bool widget_press(GdkEventButton *event, const Control &control) = 0;
    // What the user changed in the control; ignored while the window applies the model's values.
    virtual void text_typed(const Control &control, std::string_view utf8_text) = 0;
    virtual void date_picked(const Control &control, const DateTime &value) = 0;

protected:
    ~ControlHost() = default;
};

class KindView {
public:
    virtual ~KindView() = default;

    // Creates the kind's widgets from the definition alone (look, style, font, picture) and puts
    // them in the control's slot, or for a kind painted into its window makes the widget that
    // widget() returns; connects their input to `host`. The values that change are
    // shown afterwards through apply().
    virtual void build(Control &control, const ControlResources &resources, ControlHost &host) = 0;
    // The one apply path of the kind's own properties: shows `property` from the model's values,
    // at build and for every later change. The window itself shows visibility, the rectangle and
    // the tip on the slot; kinds ignore the properties they do not show.
    virtual void apply(const Control &control, Property property) = 0;
    // Tells assistive technologies what the control is (role, name, description); at build.
    virtual void describe(const Control &control) = 0;
    // The widget that stands for the control (for inspection).
    virtual Gtk::Widget *widget() = 0;
    // Where the keyboard focus goes when the control takes it; null for kinds that do not.
    virtual Gtk::Widget *focus_widget() { return nullptr; }
    // A press on a kind painted into its window's sheet (paints_into_window), handed on by the
    // sheet; answers whether it was taken. Kinds with widgets of their own take presses there.
    virtual bool press(GdkEventButton *, const Control &, ControlHost &) { return false; }
    // Whether a browser above the control covers it whole (UiModel::under_browser); told after
    // every change that can change it.
    virtual void set_under_browser(bool) {}
    // The page view of a browser control; null for the other kinds.
    virtual BrowserView *browser() { return nullptr; }
};

// The view of a kind with a look; null for the kinds without one.
std::unique_ptr<KindView> make_kind_view(ControlKind kind);

// Whether the kind's widget paints into its window's sheet (widgets/painted_sheet.h) rather than
// having windows of its own: labels, transparent labels and the picture box.
bool paints_into_window(ControlKind kind);

} // namespace tv::ui::gtk
