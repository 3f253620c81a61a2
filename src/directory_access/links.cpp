#include "directory_access/links.h"

#include "core/gbk_convert.h"

#include <cctype>

namespace tv::directory_access {

namespace {
bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}
} // namespace

bool is_web_address(std::string_view gbk_value) {
    // The scheme must stand at the very start: leading blanks or control bytes would let a
    // handler guess at another meaning.
    return (starts_with_no_case(gbk_value, "http://") && gbk_value.size() > 7) ||
           (starts_with_no_case(gbk_value, "https://") && gbk_value.size() > 8);
}

void open_directory_link(Context &ctx, directory::DirectoryKey key) {
    const std::string_view gbk_value = ctx.directory.value(key);
    if (is_web_address(gbk_value))
        ctx.links.open(utf8_from_gbk(gbk_value));
    else if (gbk_value.empty())
        ctx.diagnostics.report("directory link " + std::string(key.name()) +
                               " refused: the directory gave it no value");
    else
        ctx.diagnostics.report("directory link " + std::string(key.name()) +
                               " refused: not an http:// or https:// address: " + utf8_from_gbk(gbk_value));
}

void open_fixed_link(Context &ctx, std::string_view utf8_address) {
    ctx.links.open(std::string(utf8_address));
}

void on_link_control(Context &ctx, const ui::Event &event) {
    const std::string_view name = event.kind == ui::EventKind::MenuSelected ? event.item : event.control;
    for (const LinkControl &c : kLinkControls) {
        if (c.window == event.window && c.control == name) {
            open_directory_link(ctx, c.key);
            return;
        }
    }
}

} // namespace tv::directory_access
