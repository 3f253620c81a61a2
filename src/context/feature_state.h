#pragma once
// Per-process state that a feature keeps between events, held for it by the context. The
// context knows no feature: each feature names its own state type, and the first use creates
// the object (value-initialised), which lives as long as the context.
#include <memory>
#include <vector>

namespace tv {

class FeatureState {
public:
    template <class State> State &get() {
        for (const Slot &slot : slots_)
            if (slot.tag == &tag<State>)
                return *static_cast<State *>(slot.object.get());
        auto object = std::make_shared<State>();
        State &state = *object;
        slots_.push_back({&tag<State>, std::move(object)});
        return state;
    }

private:
    // One distinct address per state type, so no run-time type information is needed. Not const,
    // so that no constant merging can give two types the same address.
    template <class State> static inline char tag = 0;

    struct Slot {
        const void *tag;
        std::shared_ptr<void> object;
    };
    std::vector<Slot> slots_;
};

} // namespace tv
