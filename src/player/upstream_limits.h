#pragma once
// The bounds of the built-in player's upstream fetches, the same for every platform's glue.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tv::player {

// A playlist is read whole before it is handed on, and at most this long.
inline constexpr std::size_t kPlaylistCap = 1024 * 1024;
// Redirects a fetch may follow (each one checked as the first address was).
inline constexpr int kMaxRedirects = 5;
// Connections open at once, in all and to one upstream host: one server that stalls cannot take
// the connections another channel needs.
inline constexpr int kConnectionsTotal = 12;
inline constexpr int kConnectionsPerHost = 4;

// Flow control: the bytes of one response handed to the page and not yet taken by it are held
// below this bound; the upstream socket is not read while one more read would pass it. A live
// FLV or MPEG-TS stream never ends, so the bound is on what is held, not on what passes.
inline constexpr std::size_t kHeldBytesCap = 4 * 1024 * 1024;
// An HLS segment is read whole by the page, so it is bounded as a whole: a segment longer than
// this (an endless one) is ended with an error. A live FLV or MPEG-TS stream is not bounded.
inline constexpr std::uint64_t kSegmentCap = 64 * 1024 * 1024;
// The most one upstream read asks for.
inline constexpr std::size_t kReadChunkBytes = 64 * 1024;

// Deadlines: the answer's headers must come within kHeadersDeadline of the request, its first
// body bytes within kFirstBytesDeadline of the headers, and then, in every kRateWindow during
// which the fetch waits on its server, at least kMinBytesPerWindow bytes (a drip of a byte every
// few seconds is a stall, whatever it does to an I/O time-out). Time the page is not taking
// what it holds does not count against the server.
inline constexpr std::chrono::seconds kHeadersDeadline{10};
inline constexpr std::chrono::seconds kFirstBytesDeadline{10};
inline constexpr std::chrono::seconds kRateWindow{10};
inline constexpr std::size_t kMinBytesPerWindow = 4096;

// The player page reports that it is alive every kPageHeartbeat; a page silent for
// kPageSilenceLimit counts as hung: its web process is ended and the player started again once.
inline constexpr std::chrono::seconds kPageHeartbeat{2};
inline constexpr std::chrono::seconds kPageSilenceLimit{12};
inline constexpr int kPageRestarts = 1;

} // namespace tv::player
