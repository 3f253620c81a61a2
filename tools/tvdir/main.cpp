// tvdir: shows, checks and probes a directory page the way the portal reads it.
#include "escape.h"
#include "messages.h"
#include "output_file.h"
#include "page_check.h"
#include "page_dump.h"
#include "page_import.h"
#include "page_source.h"
#ifndef _WIN32
#include "probe.h"
#endif

#include "directory/page.h"
#include "platform/http_limits.h"

#include <algorithm>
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

using tv::platform::kBodyCap;
using tv::tvdir::tr;

// The exit statuses: 0 when nothing is wrong, 1 when problems were listed or too many probes
// failed, 2 when the command could not do its work.
constexpr int kClean = 0;
constexpr int kProblemsListed = 1;
constexpr int kCannotRun = 2;

// These are the upper bounds that parse_jobs and parse_seconds accept for --jobs and --timeout.
constexpr std::size_t kMaxJobs = 64;
constexpr double kMaxTimeoutSeconds = 600;

// The text goes through tr before printing: to standard output for --help, or to standard error
// after a usage error.
constexpr std::string_view kUsage = tv::tvdir::message_id(
    "usage: tvdir show PAGE\n"
    "       tvdir check [--verbose] [--partial] PAGE\n"
    "       tvdir probe [--quiet] [--jobs N] [--timeout SECONDS] [--max-failed N|P%] PAGE\n"
    "       tvdir import [--verbose] PLAYLIST [--onto PAGE] [--output FILE]\n"
    "PAGE is a file or an http:// or https:// address of a GBK directory page.\n"
    "show   prints every directory value as the portal stores it and the two switches.\n"
    "check  lists what must be fixed, each with its line and byte column (exit 1 when it lists\n"
    "       an error); --verbose names every missing key, --partial accepts missing channel keys.\n"
    "probe  fetches every address the portal would load or open, 8 at a time (--jobs) with 10 s\n"
    "       each (--timeout), connecting included; exit 0 when every address with a value answers\n"
    "       (or at most N of them, or P% of them, fail: --max-failed), 1 when more fail, 2 when the\n"
    "       page cannot be read; --quiet leaves out keys without a value. Not on Windows.\n"
    "import writes a directory page made from an M3U stream list (a file or an address): each\n"
    "       channel key gets its best matching stream (online first, then the highest resolution,\n"
    "       then one not marked \"Not 24/7\"); with --onto\n"
    "       the page's other bytes are all kept. --output FILE replaces FILE in one step (it may\n"
    "       be the --onto page); without it the page goes to standard output, which must not be\n"
    "       the --onto page. What was filled, what stayed empty and which streams matched no key\n"
    "       go to standard error (--verbose: every entry). Exit 1 when no key was filled.\n"
    "       A ready page to import onto: the sample GBK page (demo/directory.htm in the source,\n"
    "       share/doc/tvportal/examples/directory.htm installed):\n"
    "         tvdir import streams.m3u --onto directory.htm --output my-directory.htm\n");

// Writes the bytes as they are. No newline is added, and nothing is flushed.
void write(std::FILE *stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

#ifdef _WIN32
// What probe is given on Linux; on Windows its options are read and refused.
struct ProbeSettings {
    // These defaults match the usage text: 8 at a time, 10 s each.
    std::size_t jobs = 8;
    std::chrono::milliseconds timeout{10'000};
};
#else
using ProbeSettings = tv::tvdir::ProbeOptions;
#endif

// page holds the single operand. For import, that operand is the stream list, not a page.
struct Arguments {
    std::string command;
    std::string page;
    bool verbose = false;
    bool partial = false;
    bool quiet = false; // probe: no lines for keys without a value
    std::string onto;   // import: the page whose other entries are kept
    std::string output; // import: the file the page is written to, instead of standard output
    ProbeSettings probe;
    // probe: how many keys may fail with exit status 0 still, as a count or a share in percent
    std::optional<std::pair<double, bool>> max_failed; // (value, is a percentage)
};

// "N" or "P%": a count of keys, or a share of the keys with a value.
std::optional<std::pair<double, bool>> parse_max_failed(std::string text) {
    // Examples: "3" gives (3, false); "12.5%" gives (12.5, true). "2.5" is refused, because a
    // count must be whole. "101%", "-1", "%" and "" are refused.
    const bool share = text.ends_with('%');
    if (share)
        text.pop_back();
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || (share && value > 100) ||
        (!share && value != std::floor(value)))
        return std::nullopt;
    return std::pair{value, share};
}

// from_chars refuses signs, blanks and trailing text. For example, "0" and "65" are refused, and
// "8" is accepted.
std::optional<std::size_t> parse_jobs(std::string_view text) {
    std::size_t jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > kMaxJobs)
        return std::nullopt;
    return jobs;
}

