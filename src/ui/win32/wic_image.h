#pragma once
// Pictures decoded with the Windows Imaging Component: the JPEG background and cover, the icons
// and pointers (PNG), and the frames of an animated GIF, each as a 32-bit top-down DIB section
// with premultiplied alpha. A file that is missing or cannot be decoded gives no picture.
#include "ui/win32/gdi_handles.h"

#include <filesystem>
#include <vector>

namespace tv::ui::win32 {

struct Picture {
    Bitmap bitmap;
    int width = 0, height = 0;
    explicit operator bool() const { return bitmap.get() != nullptr; }
};

struct AnimationFrame {
    Picture picture; // the whole canvas as it shows at this frame
    int delay_ms = 100;
};

Picture load_picture(const std::filesystem::path &file);
// Every frame composed on the logical screen as a viewer shows it; one frame for a still picture.
std::vector<AnimationFrame> load_animation(const std::filesystem::path &file);
// An icon or, with a hot spot, a pointer made from a picture file; null when it cannot be made.
HICON load_icon(const std::filesystem::path &file, bool pointer = false, int hot_x = 0, int hot_y = 0);

} // namespace tv::ui::win32
