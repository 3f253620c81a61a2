/*
 * Turns link-control events into directory links. on_link_control finds the event's window and
 * control in kLinkControls. open_directory_link then opens that key's stored value only when
 * is_web_address accepts it. An empty or non-web value is reported on diagnostics instead, with
 * the value converted to UTF-8.
 */
#include "directory_access/links.h"

#include "core/gbk_convert.h"
#include "directory/value_rules.h"

namespace tv::directory_access {

void open_directory_link(Context &ctx, directory::DirectoryKey key) {
    const std::string_view gbk_value = ctx.directory.value(key);
    if (directory::is_web_address(gbk_value))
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
    // Popup selections are matched by item caption, other events by control name.
    const std::string_view name = event.kind == ui::EventKind::MenuSelected ? event.item : event.control;
    for (const LinkControl &c : kLinkControls) {
        if (c.window == event.window && c.control == name) {
            open_directory_link(ctx, c.key);
            return;
        }
    }
}

} // namespace tv::directory_access
