#pragma once
// The fake platform a whole portal runs on in tests, on either toolkit: a virtual clock, a
// recording journal, the directory store and recording fakes for HTTP, links, tools, power and
// diagnostics.
#include "context/context.h"
#include "core/gbk_convert.h"
#include "platform/fakes/fakes.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tv::testing {

inline constexpr const char *kDirectoryAddress = "http://127.0.0.1:8173/directory.htm";
inline constexpr DateTime kDefaultStart{2016, 1, 28, 10, 5, 7};

struct FakePlatform {
    explicit FakePlatform(DateTime start)
        : clock(start), http(journal, clock), links(journal), launcher(journal), power(journal) {}
    // What the handlers work with, on the given toolkit.
    Context context(ui::Ui &ui) {
        return Context{ui, directory, http, kDirectoryAddress, links, launcher, power, clock, diagnostics};
    }
    void serve(const std::string &gbk_page) { http.bodies[kDirectoryAddress] = gbk_page; }
    // The stored value of a key (UTF-8 spelling) in UTF-8; a spelling that is not a key throws.
    std::string value(std::string_view key) const {
        const std::optional<std::size_t> index = directory::find_key(key);
        if (!index)
            throw std::invalid_argument("not a directory key: " + std::string(key));
        return utf8_from_gbk(directory.value(directory::DirectoryKey::at(*index)));
    }

    platform::fakes::Journal journal;
    platform::fakes::VirtualClock clock;
    directory::DirectoryStore directory;
    platform::fakes::FakeHttp http;
    platform::fakes::RecordingLinkOpener links;
    platform::fakes::RecordingLauncher launcher;
    platform::fakes::RecordingPower power;
    platform::fakes::RecordingDiagnostics diagnostics;
};

} // namespace tv::testing