std::optional<std::chrono::milliseconds> parse_seconds(const std::string &text) {
    char *end = nullptr;
    // strtod also accepts forms such as "1e2" (100 s). NaN and infinity are refused by the
    // isfinite test.
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > kMaxTimeoutSeconds)
        return std::nullopt;
    // Rounds up to whole milliseconds. 0.0001 s becomes 1 ms rather than 0.
    return std::chrono::milliseconds(static_cast<long>(std::ceil(seconds * 1000)));
}

// The command line, or nothing when it does not follow the usage.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one branch per option, as the usage reads
std::optional<Arguments> parse(int argc, char **argv) {
    // A command and at least one operand are needed.
    if (argc < 3)
        return std::nullopt;
    Arguments a;
    a.command = argv[1];
    if (a.command != "show" && a.command != "check" && a.command != "probe" && a.command != "import")
        return std::nullopt;
    std::vector<std::string> operands;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // "--jobs=8" yields the text after the '='. A bare "--jobs" takes the next argument and
        // advances i, so the loop does not read that argument as an operand. A bare option at the
        // end yields nothing.
        const auto value_of = [&](std::string_view option) -> std::optional<std::string> {
            if (arg == option)
                return i + 1 < argc ? std::optional<std::string>(argv[++i]) : std::nullopt;
            return arg.substr(option.size() + 1);
        };
        // Each option is accepted only for its own command. An option of another command starts
        // with "--" and is refused further down.
        if ((a.command == "check" || a.command == "import") && arg == "--verbose")
            a.verbose = true;
        else if (a.command == "check" && arg == "--partial")
            a.partial = true;
        else if (a.command == "import" && (arg == "--onto" || arg.starts_with("--onto="))) {
            const auto page = value_of("--onto");
            if (!page || page->empty())
                return std::nullopt;
            a.onto = *page;
        } else if (a.command == "import" && (arg == "--output" || arg.starts_with("--output="))) {
            const auto file = value_of("--output");
            if (!file || file->empty())
                return std::nullopt;
            a.output = *file;
        } else if (a.command == "probe" && arg == "--quiet")
            a.quiet = true;
        else if (a.command == "probe" && (arg == "--jobs" || arg.starts_with("--jobs="))) {
            const auto text = value_of("--jobs");
            const auto jobs = text ? parse_jobs(*text) : std::nullopt;
            if (!jobs)
                return std::nullopt;
            a.probe.jobs = *jobs;
        } else if (a.command == "probe" && (arg == "--max-failed" || arg.starts_with("--max-failed="))) {
            const auto text = value_of("--max-failed");
            a.max_failed = text ? parse_max_failed(*text) : std::nullopt;
            if (!a.max_failed)
                return std::nullopt;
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
    // Exactly one operand is allowed, and it may stand before, between or after the options.
    if (operands.size() != 1)
        return std::nullopt;
    a.page = operands.front();
    return a;
}

#ifdef _WIN32
int run_probe(const Arguments &, const tv::tvdir::PageBytes &) {
    // The probe options were parsed and checked on Windows too. Only running the probe is refused
    // here.
    write(stderr, tr("tvdir: probe is not available on Windows; run it on Linux\n"));
    return kCannotRun;
}
#else
int run_probe(const Arguments &a, const tv::tvdir::PageBytes &page) {
    // 0 passes as well as 200. Any other HTTP status ends the probe before any address is fetched.
    if (page.http_status != 0 && page.http_status != 200) {
        write(stderr, tr("tvdir: cannot read {1}: the answer is HTTP {2}, not the page\n",
                         {a.page, std::to_string(page.http_status)}));
        return kCannotRun;
    }
    // Without a marked section, there would be nothing to probe.
    if (tv::directory::marked_section(page.bytes).empty()) {
        write(stderr, tr("tvdir: {1} has no marked section with entries; tvdir check explains why\n", {a.page}));
        return kCannotRun;
    }
    // Lines written to a terminal show the progress themselves; a progress line would break into them.
    const bool show_progress = isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) != 1;
    const auto progress = [&](std::size_t done, std::size_t total) {
        // "\r" rewrites the same terminal line, and the last count ends it with a newline.
        if (show_progress)
            write(stderr, "\r" + tr("tvdir: probed {1} of {2}", {std::to_string(done), std::to_string(total)}) +
                              (done == total ? "\n" : ""));
    };
    // Each line goes out as soon as it is known, so that nothing but the lines still awaited is held.
    const auto write_line = [&](const tv::tvdir::ProbeLine &line) {
        if (a.quiet && line.status == "empty")
            return;
        // Flushing after each line lets a reader see results while later probes are still running.
        write(stdout, tv::tvdir::line_of(line) + "\n");
        std::fflush(stdout);
    };
    // results.statuses has one status per target, as the summary, the hint and the failure count
    // read it.
    const auto results = tv::tvdir::probe(tv::tvdir::probe_targets(page.bytes), a.probe, write_line, progress);
    write(stdout, tv::tvdir::summary_of(results.statuses) + "\n");
    std::fflush(stdout);
    if (const std::string hint = tv::tvdir::network_hint(results); !hint.empty())
        write(stderr, tr("tvdir: hint: {1}\n", {hint}));
    // failed_count decides what counts as a failure. --max-failed only widens how many of those
    // still give exit 0.
    const std::size_t failed = tv::tvdir::failed_count(results.statuses);
    if (failed == 0)
        return kClean;
    if (!a.max_failed)
        return kProblemsListed;
    const auto with_value = static_cast<double>(std::count_if(results.statuses.begin(), results.statuses.end(),
                                                              [](const std::string &s) { return s != "empty"; }));
    // A percentage is taken of the keys with a value and rounded down. For example, 37 keys with
    // 10% gives floor(3.7) = 3, so 3 failures exit 0 and 4 exit 1.
    const double allowed =
        a.max_failed->second ? std::floor(with_value * a.max_failed->first / 100) : a.max_failed->first;
    return static_cast<double>(failed) <= allowed ? kClean : kProblemsListed;
}
#endif

