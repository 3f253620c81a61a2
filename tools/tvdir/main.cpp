// tvdir: shows, checks and probes a directory page the way the portal reads it.
#include "page_check.h"
#include "page_dump.h"
#include "page_source.h"
#ifndef _WIN32
#include "probe.h"
#endif

#include "directory/page.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kClean = 0;
constexpr int kProblemsListed = 1;
constexpr int kCannotRun = 2;

constexpr std::size_t kMaxJobs = 64;
constexpr double kMaxTimeoutSeconds = 600;

constexpr std::string_view kUsage =
    "usage: tvdir show PAGE\n"
    "       tvdir check [--verbose] [--partial] PAGE\n"
    "       tvdir probe [--jobs N] [--timeout SECONDS] PAGE   (not on Windows)\n"
    "PAGE is a file or an http:// or https:// address of a GBK directory page.\n"
    "show   prints every directory value as the portal stores it and the two switches.\n"
    "check  lists what must be fixed, each with its line and byte column (exit 1 when it lists\n"
    "       an error); --verbose names every missing key, --partial accepts missing channel keys.\n"
    "probe  fetches every address the portal would load or open, 8 at a time (--jobs) with 10 s\n"
    "       each (--timeout); exit 0 when every address with a value answers, 1 when one does\n"
    "       not, 2 when the page cannot be read.\n";

void write(std::FILE *stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

#ifdef _WIN32
// What probe is given on Linux; on Windows its options are read and refused.
struct ProbeSettings {
    std::size_t jobs = 8;
    std::chrono::milliseconds timeout{10'000};
};
#else
using ProbeSettings = tv::tvdir::ProbeOptions;
#endif

struct Arguments {
    std::string command;
    std::string page;
    bool verbose = false;
    bool partial = false;
    ProbeSettings probe;
};

std::optional<std::size_t> parse_jobs(std::string_view text) {
    std::size_t jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > kMaxJobs)
        return std::nullopt;
    return jobs;
}

std::optional<std::chrono::milliseconds> parse_seconds(const std::string &text) {
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > kMaxTimeoutSeconds)
        return std::nullopt;
    return std::chrono::milliseconds(static_cast<long>(std::ceil(seconds * 1000)));
}

// The command line, or nothing when it does not follow the usage.
std::optional<Arguments> parse(int argc, char **argv) {
    if (argc < 3)
        return std::nullopt;
    Arguments a;
    a.command = argv[1];
    if (a.command != "show" && a.command != "check" && a.command != "probe")
        return std::nullopt;
    std::vector<std::string> operands;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value_of = [&](std::string_view option) -> std::optional<std::string> {
            if (arg == option)
                return i + 1 < argc ? std::optional<std::string>(argv[++i]) : std::nullopt;
            return arg.substr(option.size() + 1);
        };
        if (a.command == "check" && arg == "--verbose")
            a.verbose = true;
        else if (a.command == "check" && arg == "--partial")
            a.partial = true;
        else if (a.command == "probe" && (arg == "--jobs" || arg.starts_with("--jobs="))) {
            const auto text = value_of("--jobs");
            const auto jobs = text ? parse_jobs(*text) : std::nullopt;
            if (!jobs)
                return std::nullopt;
            a.probe.jobs = *jobs;
        } else if (a.command == "probe" && (arg == "--timeout" || arg.starts_with("--timeout="))) {
            const auto text = value_of("--timeout");
            const auto timeout = text ? parse_seconds(*text) : std::nullopt;
            if (!timeout)
                return std::nullopt;
            a.probe.timeout = *timeout;
        } else if (arg.starts_with("--"))
            return std::nullopt;
        else
            operands.push_back(arg);
    }
    if (operands.size() != 1)
        return std::nullopt;
    a.page = operands.front();
    return a;
}

#ifdef _WIN32
int run_probe(const Arguments &, const tv::tvdir::PageBytes &) {
    write(stderr, "tvdir: probe is not available on Windows; run it on Linux\n");
    return kCannotRun;
}
#else
int run_probe(const Arguments &a, const tv::tvdir::PageBytes &page) {
    if (page.http_status != 0 && page.http_status != 200) {
        write(stderr, "tvdir: cannot read " + a.page + ": the answer is HTTP " + std::to_string(page.http_status) +
                          ", not the page\n");
        return kCannotRun;
    }
    if (tv::directory::marked_section(page.bytes).empty()) {
        write(stderr, "tvdir: " + a.page + " has no marked section with entries; tvdir check explains why\n");
        return kCannotRun;
    }
    const bool show_progress = isatty(STDERR_FILENO) == 1;
    const auto progress = [&](std::size_t done, std::size_t total) {
        if (show_progress)
            write(stderr, "\rtvdir: probed " + std::to_string(done) + " of " + std::to_string(total) +
                              (done == total ? "\n" : ""));
    };
    const auto lines = tv::tvdir::probe(tv::tvdir::probe_targets(page.bytes), a.probe, progress);
    std::string out;
    for (const auto &line : lines)
        out += tv::tvdir::line_of(line) + "\n";
    out += tv::tvdir::summary_of(lines) + "\n";
    write(stdout, out);
    return tv::tvdir::all_ok(lines) ? kClean : kProblemsListed;
}
#endif

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
    // The same bytes as on Linux: UTF-8 text with bare line ends, shown as UTF-8 by a console.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        write(stdout, kUsage);
        return kClean;
    }
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        write(stderr, kUsage);
        return kCannotRun;
    }
    const Arguments &a = *arguments;

    const tv::tvdir::PageBytes page = tv::tvdir::read_page(a.page);
    if (!page.readable) {
        write(stderr, "tvdir: cannot read " + page.error + "\n");
        return kCannotRun;
    }

    if (a.command == "show") {
        if (page.http_status != 0 && page.http_status != 200)
            write(stderr, "tvdir: " + a.page + " answered HTTP " + std::to_string(page.http_status) + "\n");
        write(stdout, tv::tvdir::dump_page(page.bytes));
        return kClean;
    }
    if (a.command == "probe")
        return run_probe(a, page);

    const auto findings = tv::tvdir::check_page(page.bytes, {a.verbose, a.partial, page.http_status});
    std::string out;
    for (const auto &finding : findings)
        out += tv::tvdir::line_of(finding) + "\n";
    write(stdout, out);
    return tv::tvdir::has_errors(findings) ? kProblemsListed : kClean;
}
