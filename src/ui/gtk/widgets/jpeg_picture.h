#pragma once
// JPEG pictures decoded through libjpeg's decompression interface into Cairo image surfaces.
#include <cairomm/surface.h>

#include <filesystem>
#include <span>

namespace tv::ui::gtk {

// Decodes JPEG bytes into an RGB24 surface of the picture's natural size. Returns an empty
// pointer when the bytes are not a JPEG libjpeg can decode (the caller then draws no picture).
Cairo::RefPtr<Cairo::ImageSurface> decode_jpeg(std::span<const unsigned char> bytes);

// Reads and decodes a JPEG file; an empty pointer when the file is missing or undecodable. A file
// given to prefetch_jpeg() before is not decoded again: its result is taken, waiting for it if
// need be, and the next load of the file decodes it anew.
Cairo::RefPtr<Cairo::ImageSurface> load_jpeg(const std::filesystem::path &file);

// Starts reading and decoding a JPEG file on a thread of its own, for a load_jpeg() to come: a
// picture the first paint needs is then decoded while GTK sets itself up. A file already being
// prefetched is left alone.
void prefetch_jpeg(const std::filesystem::path &file);

} // namespace tv::ui::gtk