// Each key gets a leading space, so "empty {1}:{2}" reads "empty 2: A B".
std::string joined(const std::vector<std::string_view> &keys) {
    std::string out;
    for (const auto key : keys)
        out.append(" ").append(key);
    return out;
}

// How the report names an entry of a stream list: its title (else its names), with its tvg-id.
std::string named(const tv::tvdir::StreamEntry &e) {
    // Falls back from the title to tvg-name to tvg-id. The id is appended only when it is not
    // already the name shown.
    std::string name = e.title.empty() ? (e.name.empty() ? e.id : e.name) : e.title;
    if (!e.id.empty() && name != e.id)
        name += " (tvg-id " + e.id + ")";
    // The name comes from the stream list, so it is escaped before it reaches the terminal. "(no
    // name)" stands in when the title, name and id are all empty.
    return tv::tvdir::escaped_received(name.empty() ? tr("(no name)") : name);
}

// What became of one entry: the key it filled (and, with --verbose, why it was passed over or
// that it matches no key).
std::string entry_report(const tv::tvdir::ImportedEntry &imported, bool verbose) {
    const std::string line = std::to_string(imported.entry->first_line());
    const std::string name = named(*imported.entry);
    // Without --verbose, a used entry is reported key first, so the lines read as the filled keys.
    if (imported.used)
        return verbose ? tr("tvdir: line {1}: {2} -> {3}\n", {line, name, *imported.key})
                       : tr("tvdir: {1} <- line {2}: {3}\n", {*imported.key, line, name});
    // Without --verbose, unused entries print nothing here. They appear only in the counts.
    if (!verbose)
        return {};
    return imported.key
               ? tr("tvdir: line {1}: {2} matches {3}, not used: {4}\n", {line, name, *imported.key, imported.why_not})
               : tr("tvdir: line {1}: {2} matches no key\n", {line, name});
}

