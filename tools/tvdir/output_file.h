#pragma once
// Where `tvdir import` writes its page: a file replaced in one step, or standard output when that
// is not the page being edited.
#include <optional>
#include <string>
#include <string_view>

namespace tv::tvdir {

// Writes bytes to a temporary file beside `path`, flushes it to the disk and renames it over
// `path`, so that a reader sees the old page or the new one, never half of one, and a failure
// leaves the old page as it was. An existing file's permissions are kept; a new one gets the
// usual ones for a new file. Returns why it failed, or nothing.
std::optional<std::string> write_atomically(const std::string &path, std::string_view bytes);

// Whether standard output is the file at `path` (the same file, whatever the names).
bool standard_output_is(const std::string &path);

} // namespace tv::tvdir
