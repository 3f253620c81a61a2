/*
 * Follows an HLS answer one step. is_playlist decides from the content type or the leading text
 * whether a body is a playlist. first_reference picks the first stream or segment address line.
 * resolve_reference turns that line, which may be relative, into a full address with libcurl's URL
 * parser, ready for the next fetch.
 */
#include "hls_playlist.h"
#include "text_fold.h"

#include "platform/linux/curl_handles.h"

#include <algorithm>
#include <cctype>

namespace tv::tvdir {

using namespace platform::linux_desktop;

bool is_playlist(std::string_view content_type, std::string_view body) {
    // This catches both application/vnd.apple.mpegurl and audio/x-mpegurl, in any case.
    if (lower(content_type).find("mpegurl") != std::string::npos)
        return true;
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    return trimmed(body.substr(0, 64)).starts_with("#EXTM3U");
}

std::optional<PlaylistReference> first_reference(std::string_view playlist) {
    // Whether the playlist is a master one is decided over the whole text first, before any
    // address line is looked at.
    const bool master = playlist.find("#EXT-X-STREAM-INF") != std::string_view::npos;
    bool after_stream_tag = false;
    while (!playlist.empty()) {
        const auto end = playlist.find('\n');
        const std::string_view line = trimmed(playlist.substr(0, end));
        playlist.remove_prefix(end == std::string_view::npos ? playlist.size() : end + 1);
        if (line.empty())
            continue;
        if (line.starts_with("#")) {
            // The flag stays set once seen. In a master playlist, address lines before the first
            // stream tag are passed over.
            after_stream_tag = after_stream_tag || line.starts_with("#EXT-X-STREAM-INF");
            continue;
        }
        // In a master playlist the address of a stream is the line after its #EXT-X-STREAM-INF.
        if (!master)
            return PlaylistReference{PlaylistReference::Kind::Segment, std::string(line)};
        if (after_stream_tag)
            return PlaylistReference{PlaylistReference::Kind::MediaPlaylist, std::string(line)};
    }
    return std::nullopt;
}

std::string resolve_reference(const std::string &base, const std::string &reference) {
    if (!curl_ready())
        return {};
    UrlHandle url(curl_url());
    // The reference is set after the base, so libcurl resolves a relative reference against the
    // base. An absolute reference replaces the base.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK)
        return {};
    char *full = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &full, 0) != CURLUE_OK || full == nullptr)
        return {};
    std::string out(full);
    // The string belongs to libcurl and must be released with curl_free once copied.
    curl_free(full);
    return out;
}

} // namespace tv::tvdir
