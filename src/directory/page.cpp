#include "directory/page.h"

#include "core/gbk_convert.h"
#include "core/gbk_search.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace tv::directory {

std::string_view marked_section(std::string_view body) {
    return between(text_of_bytes(body), gbk("////开始"), gbk("////结束"));
}

std::string_view lookup(std::string_view section, std::string_view gbk_key) {
    // The lead "<p>KEY=" is assembled in a small buffer; keys are a few characters long.
    std::string lead;
    lead.reserve(gbk_key.size() + 4);
    lead.append("<p>").append(gbk_key).append("=");
    return between(section, lead, "</p>");
}

namespace {

// The end of each entry's value: the first "</p>" on a character boundary at or after the value's
// start. Values start right after an ASCII "=", where the walk from the section's start and the
// walk from the value's start agree, so a "</p>" found for one value is the answer for every
// later value that starts at or before it. Values are asked for in increasing order, so each byte
// of the section is searched at most once, whatever it holds.
class EntryEnds {
public:
    explicit EntryEnds(std::string_view section) : section_(section) {}

    // The value starting at start (ascending from call to call).
    std::string_view value_from(std::size_t start) {
        constexpr std::string_view kClose = "</p>";
        if (!exhausted_ && (!known_ || close_ < start)) {
            const auto hit = gbk_find(section_.substr(start), kClose);
            known_ = hit.has_value();
            exhausted_ = !known_; // no later value can end either
            close_ = start + hit.value_or(0);
        }
        if (exhausted_ || close_ == start)
            return {};
        return section_.substr(start, close_ - start);
    }

private:
    std::string_view section_;
    bool known_ = false;
    bool exhausted_ = false;
    std::size_t close_ = 0; // the "</p>" found last, when known_
};

} // namespace

std::vector<std::string_view> lookup_all(std::string_view section, std::span<const std::string> gbk_keys) {
    constexpr std::string_view kOpen = "<p>";
    std::vector<std::string_view> values(gbk_keys.size());
    std::unordered_map<std::string_view, std::size_t> wanted;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < gbk_keys.size(); ++i) {
        if (!gbk_keys[i].empty() && gbk_keys[i].find('=') == std::string::npos)
            wanted.emplace(gbk_keys[i], i); // the first of equal keys gets the value
        longest = std::max(longest, gbk_keys[i].size());
    }
    // Each "<p>" on a character boundary opens a candidate entry; its key runs to the first "=".
    // The first candidate of a key is the first occurrence of "<p>KEY=", as lookup() finds it.
    // A position right after '<' is a boundary again, so the search can go on from there.
    std::size_t from = 0;
    std::vector<bool> found(gbk_keys.size());
    std::size_t left = wanted.size();
    EntryEnds ends(section);
    while (left > 0 && from < section.size()) {
        const auto hit = gbk_find(section.substr(from), kOpen);
        if (!hit)
            break;
        const std::size_t key_start = from + *hit + kOpen.size();
        from += *hit + 1;
        const std::size_t span = std::min(longest + 1, section.size() - key_start);
        const void *eq = std::memchr(section.data() + key_start, '=', span);
        if (eq == nullptr)
            continue;
        const std::size_t key_end = static_cast<const char *>(eq) - section.data();
        const auto it = wanted.find(section.substr(key_start, key_end - key_start));
        if (it == wanted.end() || found[it->second])
            continue;
        found[it->second] = true;
        --left;
        values[it->second] = ends.value_from(key_end + 1);
    }
    // Keys that appear more than once in the list share the first one's value; a key that is
    // empty or holds "=" cannot be told apart by its first "=", so it is searched on its own.
    for (std::size_t i = 0; i < gbk_keys.size(); ++i) {
        const auto it = wanted.find(gbk_keys[i]);
        if (it == wanted.end())
            values[i] = lookup(section, gbk_keys[i]);
        else if (it->second != i)
            values[i] = values[it->second];
    }
    return values;
}

} // namespace tv::directory
