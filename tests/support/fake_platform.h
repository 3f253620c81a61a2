#pragma once
// The fake platform a whole portal runs on in tests, on either toolkit: a virtual clock, a
// recording journal, the directory store and recording fakes for HTTP, links, tools, power and
// diagnostics.
#include "app/context.h"
#include "core/gbk_convert.h"
#include "platform/fakes/fakes.h"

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
    std::string value(std::string_view key) const { return utf8_from_gbk(directory.value(key)); }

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
