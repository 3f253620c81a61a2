#pragma once
// Diagnostics seam: why something did not happen, for whoever reads the program's standard error
// (the desktop's journal keeps it for a program started from the menu). Windows never show it.
#include <string_view>

namespace tv::platform {

class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    // One line of UTF-8 text, without the program's name and without a line end.
    virtual void report(std::string_view line) = 0;
};

} // namespace tv::platform
