#pragma once
// A whole portal on the in-memory toolkit and fake platform: what behaviour tests drive.
#include "core/gbk_convert.h"
#include "directory/directory_keys.h"
#include "fake_platform.h"
#include "ui/memory/memory_ui.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tv::testing {

// A GBK directory page with the given (UTF-8) entries inside the markers.
inline std::string directory_page(const std::vector<std::pair<std::string, std::string>> &entries) {
    std::string page = "<html><body>intro ////开始\n";
    for (const auto &[key, value] : entries)
        page += "<p>" + key + "=" + value + "</p>\n";
    page += "////结束 outro</body></html>";
    return gbk_from_utf8(page);
}

struct Portal : FakePlatform {
    explicit Portal(std::span<const ui::WindowDef *const> catalogue, DateTime start = kDefaultStart)
        : FakePlatform(start), ui(catalogue, clock, journal), ctx(context(ui)) {
        ui.set_context(ctx);
    }

    ui::MemoryUi ui;
    Context ctx;
};

} // namespace tv::testing
