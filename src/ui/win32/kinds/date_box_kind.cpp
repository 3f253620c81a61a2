// The date box: an up-down SysDateTimePick32 showing the long date form, framed by the system's
// edge; a date the user picks goes to the model.
#include "ui/win32/control.h"
#include "ui/win32/kinds/kinds.h"

namespace tv::ui::win32 {
namespace {

// Copies the model's date field by field into the picker's structure, each narrowed to a WORD; the
// day of the week and the milliseconds stay zero.
SYSTEMTIME system_time(const DateTime &d) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.year);
    st.wMonth = static_cast<WORD>(d.month);
    st.wDay = static_cast<WORD>(d.day);
    st.wHour = static_cast<WORD>(d.hour);
    st.wMinute = static_cast<WORD>(d.minute);
    st.wSecond = static_cast<WORD>(d.second);
    return st;
}

class DateBoxKind final : public KindView {
public:
    KindWindow window(const ControlDef &def) const override {
        return {DATETIMEPICK_CLASSW, WS_TABSTOP | DTS_UPDOWN | DTS_LONGDATEFORMAT, framed_edge(def.frame)};
    }
    void build(Control &c, KindHost &) override {
        // A custom format takes the place of the long date form the style set; the quoted parts
        // are shown as literal text.
        SendMessageW(c.hwnd, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(L"yyyy'年'M'月'd'日'"));
    }
    void apply(const Control &c, Property property, KindHost &) override {
        if (property != Property::Date)
            return;
        SYSTEMTIME st = system_time(c.values->date);
        // GDT_VALID marks the structure as holding a date rather than none.
        SendMessageW(c.hwnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
    void notify(const Control &c, const NMHDR &header, KindHost &host) override {
        if (header.code != DTN_DATETIMECHANGE)
            return;
        // DTN_DATETIMECHANGE carries an NMDATETIMECHANGE whose first member is this header, so the
        // cast reaches its flags and date.
        const auto &change = reinterpret_cast<const NMDATETIMECHANGE &>(header);
        // Any flag but GDT_VALID carries no date, and nothing is passed on.
        if (change.dwFlags != GDT_VALID)
            return;
        const SYSTEMTIME &st = change.st;
        host.date_picked(c, DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond});
    }
};

} // namespace

std::unique_ptr<KindView> make_date_box_view() {
    return std::make_unique<DateBoxKind>();
}

} // namespace tv::ui::win32