// What became of a stream list: by default each filled key with the entry it came from and the
// counts; with --verbose every entry of the list.
std::string import_report(const Arguments &a, const tv::tvdir::Import &import, bool onto) {
    std::string report;
    std::size_t unmatched = 0;
    std::size_t passed_over = 0;
    for (const auto &imported : import.entries) {
        report += entry_report(imported, a.verbose);
        // An unused entry that matched a key was passed over, and one with no key matched nothing.
        // The two counts feed the summary.
        if (!imported.used)
            ++(imported.key ? passed_over : unmatched);
    }
    // filled, kept and empty together make up the channel keys, so their sum is the total in the
    // summary.
    const std::size_t keys = import.filled.size() + import.kept.size() + import.empty.size();
    const std::string filled = std::to_string(import.filled.size());
    const std::string empty = std::to_string(import.empty.size());
    const std::string entries = std::to_string(import.entries.size());
    const std::string no_key = std::to_string(unmatched);
    const std::string over = std::to_string(passed_over);
    // The kept count and the --onto page are named only when there is one.
    report += onto ? tr("tvdir: filled {1} of {2} channel keys, kept {3} from {4}, empty {5}; of {6} entries {7} "
                        "match no key and {8} were passed over\n",
                        {filled, std::to_string(keys), std::to_string(import.kept.size()), a.onto, empty, entries,
                         no_key, over})
                   : tr("tvdir: filled {1} of {2} channel keys, empty {3}; of {4} entries {5} match no key and {6} "
                        "were passed over\n",
                        {filled, std::to_string(keys), empty, entries, no_key, over});
    if (!a.verbose)
        report += tr("tvdir: --verbose lists every entry\n");
    if (!import.empty.empty())
        report += tr("tvdir: empty {1}:{2}\n", {empty, joined(import.empty)});
    return report;
}

// Writes the page made by an import where it was asked to go; false (with the reason on standard
// error) when it could not be written.
bool write_page(const Arguments &a, std::string_view page) {
    if (a.output.empty()) {
        write(stdout, page);
        // Write errors on standard output may show only when it is flushed, so both the flush
        // result and the error flag are checked.
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    }
    // write_atomically returns the reason when it fails, and the message then says the file is
    // unchanged.
    if (const auto error = tv::tvdir::write_atomically(a.output, page)) {
        write(stderr, tr("tvdir: {1}; {2} is unchanged\n", {*error, a.output}));
        return false;
    }
    return true;
}

