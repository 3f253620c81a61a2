#pragma once
// One control kind as Win32 shows it. Each control with a look (KindTraits::has_look) has one
// KindView; everything that differs between kinds (the window class and styles, what it keeps
// besides its window, which properties it shows and how, how it is painted, the notifications and
// messages only it answers) lives in the kind's class, one file each in this folder. The window's
// generic code (portal_window*.cpp) reads the kind traits table (ui/control_kinds.h) for the rest:
// the focus order, typed text, picked dates, drags, roles, events. A new kind is a row in
// kKindTraits, a class here and its line in kind_table.cpp.
#include "ui/asset_problems.h"
#include "ui/control_look.h"
#include "ui/definitions.h"
#include "ui/model/ui_model.h"
#include "ui/win32/browser_host.h"

#include <commctrl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <windows.h>

namespace tv::ui::win32 {

struct Control;

// The child window a control is: its window class (null: the toolkit's own painted class) and
// the styles it adds to WS_CHILD | WS_CLIPSIBLINGS.
struct KindWindow {
    const wchar_t *window_class = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
};

// What the portal window that holds a control offers its kind.
class KindHost {
public:
    // A length at 96 dpi in the window's pixels.
    virtual int px(int v) const = 0;
    // The control look chosen, or none.
    virtual const ControlLook *control_look() const = 0;
    // Raises an event of the control; nothing once the window is retired.
    virtual void fire(const Control &c, EventKind kind) = 0;
    // A left press on a painted control: drags a drag-anywhere window where the kind drags
    // (KindTraits::drags_window), else raises LeftButtonDown.
    virtual void drag_or_press(const Control &c) = 0;
    // The focus leaves a page for the next (previous) control.
    virtual void move_focus(bool forward) = 0;
    // A painted control shows a new caption: it is named anew and painted again, with the
    // transparent labels above it.
    virtual void repaint(const Control &c) = 0;
    // What the user changed; ignored while the window shows the model's values.
    virtual void text_typed(const Control &c, std::wstring_view typed) = 0;
    virtual void date_picked(const Control &c, const DateTime &value) = 0;
    // The Diagnostics seam, for the browser's one line.
    virtual const BrowserHost::Report &browser_report() const = 0;

protected:
    ~KindHost() = default;
};

class KindView {
public:
    virtual ~KindView() = default;

    virtual KindWindow window(const ControlDef &def) const = 0;
    // Reads what the kind shows from its definition's assets (pictures), before its window is made.
    // Reads the kind's pictures; a named picture that cannot be read is told to `problems`.
    virtual void load(const ControlDef &, const std::filesystem::path & /*assets_dir*/, AssetProblems &) {}
    // Completes the control's new window (hidden, empty, without a size); the values that change
    // are shown afterwards through apply().
    virtual void build(Control &, KindHost &) {}
    // The one apply path of the kind's own properties: shows `property` from the model's values,
    // at build and for every later change. The window itself shows visibility, the size and the
    // tip; kinds ignore the properties they do not show.
    virtual void apply(const Control &, Property, KindHost &) {}
    // A painted kind (painted()) draws itself into (0, 0, width, height).
    virtual void paint(HDC, const Control &, KindHost &, int /*width*/, int /*height*/) const {}
    // Whether it paints what lies beneath it first (the transparent label).
    virtual bool see_through() const { return false; }
    // A notification of the control's window to its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM).
    virtual void command(const Control &, UINT /*code*/, KindHost &) {}
    virtual void notify(const Control &, const NMHDR &, KindHost &) {}
    virtual bool draw_item(const Control &, const DRAWITEMSTRUCT &, KindHost &) { return false; }
    // A message to the control's own window, offered before the window's common handling; true
    // when the kind answered it with `result`.
    virtual bool message(Control &, UINT, WPARAM, LPARAM, KindHost &, LRESULT & /*result*/) { return false; }
    // An animated kind: the delay of the frame shown, while it has more than one frame; and the
    // step to the next frame.
    virtual std::optional<int> frame_delay() const { return std::nullopt; }
    virtual void next_frame() {}
    // Whether Enter on the focused control clicks it.
    virtual bool clicks_on_enter() const { return false; }
    // The page view of a browser control; null for the other kinds.
    virtual BrowserHost *browser() { return nullptr; }
};

// The view of a kind with a look; null for the kinds without one.
std::unique_ptr<KindView> make_kind_view(ControlKind kind);

// Whether the control is a window of the toolkit's own class (labels and the picture box, drawn
// with GDI, and the browser's host window) rather than a system control: such a window takes no
// WM_SETFONT and no subclass, and the labels and the picture box are painted beneath a
// transparent label.
bool painted(ControlKind kind);

} // namespace tv::ui::win32
