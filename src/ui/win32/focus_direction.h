#pragma once
// The arrows' rule is toolkit-neutral: ui/focus_direction.h (Direction, focus_toward).
#include "ui/focus_direction.h"
