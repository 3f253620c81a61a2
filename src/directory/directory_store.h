#pragma once
// The process-wide directory: one GBK value per key, plus the switch baseline. The values of one
// read are views into that read's body, which the store keeps alive while any of them is stored:
// entries that overlap on a hostile page share their bytes instead of each holding a copy.
#include "core/text.h"
#include "directory/directory_keys.h"

#include <array>
#include <memory>
#include <string_view>

namespace tv::directory {

class DirectoryStore {
public:
    // The value of a key; empty until its read has stored one. The view stays valid until the
    // key's value is replaced or released.
    std::string_view value(DirectoryKey key) const { return values_[key.index()].text; }

    // Stores a value that lies inside body (or is empty).
    void set_at(std::size_t index, std::shared_ptr<const std::string> body, std::string_view text) {
        values_[index] = {std::move(body), text};
    }

    const Text &switch_baseline() const { return baseline_; }
    void set_switch_baseline(Text text) { baseline_ = std::move(text); }

    // Releases every value and the bodies they hold; the exit routine calls this.
    void release_all() {
        for (auto &v : values_)
            v = {};
        Text().swap(baseline_);
    }

private:
    struct Value {
        std::shared_ptr<const std::string> body;
        std::string_view text;
    };
    std::array<Value, kKeys.size()> values_;
    Text baseline_;
};

} // namespace tv::directory
