#pragma once
// What screen readers learn of a control through MSAA. Buttons keep what the system's proxy says
// (their caption, the push-button role). Painted labels are static text named by their caption
// (the definition's accessible_name standing in for an empty caption and otherwise describing
// it); edit boxes and the date box keep the system's role and are named by accessible_name, as
// the picture box (a graphic) and the browser (a pane) are. The name and role are answered by a
// thin IAccessible over the system's own proxy of the window (WM_GETOBJECT); labels also carry
// their caption as window text, and a caption set later announces the new name.
#include "ui/definitions.h"

#include <string>
#include <windows.h>

namespace tv::ui::win32 {

// Sets the window text of a painted control and tells accessibility clients its name changed.
void describe(HWND control, const ControlDef &def, const std::string &utf8_caption);

// Answers WM_GETOBJECT for the control's client object; false when the system's answer will do.
bool answer_get_object(HWND control, WPARAM wparam, LPARAM lparam, const ControlDef &def,
                       const std::string &utf8_caption, LRESULT &result);

} // namespace tv::ui::win32
