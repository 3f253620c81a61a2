/*
 * Recognises streams and playlists from an upstream answer's content type and address. The content
 * type is reduced to a bare type: parameters cut, spaces trimmed, letters lowered. The bare type
 * is looked up in the stream-type table. A generic type falls back to the ending of the lowercased
 * address path. is_playlist_answer uses the same normalisation with a looser match on "mpegurl". A
 * small table converts kinds to player-address words and back.
 */
#include "player/stream_kind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace tv::player {
namespace {

struct TypeKind {
    std::string_view type;
    StreamKind kind;
};

// Content types that name a stream whatever the address.
constexpr std::array<TypeKind, 8> kStreamTypes = {{
    {"application/vnd.apple.mpegurl", StreamKind::Hls},
    {"application/x-mpegurl", StreamKind::Hls},
    {"audio/mpegurl", StreamKind::Hls},
    {"audio/x-mpegurl", StreamKind::Hls},
    {"video/x-flv", StreamKind::Flv},
    {"video/flv", StreamKind::Flv},
    {"video/mp2t", StreamKind::MpegTs},
    {"video/mpeg2-ts", StreamKind::MpegTs},
}};

// Types a server sends when it does not know better; the address's ending decides then.
constexpr std::array<std::string_view, 4> kGenericTypes = {"", "text/plain", "application/octet-stream",
                                                           "binary/octet-stream"};

struct EndingKind {
    std::string_view ending;
    StreamKind kind;
};
// No ending is a suffix of another, so at most one of them matches a path.
constexpr std::array<EndingKind, 3> kEndings = {{
    {".m3u8", StreamKind::Hls},
    {".flv", StreamKind::Flv},
    {".ts", StreamKind::MpegTs},
}};

struct KindWord {
    StreamKind kind;
    std::string_view word;
};
constexpr std::array<KindWord, 3> kKindWords = {{
    {StreamKind::Hls, "hls"},
    {StreamKind::Flv, "flv"},
    {StreamKind::MpegTs, "ts"},
}};

// Each char goes through unsigned char before std::tolower, since passing a negative char value to
// it is undefined.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The type without parameters and surrounding spaces, in lower case.
std::string bare_type(std::string_view content_type) {
    // Example: " Video/MP2T ; codecs=x" becomes "video/mp2t". With no semicolon the whole text is
    // kept.
    const std::size_t semicolon = content_type.find(';');
    std::string_view type = content_type.substr(0, semicolon);
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.front())))
        type.remove_prefix(1);
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back())))
        type.remove_suffix(1);
    return lower(type);
}

// The path of an address (no scheme, host, query or fragment), in lower case.
std::string lower_path(std::string_view address) {
    const std::size_t scheme_end = address.find("://");
    std::string_view rest = scheme_end == std::string_view::npos ? address : address.substr(scheme_end + 3);
    const std::size_t path_start = rest.find('/');
    if (path_start == std::string_view::npos)
        return "";
    rest.remove_prefix(path_start);
    // The query and fragment are cut before any ending test, so ".m3u8?token=1" still counts as
    // .m3u8.
    rest = rest.substr(0, rest.find_first_of("?#"));
    return lower(rest);
}

// The empty string is in the generic list, so a missing content type counts as generic.
bool is_generic(std::string_view type) {
    return std::find(kGenericTypes.begin(), kGenericTypes.end(), type) != kGenericTypes.end();
}

StreamKind kind_of_path(std::string_view path) {
    for (const EndingKind &e : kEndings)
        if (path.ends_with(e.ending))
            return e.kind;
    return StreamKind::None;
}

} // namespace

StreamKind bare_stream_kind(std::string_view content_type, std::string_view address) {
    const std::string type = bare_type(content_type);
    for (const TypeKind &t : kStreamTypes)
        if (type == t.type)
            return t.kind;
    // A specific type that is not a stream type, such as text/html, gives None whatever the path.
    return is_generic(type) ? kind_of_path(lower_path(address)) : StreamKind::None;
}

std::string_view stream_kind_word(StreamKind kind) {
    for (const KindWord &k : kKindWords)
        if (k.kind == kind)
            return k.word;
    // None, or any kind missing from the table, gives the empty word.
    return "";
}

StreamKind stream_kind_from_word(std::string_view word) {
    for (const KindWord &k : kKindWords)
        if (k.word == word)
            return k.kind;
    // The match is exact and case-sensitive, so "HLS" gives None.
    return StreamKind::None;
}

bool is_playlist_answer(std::string_view content_type, std::string_view address) {
    const std::string type = bare_type(content_type);
    // Any bare type containing "mpegurl" counts as a playlist, a looser test than the exact lookup
    // bare_stream_kind uses.
    if (type.find("mpegurl") != std::string::npos)
        return true;
    // Only .m3u8 paths count; .flv and .ts answers are streamed, not read whole.
    return is_generic(type) && lower_path(address).ends_with(".m3u8");
}

} // namespace tv::player
