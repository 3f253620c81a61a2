#pragma once
// `tvdir import`: a directory page made from a stream list.
#include "m3u_playlist.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::tvdir {

// What became of one entry of the list.
struct ImportedEntry {
    const StreamEntry *entry = nullptr;
    std::optional<std::string_view> key; // the channel key it matched
    bool used = false;                   // its address is the key's value
    std::string why_not;                 // why a matched entry was not used (UTF-8)
};

struct Import {
    std::string page;                     // GBK
    std::vector<std::string_view> filled; // keys whose value came from the list, in key-table order
    std::vector<std::string_view> kept;   // channel keys with a value kept from the page imported onto
    std::vector<std::string_view> empty;  // channel keys left without a value
    std::vector<ImportedEntry> entries;   // one per entry of the list, in its order
    // Onto a page: why its entries could not be edited without changing another (UTF-8, each
    // "line N: ..."); the page is then empty and must not be written.
    std::vector<std::string> tangled;
};

// The key an entry of a stream list stands for: its tvg-id, its tvg-name or its title, the first
// of them that the alias table knows.
std::optional<std::string_view> key_of(const StreamEntry &entry);

// The directory value that plays a stream's address: the address percent-encoded where a browser
// would encode it (and where its bytes could end an entry: '<', '>', '"'), followed by '#' unless
// it has a fragment already, so that what a click appends ("&640&480&") stays in the fragment,
// which the server never sees. 信息通道 loads its value as it is, so it gets no '#'.
std::string stream_value(std::string_view key, std::string_view address);

// What the portal's reading limit (it keeps the first `cap` bytes of a page) does to a page.
enum class CapEffect {
    None,        // the page is no longer than the cap
    TailPastCap, // the marked section lies within the cap; what follows it is not read
    NothingRead, // the end marker lies past the cap: the portal finds no section and reads no entry
};
CapEffect cap_effect(std::string_view page, std::size_t cap);

// Matches the list's entries to the 61 channel keys and writes the page: for each key, among the
// entries the list marks online (else those not marked offline, else all), the one with the
// highest resolution, then one not marked "Not 24/7", then the first. Onto a page
// (GBK), the filled keys' entries are replaced or added before the end marker and everything
// else is kept, byte for byte; nothing when the page has no marked section. An entry whose value
// runs into another entry (its "</p>" missing), or that stands inside another's value, or an
// unclosed entry that added entries would close, is not edited: the import lists them in
// `tangled` instead, since any edit would change what the portal reads for another key. Without one, a new page holds
// the filled keys, the scan values 640 and 480 and both switches off.
std::optional<Import> import_streams(const std::vector<StreamEntry> &entries,
                                     std::optional<std::string_view> onto_page = std::nullopt);

} // namespace tv::tvdir
