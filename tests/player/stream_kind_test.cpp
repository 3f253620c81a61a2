// Which main documents the built-in player takes, and which upstream addresses and redirects
// its fetches may follow.
#include "player/stream_kind.h"
#include "player/upstream_address.h"

#include <gtest/gtest.h>

namespace {

using tv::player::bare_stream_kind;
using tv::player::is_playlist_answer;
using tv::player::is_upstream_address;
using tv::player::redirect_allowed;
using tv::player::StreamKind;

TEST(StreamKind, MainDocumentsTheBuiltInPlayerTakes) {
    struct Case {
        const char *content_type;
        const char *address;
        StreamKind kind;
    };
    const Case cases[] = {
        // An HLS type decides whatever the address.
        {"application/vnd.apple.mpegurl", "http://h/live/index.m3u8", StreamKind::Hls},
        {"application/x-mpegURL", "http://h/live/stream", StreamKind::Hls},
        {"audio/mpegurl; charset=utf-8", "http://h/a", StreamKind::Hls},
        {" AUDIO/X-MPEGURL ", "http://h/a", StreamKind::Hls},
        // A generic type: the path's ending decides, not the query or the fragment.
        {"text/plain", "http://h/live/index.m3u8", StreamKind::Hls},
        {"application/octet-stream", "https://h/live/INDEX.M3U8?token=1", StreamKind::Hls},
        {"", "http://h/live/index.m3u8#&640&480&", StreamKind::Hls},
        {"text/plain", "http://h/page?file=index.m3u8", StreamKind::None},
        {"text/plain", "http://h/index.m3u8.txt", StreamKind::None},
        {"text/plain", "http://h.m3u8", StreamKind::None},
        // A page stays a page, even on an .m3u8 path.
        {"text/html", "http://h/live/index.m3u8", StreamKind::None},
        {"video/mp4", "http://h/clip.mp4", StreamKind::None},
        // FLV and MPEG-TS, by type or by a generic type's path.
        {"video/x-flv", "http://h/live/1", StreamKind::Flv},
        {"application/octet-stream", "http://h/live/1.flv", StreamKind::Flv},
        {"video/MP2T", "http://h/live/1", StreamKind::MpegTs},
        {"application/octet-stream", "http://h/live/1.ts?x=1", StreamKind::MpegTs},
        {"text/html", "http://h/live/1.flv", StreamKind::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bare_stream_kind(c.content_type, c.address), c.kind) << c.content_type << " " << c.address;
}

TEST(StreamKind, OnlyWebAddressesAreFetchedUpstream) {
    struct Case {
        const char *address;
        bool fetched;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8173/live/seg1.ts", true},
        {"HTTPS://cdn.example.org/a.m3u8", true},
        {"http://", false},
        {"http:///path", false},
        {"file:///etc/passwd", false},
        {"tvportal-player://player/fetch?u=x", false},
        {"ftp://h/a.ts", false},
        {"data:video/mp2t,xx", false},
        {"blob:http://h/1", false},
        {"", false},
        // The port decides where the fetch connects: a number from 1 to 65535, or the default.
        {"http://h:8080/a.ts", true},
        {"http://[::1]:8080/a.ts", true},
        {"http://h:/a.ts", true},
        {"http://h:0/a.ts", false},
        {"http://h:65536/a.ts", false},
        {"http://h:80x/a.ts", false},
        {"http://[::1/a.ts", false},
        {"http://user:pw@/a.ts", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(is_upstream_address(c.address), c.fetched) << c.address;
}

TEST(StreamKind, RedirectsNeverLeaveHttpsForHttp) {
    struct Case {
        const char *from;
        const char *to;
        bool followed;
    };
    const Case cases[] = {
        {"http://a/x.m3u8", "http://b/x.m3u8", true},
        {"http://a/x.m3u8", "https://b/x.m3u8", true},
        {"https://a/x.m3u8", "https://b/x.m3u8", true},
        {"https://a/x.m3u8", "http://b/x.m3u8", false},
        {"HTTPS://a/x.m3u8", "Http://b/x.m3u8", false},
        {"http://a/x.m3u8", "file:///etc/passwd", false},
        {"http://a/x.m3u8", "tvportal-player://player/index.html", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(redirect_allowed(c.from, c.to), c.followed) << c.from << " -> " << c.to;
}

TEST(StreamKind, PlaylistsAreReadWholeEverythingElseStreams) {
    struct Case {
        const char *content_type;
        const char *address;
        bool playlist;
    };
    const Case cases[] = {
        {"application/vnd.apple.mpegurl", "http://h/a", true},
        {"audio/x-mpegurl", "http://h/a.ts", true},
        {"text/plain", "http://h/low/index.m3u8", true},
        {"application/octet-stream", "http://h/low/index.m3u8?x", true},
        {"video/mp2t", "http://h/seg1.ts", false},
        {"application/octet-stream", "http://h/seg1.ts", false},
        {"video/mp2t", "http://h/odd.m3u8", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(is_playlist_answer(c.content_type, c.address), c.playlist) << c.content_type << " " << c.address;
}

} // namespace
