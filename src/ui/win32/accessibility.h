#pragma once
// What screen readers learn of a control through MSAA. Buttons keep the name the system takes
// from their caption; painted labels get the static-text role and their caption as name (the
// definition's accessible_name standing in for an empty caption and otherwise describing it); edit
// boxes, the date box, the picture box and the browser are named by accessible_name alone. Names
// and roles are set as the window text where that is the name, and through Dynamic Annotation
// (IAccPropServices) otherwise; where the annotation service is missing only window texts remain.
#include "ui/definitions.h"

#include <string>
#include <windows.h>

namespace tv::ui::win32 {

void annotate(HWND control, const ControlDef &def, const std::string &utf8_caption);

} // namespace tv::ui::win32
