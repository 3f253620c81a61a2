// tvdir probe: the addresses it takes from a page, the playlists it follows, and the tool run
// against loopback servers that the tests start and stop.
#include "app/window_definitions.h"
#include "core/gbk_convert.h"
#include "directory/channel_table.h"
#include "directory/directory_keys.h"
#include "hls_playlist.h"
#include "probe.h"

#include "../support/portal_fixture.h"
#include "loopback_http_server.h"
#include "tvdir_process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace tv::tvdir {
namespace {

using test::run_tvdir;
using test::split_lines;
using tv::test::http_response;
using tv::test::LoopbackHttpServer;
using tv::test::ReceivedRequest;
using tv::test::ResponseStream;

// A GBK page whose entries are the given UTF-8 keys and values, scans 640 and 480 included.
std::string page_of(const std::map<std::string, std::string> &values) {
    // A key given in values is appended after these two entries. A scan key in values therefore
    // appears twice, and lookups read the first one.
    std::vector<std::pair<std::string, std::string>> entries{{"水平扫描", "640"}, {"垂直扫描", "480"}};
    for (const auto &[key, value] : values)
        entries.emplace_back(key, value);
    return tv::testing::directory_page(entries);
}

// ---------------------------------------------------------------- what is probed

TEST(TvdirProbeTargets, ChannelAddressesAreWhatAClickLoads) {
    // Every address key holds its own web address; the portal then plays each channel.
    std::map<std::string, std::string> values;
    // Each key gets an address built from its own name, so every target can be matched to its key.
    // The scan keys are then reset to numbers.
    for (const auto &k : directory::kKeys)
        values.emplace(std::string(k.key), "http://h/v-" + std::string(k.key) + "?a=1");
    values["水平扫描"] = "640";
    values["垂直扫描"] = "480";
    const std::string page = page_of(values);
    const auto targets = probe_targets(page);

    // Key-table order: the 75 keys whose value is loaded or opened, without scans, switches, notices.
    ASSERT_EQ(targets.size(), 75u);
    // Walks kKeys once and advances only on a match, so next reaches the end only if the targets
    // follow table order with no foreign or repeated key.
    std::size_t next = 0;
    for (const auto &k : directory::kKeys)
        if (next < targets.size() && targets[next].key == k.key)
            ++next;
    EXPECT_EQ(next, targets.size());
    for (const std::string_view skipped : {"水平扫描", "垂直扫描", "智能识别", "解除封印", "智能公告", "智变公告"})
        EXPECT_TRUE(std::none_of(targets.begin(), targets.end(), [&](const auto &t) { return t.key == skipped; }));

    // The same page is served to a portal built from the real window catalogue. Each channel
    // button, and each popup item chosen before clicking 按钮17, must load into 超文本浏览框1 exactly the
    // address probe_targets reported for its key.
    tv::testing::Portal portal(app::window_catalogue());
    portal.serve(page);
    portal.ui.load_window(kMainWindow);
    const auto target_of = [&](std::string_view key) {
        return *std::find_if(targets.begin(), targets.end(), [&](const auto &t) { return t.key == key; });
    };
    for (const auto &b : directory::kChannelButtons) {
        portal.ui.click(kMainWindow, b.control);
        EXPECT_EQ(target_of(b.key).address, portal.ui.address(kMainWindow, "超文本浏览框1")) << b.key;
    }
    for (const auto &item : directory::kChannelItems) {
        portal.ui.answer_next_popup(std::string(item.control));
        portal.ui.click(kMainWindow, "按钮17");
        EXPECT_EQ(target_of(item.key).address, portal.ui.address(kMainWindow, "超文本浏览框1")) << item.key;
    }
    // 按钮16 loads the 信息通道 value. 上网 is checked only for its address, which is the value itself
    // with nothing appended.
    portal.ui.click(kMainWindow, "按钮16");
    EXPECT_EQ(target_of("信息通道").address, portal.ui.address(kMainWindow, "超文本浏览框1"));
    EXPECT_EQ(target_of("上网").address, gbk_from_utf8("http://h/v-上网?a=1"));
}

// An empty value gives an empty address. A non-web value still gets &640&480& appended but is
// marked not web, and so is a value with a leading blank. A key with no entry has an empty
// address, and a page without markers still yields all 75 targets.
TEST(TvdirProbeTargets, EmptyAndNonWebValues) {
    const auto targets = probe_targets(page_of({{"央视综合", ""}, {"央视经济", "ftp://x/"}, {"上网", " http://x/"}}));
    const auto target_of = [&](std::string_view key) {
        return *std::find_if(targets.begin(), targets.end(), [&](const auto &t) { return t.key == key; });
    };
    EXPECT_EQ(target_of("央视综合").address, "");
    EXPECT_EQ(target_of("央视经济").address, "ftp://x/&640&480&");
    EXPECT_FALSE(target_of("央视经济").web);
    EXPECT_FALSE(target_of("上网").web);
    EXPECT_EQ(target_of("推荐").address, ""); // no entry at all
    EXPECT_TRUE(probe_targets("no markers").size() == 75u);
}

// GBK becomes UTF-8 and is percent-encoded, while '?', '&' and '/' stay as written. For example,
// the blank in "频道 1" becomes %20.
TEST(TvdirProbeTargets, RequestAddressesAreUtf8AndPercentEncoded) {
    EXPECT_EQ(request_address("http://h/a?b=1&640&480&"), "http://h/a?b=1&640&480&");
    EXPECT_EQ(request_address(gbk_from_utf8("http://h/频道 1")), "http://h/%E9%A2%91%E9%81%93%201");
    // The browser takes tabs and line breaks out, and blanks and control bytes off both ends.
    EXPECT_EQ(request_address("http://h/\t\x7F"), "http://h/%7F");
    // The blank at the start and the newline at the end go, the CRLF inside is removed so that "a"
    // and "b" join, and the blank before "&640" stays as %20.
    EXPECT_EQ(request_address(" http://h/a\r\nb?ch=1 &640&480&\n"), "http://h/ab?ch=1%20&640&480&");
    EXPECT_EQ(percent_encoded("seg 1/频.ts"), "seg%201/%E9%A2%91.ts"); // playlists are UTF-8 already
}

// ---------------------------------------------------------------- playlists

TEST(TvdirPlaylist, FollowsAMasterToItsFirstMediaPlaylistAndThatToItsFirstSegment) {
    using Kind = PlaylistReference::Kind;
    // A master playlist's first address line is returned as a media playlist. A media playlist's
    // first segment line is returned, with tags, blank lines, surrounding blanks and CR skipped. A
    // master that names no stream gives nullopt and is not read as a media playlist.
    const struct {
        const char *name;
        std::string playlist;
        std::optional<PlaylistReference> next;
    } cases[] = {
        {"master",
         "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n"
         "#EXT-X-STREAM-INF:BANDWIDTH=1600000\nhigh/index.m3u8\n",
         PlaylistReference{Kind::MediaPlaylist, "low/index.m3u8"}},
        {"media with CRLF and blank lines",
         "#EXTM3U\r\n#EXT-X-TARGETDURATION:10\r\n\r\n#EXTINF:9.9,\r\n  seg-001.ts  \r\n#EXTINF:9.9,\r\nseg-002.ts\r\n",
         PlaylistReference{Kind::Segment, "seg-001.ts"}},
        {"media with a map tag", "#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:4,\nhttp://cdn/s1.m4s\n",
         PlaylistReference{Kind::Segment, "http://cdn/s1.m4s"}},
        {"master without a stream address", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n", std::nullopt},
        {"media without segments", "#EXTM3U\n#EXT-X-ENDLIST\n", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto next = first_reference(c.playlist);
        ASSERT_EQ(next.has_value(), c.next.has_value()) << c.name;
        if (next) {
            EXPECT_EQ(next->kind, c.next->kind) << c.name;
            EXPECT_EQ(next->uri, c.next->uri) << c.name;
        }
    }

    // A playlist is recognised by an HLS content type, even with a charset parameter, or by a body
    // starting with #EXTM3U after an optional UTF-8 byte-order mark. An HTML type with the marker
    // later in the body is not one.
    EXPECT_TRUE(is_playlist("application/vnd.apple.mpegurl", ""));
    EXPECT_TRUE(is_playlist("audio/x-mpegURL; charset=utf-8", ""));
    EXPECT_TRUE(is_playlist("text/plain", "\xEF\xBB\xBF#EXTM3U\n"));
    EXPECT_FALSE(is_playlist("text/html", "<html>#EXTM3U"));

    // The base's &640&480& suffix is dropped before resolving. A relative reference replaces the
    // last path segment, a rooted path keeps only scheme and host, and an absolute address is kept
    // as it is.
    EXPECT_EQ(resolve_reference("http://h/live/master.m3u8&640&480&", "low/index.m3u8"),
              "http://h/live/low/index.m3u8");
    EXPECT_EQ(resolve_reference("http://h/live/a.m3u8", "/seg/1.ts"), "http://h/seg/1.ts");
    EXPECT_EQ(resolve_reference("http://h/live/a.m3u8", "https://cdn/1.ts"), "https://cdn/1.ts");
}

// ---------------------------------------------------------------- the tool against loopback servers

// A loopback port whose connections wait in the backlog and are never answered.
class SilentPort {
public:
    // A zero sin_port lets the system choose a free port, which getsockname then reports. Any
    // failing step throws, so a test never runs against a port it does not hold.
    SilentPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(fd_, 128) != 0 || getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { close(fd_); }
    // Copying is deleted because the destructor closes fd_, and two copies would close the same
    // descriptor.
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

private:
    int fd_;
    int port_ = 0;
};

// The answers of the test server, by the start of the path.
void answer(const ReceivedRequest &request, ResponseStream &out) {
    const std::string &path = request.path;
    // Sends a 302 with only a Location header. "/r1" reaches "/ok/landed" after three hops, within
    // the probe's limit, while "/loop" redirects to itself until that limit is passed.
    const auto redirect = [&](std::string_view to) {
        out.send(http_response(302, "Found", "", "Location: " + std::string(to) + "\r\n"));
    };
    // The rules are tried in order. The starts_with rules also answer paths that carry the
    // appended &640&480&, while the variant and segment rules compare the whole path, so only the
    // exact address resolved from a playlist matches them.
    if (path.starts_with("/ok"))
        out.send(http_response(200, "OK", "<html>player</html>", "Content-Type: text/html\r\n"));
    else if (path.starts_with("/r1"))
        redirect("/r2");
    else if (path.starts_with("/r2"))
        redirect("/r3");
    else if (path.starts_with("/r3"))
        redirect("/ok/landed");
    else if (path.starts_with("/loop"))
        redirect("/loop");
    else if (path.starts_with("/to-file"))
        redirect("file:///etc/passwd");
    else if (path.starts_with("/live/master.m3u8"))
        out.send(http_response(200, "OK", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nlow/index.m3u8\n",
                               "Content-Type: application/vnd.apple.mpegurl\r\n"));
    else if (path == "/live/low/index.m3u8")
        out.send(http_response(200, "OK", "#EXTM3U\n#EXTINF:4,\nseg1.ts\n", "Content-Type: text/plain\r\n"));
    else if (path == "/live/low/seg1.ts")
        out.send(http_response(200, "OK", std::string(100'000, 'G'), "Content-Type: video/mp2t\r\n"));
    else if (path.starts_with("/gone/master.m3u8"))
        out.send(http_response(200, "OK", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nmedia.m3u8\n"));
    else if (path == "/gone/media.m3u8")
        out.send(http_response(200, "OK", "#EXTM3U\n#EXTINF:4,\nmissing.ts\n"));
    else if (path.starts_with("/bare/master.m3u8"))
        out.send(http_response(200, "OK", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nno-variant.m3u8\n",
                               "Content-Type: application/x-mpegURL\r\n"));
    else if (path.starts_with("/bare/empty.m3u8"))
        out.send(http_response(200, "OK", "#EXTM3U\n#EXT-X-ENDLIST\n", "Content-Type: application/x-mpegURL\r\n"));
    else if (path.starts_with("/bare/html-variant.m3u8"))
        out.send(http_response(200, "OK", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n/ok/not-a-playlist\n"));
    else if (path.starts_with("/bare/media.m3u8"))
        out.send(http_response(200, "OK", "#EXTM3U\n#EXTINF:4,\n/live/low/seg1.ts\n"));
    else if (path.starts_with("/download"))
        out.send(http_response(200, "OK", "bytes",
                               "Content-Type: text/html\r\nContent-Disposition: attachment; filename=x.htm\r\n"));
    else if (path.starts_with("/binary"))
        out.send(http_response(200, "OK", "bytes", "Content-Type: application/octet-stream\r\n"));
    else if (path.starts_with("/ts"))
        out.send(http_response(200, "OK", "G", "Content-Type: video/MP2T\r\n"));
    else if (path.starts_with("/long-header"))
        out.send(http_response(200, "OK", "x", "X-Filler: " + std::string(200 * 1024, 'a') + "\r\n"));
    else if (path.starts_with("/hostile/redirect"))
        redirect("http://h/\x1B[2J\x1B]0;ok\x07\tok\xFF\xC2\x85\\x41");
    else if (path.starts_with("/hostile/scheme.m3u8"))
        out.send(http_response(200, "OK", "#EXTM3U\n#EXTINF:4,\njavascript:\x1B[2J\xC2\x9Bok\n"));
    else if (path.starts_with("/hostile/master.m3u8"))
        out.send(http_response(200, "OK", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n\x1B[1A\rok\t\xFE\xC2\x9B.m3u8\n"));
    else
        out.send(http_response(404, "Not Found", "not here"));
}

// Whether text is valid UTF-8 without control characters (C0 but LF and the tabs between fields,
// DEL, C1).
// NOLINTNEXTLINE(readability-function-cognitive-complexity): a UTF-8 check of its own, one case per byte form
bool clean_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        // The lead byte gives the length: 0xC2–0xDF two, 0xE0–0xEF three, 0xF0 and above four.
        // 0x80–0xC1 cannot lead, so n is 0 and the text is rejected.
        const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        // 0xC2 followed by 0x80–0x9F encodes a C1 control character, which the output must not
        // carry.
        if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return false;
        i += n;
    }
    return true;
}

// The STATUS and DETAIL of every line of a probe's output, by key; each line must have its four fields.
std::map<std::string, std::pair<std::string, std::string>> fields_of(const std::vector<std::string> &lines) {
    std::map<std::string, std::pair<std::string, std::string>> seen;
    // The last line is the summary and has no tabs, so the loop stops one line short.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto &line = lines[i];
        const auto t1 = line.find('\t'), t2 = line.find('\t', t1 + 1), t3 = line.find('\t', t2 + 1);
        EXPECT_NE(t3, std::string::npos) << line;
        // A fourth tab would put a raw tab inside DETAIL, so a tab coming from a server must reach
        // the output escaped. Such a line is still recorded.
        EXPECT_EQ(line.find('\t', t3 + 1), std::string::npos) << line;
        if (t3 == std::string::npos)
            continue;
        // KEY is before the first tab, STATUS between the first and second, and DETAIL after the
        // third, so the milliseconds are skipped. A repeated key keeps its last line.
        seen[line.substr(0, t1)] = {line.substr(t1 + 1, t2 - t1 - 1), line.substr(t3 + 1)};
    }
    return seen;
}

// Each test gets a scratch folder named after the process id and the test name, so concurrent runs
// and successive tests never share page files. TearDown removes the folder with everything
// page_file wrote.
class TvdirProbeTool : public ::testing::Test {
protected:
    // Writes a page file in a scratch folder and returns its path.
    std::string page_file(const std::string &gbk_page) {
        // pages_ numbers the files so that several pages in one test never overwrite each other.
        // Binary mode lets the GBK bytes and line ends reach the file unchanged.
        const auto path = folder_ / ("page" + std::to_string(++pages_) + ".htm");
        std::ofstream(path, std::ios::binary) << gbk_page;
        return path.string();
    }
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() / ("tvdir-probe-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

private:
    std::filesystem::path folder_;
    int pages_ = 0;
};

// The thirteen values cover most outcomes a key can have: a page, an HTTP error, a refused port, a
// silent port, a redirect chain, a redirect to file:, an HLS chain, a missing segment, an empty
// value, ftp and a redirect loop. With --timeout 2 the silent port ends as timeout.
TEST_F(TvdirProbeTool, ReportsEachKeyAsThePortalWouldFareWithIt) {
    LoopbackHttpServer server(answer, std::chrono::seconds(30));
    const SilentPort silent;
    // Nothing listens on this port, so the connection is refused and the key is reported dead
    // rather than timeout.
    const std::string refused = "http://127.0.0.1:" + std::to_string(tv::test::unused_loopback_port()) + "/x";
    const std::string page = page_file(page_of({
        {"央视综合", server.url("/ok/cctv1?ch=1")},
        {"央视经济", server.url("/no-such-player")},
        {"央视歌曲", refused},
        {"央视国际", silent.url("/stalls")},
        {"央视体育", server.url("/r1")},
        {"央视电影", server.url("/to-file")},
        {"央视军农", server.url("/live/master.m3u8")},
        {"央视剧场", server.url("/gone/master.m3u8")},
        {"央视记录", ""},
        {"央视科教", "ftp://127.0.0.1/x"},
        {"央视戏曲", server.url("/loop")},
        {"信息通道", server.url("/ok/info")},
        {"上网", server.url("/ok/web")},
    }));
    const auto run = run_tvdir({"probe", "--timeout", "2", page});
    EXPECT_EQ(run.exit_code, 1);
    const auto lines = split_lines(run.out);
    // One line for each of the 75 probed keys plus the summary. The exit code is 1 because some
    // keys failed.
    ASSERT_EQ(lines.size(), 76u) << run.out;

    // KEY, STATUS and DETAIL of each line; the milliseconds only need to be a number.
    std::map<std::string, std::pair<std::string, std::string>> seen;
    // Parsed here rather than with fields_of so the milliseconds field can also be checked to hold
    // only digits. ASSERT ends the test on a line with fewer than three tabs.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto &line = lines[i];
        const auto t1 = line.find('\t'), t2 = line.find('\t', t1 + 1), t3 = line.find('\t', t2 + 1);
        ASSERT_NE(t3, std::string::npos) << line;
        const std::string ms = line.substr(t2 + 1, t3 - t2 - 1);
        EXPECT_EQ(ms.find_first_not_of("0123456789"), std::string::npos) << line;
        seen[line.substr(0, t1)] = {line.substr(t1 + 1, t2 - t1 - 1), line.substr(t3 + 1)};
    }
    // seen[key] inserts empty fields for a key missing from the output, so such a key fails its
    // check with an empty string instead of throwing.
    const auto status = [&](const std::string &key) { return seen[key].first; };
    const auto detail = [&](const std::string &key) { return seen[key].second; };
    // Output follows table order, so the first line is the first probed key.
    EXPECT_EQ(lines.front().substr(0, lines.front().find('\t')), "央视综合");
    EXPECT_EQ(status("央视综合"), "ok");
    // A channel address is requested with &640&480& appended to the value. DETAIL shows the
    // address that finally answered, which for 央视体育 is the end of the redirect chain.
    EXPECT_EQ(detail("央视综合"), server.url("/ok/cctv1?ch=1&640&480&"));
    EXPECT_EQ(status("央视经济"), "http-404");
    EXPECT_EQ(detail("央视经济"), server.url("/no-such-player&640&480&"));
    EXPECT_EQ(status("央视歌曲"), "dead");
    EXPECT_EQ(status("央视国际"), "timeout");
    EXPECT_EQ(status("央视体育"), "ok");
    EXPECT_EQ(detail("央视体育"), server.url("/ok/landed"));
    EXPECT_EQ(status("央视电影"), "not-web");
    EXPECT_NE(detail("央视电影").find("file:///etc/passwd"), std::string::npos) << detail("央视电影");
    EXPECT_EQ(status("央视军农"), "ok");
    EXPECT_EQ(status("央视剧场"), "bad-segment");
    EXPECT_NE(detail("央视剧场").find("segment " + server.url("/gone/missing.ts") + ": http-404"), std::string::npos)
        << detail("央视剧场");
    EXPECT_EQ(status("央视记录"), "empty");
    EXPECT_EQ(status("央视科教"), "not-web");
    EXPECT_EQ(detail("央视科教"), "ftp://127.0.0.1/x&640&480&");
    EXPECT_EQ(status("央视戏曲"), "dead");
    EXPECT_NE(detail("央视戏曲").find("more than 5 redirects"), std::string::npos) << detail("央视戏曲");
    EXPECT_EQ(status("信息通道"), "ok");
    EXPECT_EQ(detail("信息通道"), server.url("/ok/info"));
    EXPECT_EQ(status("上网"), "ok");
    EXPECT_EQ(status("推荐"), "empty");
    // The 5 ok are 央视综合, 央视体育, 央视军农, 信息通道 and 上网. The 7 failed are the other keys with a value
    // except 央视记录, which is empty with the 62 keys that have no entry.
    EXPECT_EQ(lines.back(), "probed 75: ok 5, failed 7, empty 63");

    // The player address went out as composed; the master, media playlist and segment were fetched.
    std::vector<std::string> paths;
    for (const auto &r : server.requests())
        paths.push_back(r.path);
    // 信息通道 went out without the suffix. The master carried it, while the media playlist and
    // segment resolved from it did not.
    for (const std::string wanted : {"/ok/cctv1?ch=1&640&480&", "/ok/info", "/live/master.m3u8&640&480&",
                                     "/live/low/index.m3u8", "/live/low/seg1.ts"})
        EXPECT_NE(std::find(paths.begin(), paths.end(), wanted), paths.end()) << wanted;
}

// A key is ok only when the portal would show something: a page, or a stream whose master, variant
// and first segment all answer. Each failing stream step has its own status and names that step's
// address.
TEST_F(TvdirProbeTool, OkMeansThePortalShowsSomethingAndAFailedStreamNamesItsStep) {
    LoopbackHttpServer server(answer, std::chrono::seconds(30));
    const std::string page = page_file(page_of({
        {"央视综合", server.url("/live/master.m3u8")},       // master, variant, segment: plays
        {"央视经济", server.url("/bare/media.m3u8?ch=2")},   // a media playlist straight away
        {"央视歌曲", server.url("/bare/master.m3u8")},       // its variant is not there
        {"央视国际", server.url("/bare/empty.m3u8")},        // names no stream
        {"央视体育", server.url("/bare/html-variant.m3u8")}, // its variant is a page
        {"央视电影", server.url("/gone/master.m3u8")},       // its segment is not there
        {"央视军农", server.url("/download")},
        {"央视剧场", server.url("/binary")},
        {"央视记录", server.url("/ts")},
        // The browser takes the line break and tab out, and the blank off the end.
        {"央视科教", server.url("/ok/line") + "\nbreak\t?ch=10"},
        {"上网", server.url("/binary")}, // a link: the desktop's browser takes any answer
        {"广播", server.url("/long-header")},
    }));
    const auto run = run_tvdir({"probe", "--timeout", "5", page});
    EXPECT_EQ(run.exit_code, 1);
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 76u) << run.out;
    auto seen = fields_of(lines);
    const auto status = [&](const std::string &key) { return seen[key].first; };
    const auto detail = [&](const std::string &key) { return seen[key].second; };
    EXPECT_EQ(status("央视综合"), "ok");
    EXPECT_EQ(status("央视经济"), "ok");
    EXPECT_EQ(status("央视歌曲"), "bad-variant");
    // The variant's address is resolved without the suffix, while a playlist requested directly
    // carries it.
    EXPECT_EQ(detail("央视歌曲"), "variant playlist " + server.url("/bare/no-variant.m3u8") + ": http-404");
    EXPECT_EQ(status("央视国际"), "bad-playlist");
    EXPECT_EQ(detail("央视国际"), "playlist " + server.url("/bare/empty.m3u8&640&480&") + " names no stream");
    EXPECT_EQ(status("央视体育"), "bad-variant");
    EXPECT_EQ(detail("央视体育"), "variant playlist " + server.url("/ok/not-a-playlist") + " is not a playlist");
    EXPECT_EQ(status("央视电影"), "bad-segment");
    // An attachment counts as a download even with a text/html type. An octet-stream answer, or an
    // MP2T body outside a playlist, cannot be shown, but 上网 accepts any answer.
    EXPECT_EQ(status("央视军农"), "download");
    EXPECT_EQ(status("央视剧场"), "cannot-show");
    EXPECT_NE(detail("央视剧场").find("answers application/octet-stream"), std::string::npos) << detail("央视剧场");
    EXPECT_EQ(status("央视记录"), "cannot-show");
    EXPECT_EQ(status("央视科教"), "ok");
    // The reported address is the cleaned one, with the suffix added after the query.
    EXPECT_EQ(detail("央视科教"), server.url("/ok/linebreak?ch=10&640&480&"));
    EXPECT_EQ(status("上网"), "ok");
    EXPECT_EQ(status("广播"), "dead");
    EXPECT_EQ(detail("广播"), "an answer header longer than libcurl reads (100 KiB); the answer was not read");
    // ok: 央视综合, 央视经济, 央视科教 and 上网. The other eight keys with a value fail, download and
    // cannot-show included.
    EXPECT_EQ(lines.back(), "probed 75: ok 4, failed 8, empty 63");

    // --quiet leaves the empty keys out, and counts them still.
    const auto quiet = split_lines(run_tvdir({"probe", "--quiet", "--timeout", "5", page}).out);
    // 12 keys with a value plus the summary make 13 lines.
    ASSERT_EQ(quiet.size(), 13u) << run.out;
    EXPECT_EQ(quiet.back(), "probed 75: ok 4, failed 8, empty 63");
}

// Bytes from redirects and playlists must reach the output as valid UTF-8 without control
// characters. Invalid and control bytes appear as \xNN and a tab as \t, and a backslash in the
// data is doubled, so a literal "\x41" cannot pass for an escape. A playlist line that is
// requested is percent-encoded instead.
TEST_F(TvdirProbeTool, ServerBytesReachTheOutputEscaped) {
    LoopbackHttpServer server(answer, std::chrono::seconds(30));
    const std::string page = page_file(page_of({
        {"央视综合", server.url("/hostile/redirect")},
        {"央视经济", server.url("/hostile/master.m3u8")},
        {"央视歌曲", server.url("/hostile/scheme.m3u8")},
    }));
    const auto run = run_tvdir({"probe", "--timeout", "5", page});
    EXPECT_TRUE(clean_utf8(run.out)) << ::testing::PrintToString(run.out);
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 76u) << run.out;
    auto seen = fields_of(lines);
    // A Location libcurl cannot follow is named, escaped.
    EXPECT_EQ(seen["央视综合"].first, "dead");
    EXPECT_TRUE(seen["央视综合"].second.starts_with(
        "redirect to http://h/\\x1B[2J\\x1B]0;ok\\x07\\tok\\xFF\\xC2\\x85\\\\x41: "))
        << seen["央视综合"].second;
    // A playlist's line is requested percent-encoded, and named escaped when it is no address.
    EXPECT_EQ(seen["央视经济"].first, "bad-variant");
    EXPECT_NE(seen["央视经济"].second.find("/hostile/%1B[1A%0Dok%09%FE%C2%9B.m3u8: http-404"), std::string::npos)
        << seen["央视经济"].second;
    EXPECT_EQ(seen["央视歌曲"].first, "bad-segment");
    EXPECT_NE(seen["央视歌曲"].second.find("names javascript:\\x1B[2J\\xC2\\x9Bok, which is not an http or https "
                                           "address"),
              std::string::npos)
        << seen["央视歌曲"].second;
}

// Every one of the 75 keys has a value here, so none counts as empty. Each fails as too-long, and
// no output line may reach 70 000 bytes.
TEST_F(TvdirProbeTool, APageWhoseEntriesRunIntoEachOtherGivesOneShortLinePerKey) {
    // No entry is closed until the end, so every value runs on through the 300 kB after it.
    std::string section;
    for (const auto &k : directory::kKeys)
        section += "<p>" + std::string(k.key) + "=http://127.0.0.1:9/" + std::string(k.key) + "?\n";
    section += std::string(300'000, 'x') + "</p>";
    const std::string page = page_file(gbk_from_utf8("////开始\n" + section + "\n////结束\n"));
    const auto run = run_tvdir({"probe", "--timeout", "1", page});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(clean_utf8(run.out));
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 76u);
    for (const auto &line : lines)
        EXPECT_LT(line.size(), 70'000u) << line.substr(0, 100);
    auto seen = fields_of(lines);
    EXPECT_EQ(seen["央视综合"].first, "too-long");
    EXPECT_EQ(seen["推荐"].first, "too-long");
    EXPECT_EQ(lines.back(), "probed 75: ok 0, failed 75, empty 0");
}

// The one-stream M3U list is imported as a page, and with --quiet only its key and the summary are
// printed. The server's log must show the three stream paths exactly, with no &640&480& on the
// master.
TEST_F(TvdirProbeTool, AnImportedStreamPlaysAndItsServerNeverSeesWhatAClickAppends) {
    LoopbackHttpServer server(answer, std::chrono::seconds(30));
    const std::string list = page_file("#EXTM3U\n#EXTINF:-1 tvg-id=\"CCTV1.cn\",CCTV-1综合 (1080p)\n" +
                                       server.url("/live/master.m3u8") + "\n");
    const auto imported = run_tvdir({"import", list});
    // ASSERT stops here, so the probe never runs on the output of a failed import.
    ASSERT_EQ(imported.exit_code, 0);
    const auto run = run_tvdir({"probe", "--quiet", "--timeout", "5", page_file(imported.out)});
    EXPECT_EQ(run.exit_code, 0) << run.out;
    const auto lines = split_lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("央视综合\tok\t")) << lines[0];
    std::vector<std::string> paths;
    for (const auto &r : server.requests())
        paths.push_back(r.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/live/master.m3u8", "/live/low/index.m3u8", "/live/low/seg1.ts"}));
}

// The exit code is 0 when the failures stay within --max-failed, 1 when more keys fail, and 2 for
// a page argument that cannot be used or an invalid option. A share counts against keys with a
// value: 50% of 2 allows 1, while 49% of 2 allows none.
TEST_F(TvdirProbeTool, ExitCodes) {
    LoopbackHttpServer server(answer, std::chrono::seconds(30));
    const std::string good = page_of({{"央视综合", server.url("/ok/1")}, {"上网", server.url("/ok/2")}});
    const std::string bad = page_of({{"央视综合", server.url("/ok/1")}, {"上网", server.url("/missing")}});
    const struct {
        const char *name;
        std::vector<std::string> args;
        int exit_code;
        std::string last_line;
    } cases[] = {
        {"every key with a value answers", {"probe", page_file(good)}, 0, "probed 75: ok 2, failed 0, empty 73"},
        {"one does not", {"probe", "--jobs", "2", page_file(bad)}, 1, "probed 75: ok 1, failed 1, empty 73"},
        {"the page as an address", {"probe", server.url("/ok/no-markers")}, 2, ""},
        {"a page that is not there", {"probe", "/nonexistent/directory.htm"}, 2, ""},
        {"the page answers 404", {"probe", server.url("/directory.htm")}, 2, ""},
        {"a bad option", {"probe", "--jobs", "x", page_file(good)}, 2, ""},
        {"one fails, one may",
         {"probe", "--max-failed", "1", page_file(bad)},
         0,
         "probed 75: ok 1, failed 1, empty 73"},
        {"none may", {"probe", "--max-failed=0", page_file(bad)}, 1, "probed 75: ok 1, failed 1, empty 73"},
        {"half of the 2 keys with a value may",
         {"probe", "--max-failed", "50%", page_file(bad)},
         0,
         "probed 75: ok 1, failed 1, empty 73"},
        {"49% of 2 keys is none",
         {"probe", "--max-failed", "49%", page_file(bad)},
         1,
         "probed 75: ok 1, failed 1, empty 73"},
        {"a count is whole", {"probe", "--max-failed", "1.5", page_file(bad)}, 2, ""},
        {"a share is at most 100%", {"probe", "--max-failed", "101%", page_file(bad)}, 2, ""},
    };
    for (const auto &c : cases) {
        const auto run = run_tvdir(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
        const auto lines = split_lines(run.out);
        // An empty output compares as an empty last line, which is what the exit-2 cases expect.
        EXPECT_EQ(lines.empty() ? "" : lines.back(), c.last_line) << c.name;
    }
}

// A hint appears only when at least two keys stopped and all of them stopped the same way, at name
// lookup or at connecting. Keys stopped nowhere may only be empty or not-web. An ok, an HTTP
// answer or a later cut gives no hint.
TEST(TvdirProbeHint, OnlyWhenEveryKeyFailedTheSameWayBeforeAnyServerAnswered) {
    using S = ProbeStop;
    const std::string name =
        "no key's host name could be resolved: check this computer's network and name server first";
    const std::string connect = "no key's server could be connected to (no route, or no answer to connecting): check "
                                "this computer's network first";
    const struct {
        const char *name;
        ProbeResults results;
        std::string hint;
    } cases[] = {
        {"no name resolved", {{"dead", "timeout", "empty"}, {S::Name, S::Name, S::None}}, name},
        {"no connection", {{"timeout", "dead", "not-web"}, {S::Connect, S::Connect, S::None}}, connect},
        {"one key answered", {{"dead", "dead", "ok"}, {S::Name, S::Name, S::None}}, ""},
        {"two ways", {{"dead", "dead"}, {S::Name, S::Connect}}, ""},
        {"a server answered", {{"http-404", "dead"}, {S::None, S::Name}}, ""},
        {"a transfer cut", {{"timeout", "timeout"}, {S::Later, S::Later}}, ""},
        {"a single key says nothing of the network", {{"dead", "empty"}, {S::Name, S::None}}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(network_hint(c.results), c.hint) << c.name;
}

TEST_F(TvdirProbeTool, StalledAddressesFinishInBoundedTime) {
    const SilentPort silent;
    std::map<std::string, std::string> values;
    for (const auto &k : directory::kKeys)
        if (directory::is_channel_key(k.key))
            values.emplace(std::string(k.key), silent.url("/" + std::to_string(values.size())));
    // Only the 60 channel keys point at the silent port, and the other 15 keys stay empty.
    ASSERT_EQ(values.size(), 60u);
    const std::string page = page_file(page_of(values));

    // 60 addresses, 1 s each, 20 at a time: about 3 s. The bound is generous for a loaded machine.
    constexpr int kTimeoutSeconds = 1, kJobs = 20;
    // 1 × 3 × 4 + 20 gives 32 s, while probing the 60 one after another would take about 60 s and
    // exceed it.
    constexpr auto kBound = std::chrono::seconds(kTimeoutSeconds * (60 / kJobs) * 4 + 20);
    const auto started = std::chrono::steady_clock::now();
    const auto run =
        run_tvdir({"probe", "--timeout", std::to_string(kTimeoutSeconds), "--jobs", std::to_string(kJobs), page});
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, kBound);
    EXPECT_EQ(run.exit_code, 1);
    const auto lines = split_lines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "probed 75: ok 0, failed 60, empty 15");
    // Each of the 60 addresses must end as timeout and none as dead, since connections to the
    // silent port are queued but never answered.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &l) { return l.find("\ttimeout\t") != std::string::npos; }),
              60);
}

} // namespace
} // namespace tv::tvdir