int run_import(const Arguments &a) {
    // "tvdir import list --onto page.htm > page.htm": the shell emptied the page before tvdir
    // started, and writing it would make the loss final.
    if (!a.onto.empty() && a.output.empty() && !tv::tvdir::is_address_argument(a.onto) &&
        tv::tvdir::standard_output_is(a.onto)) {
        write(stderr, tr("tvdir: standard output is {1} itself, which the shell emptied before tvdir started; "
                         "restore the page and write it with --output {1} instead of >\n",
                         {a.onto}));
        return kCannotRun;
    }
    // The stream list may be a file or an address, like a page.
    const tv::tvdir::PageBytes list = tv::tvdir::read_whole(a.page);
    if (!list.readable) {
        write(stderr, tr("tvdir: cannot read {1}\n", {list.error}));
        return kCannotRun;
    }
    const tv::tvdir::ListText text = tv::tvdir::list_text(list.bytes);
    if (text.encoding == tv::tvdir::ListText::Encoding::Unknown) {
        write(stderr, tr("tvdir: {1} is neither UTF-8 nor GBK; convert it to UTF-8 first: iconv -f ENCODING -t "
                         "UTF-8 {1} > list.utf8.m3u\n",
                         {a.page}));
        return kCannotRun;
    }
    if (text.encoding == tv::tvdir::ListText::Encoding::Gbk)
        write(stderr, tr("tvdir: note: {1} is not UTF-8; it is read as GBK\n", {a.page}));
    // The entries refer to text.text, which outlives them within this function.
    const auto entries = tv::tvdir::read_playlist(text.text);
    if (entries.empty()) {
        write(stderr, tr("tvdir: {1} names no stream\n", {a.page}));
        return kCannotRun;
    }
    std::optional<tv::tvdir::PageBytes> onto;
    if (!a.onto.empty()) {
        // The --onto page is read only after the list has proved usable, so a bad list fails
        // without touching it.
        onto = tv::tvdir::read_whole(a.onto);
        if (!onto->readable) {
            write(stderr, tr("tvdir: cannot read {1}\n", {onto->error}));
            return kCannotRun;
        }
    }
    const auto import =
        tv::tvdir::import_streams(entries, onto ? std::optional<std::string_view>(onto->bytes) : std::nullopt);
    // import_streams yields nothing when the --onto page has no marked section with entries.
    if (!import) {
        write(stderr, tr("tvdir: {1} has no marked section with entries; tvdir check explains why\n", {a.onto}));
        return kCannotRun;
    }
    // If any entry is tangled, nothing is written at all, not even the keys that could be filled.
    if (!import->tangled.empty()) {
        std::string why;
        for (const auto &tangle : import->tangled)
            why += tr("tvdir: {1} {2}\n", {a.onto, tangle});
        write(stderr, why + tr("tvdir: nothing written: editing these entries would change other keys' values\n"));
        return kCannotRun;
    }
    const std::string size = std::to_string(import->page.size());
    const std::string cap = std::to_string(kBodyCap);
    // The page is checked against the portal's read cap before it is written. If ////结束 lies past
    // the cap, writing is refused with exit 1. A page whose tail alone lies past the cap is
    // written with a note.
    switch (tv::tvdir::cap_effect(import->page, kBodyCap)) {
    case tv::tvdir::CapEffect::NothingRead:
        write(stderr, tr("tvdir: nothing written: the page would be {1} bytes and its ////结束 would stand past the "
                         "first {2} bytes (8 MiB), all the portal reads, so the portal would read no entry; shorten "
                         "what stands before ////结束\n",
                         {size, cap}));
        return kProblemsListed;
    case tv::tvdir::CapEffect::TailPastCap:
        write(stderr, tr("tvdir: note: the page is {1} bytes, longer than the {2} bytes (8 MiB) the portal reads; "
                         "the marked section lies within them, the rest is kept but not read\n",
                         {size, cap}));
        break;
    case tv::tvdir::CapEffect::None:
        break;
    }
    // The report follows only a successful write, so the counts never describe a page that was not
    // written.
    if (!write_page(a, import->page))
        return kCannotRun;
    write(stderr, import_report(a, *import, onto.has_value()));
    // A page written with no key filled still exits 1.
    return import->filled.empty() ? kProblemsListed : kClean;
}

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
    // The same bytes as on Linux: UTF-8 text with bare line ends, shown as UTF-8 by a console.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
    // Help is the only one-argument form. It prints to standard output and exits 0, while a usage
    // error prints the same text to standard error and exits 2.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        write(stdout, tr(kUsage));
        return kClean;
    }
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        write(stderr, tr(kUsage));
        return kCannotRun;
    }
    const Arguments &a = *arguments;
    // Import reads a stream list rather than a page, so it branches off before read_page.
    if (a.command == "import")
        return run_import(a);

    const tv::tvdir::PageBytes page = tv::tvdir::read_page(a.page);
    if (!page.readable) {
        write(stderr, tr("tvdir: cannot read {1}\n", {page.error}));
        return kCannotRun;
    }

    // Show and probe note a page cut at the cap here. Check gets past_cap in its options and
    // reports it among its findings.
    if (page.past_cap.cut && a.command != "check")
        write(stderr, tr("tvdir: {1}: {2}\n", {a.page, tv::tvdir::cap_note(page.past_cap, kBodyCap)}));

    if (a.command == "show") {
        // A non-200 answer is only noted, and its body is still dumped, with exit 0.
        if (page.http_status != 0 && page.http_status != 200)
            write(stderr, tr("tvdir: {1} answered HTTP {2}\n", {a.page, std::to_string(page.http_status)}));
        write(stdout, tv::tvdir::dump_page(page.bytes));
        return kClean;
    }
    if (a.command == "probe")
        return run_probe(a, page);

    // Only findings that has_errors counts as errors give exit 1. Other findings are listed but
    // still exit 0.
    const auto findings = tv::tvdir::check_page(page.bytes, {a.verbose, a.partial, page.http_status, page.past_cap});
    std::string out;
    for (const auto &finding : findings)
        out += tv::tvdir::line_of(finding) + "\n";
    write(stdout, out);
    return tv::tvdir::has_errors(findings) ? kProblemsListed : kClean;
}
