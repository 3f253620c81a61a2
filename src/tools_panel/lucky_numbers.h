#pragma once
// The lucky-number picker: seven random digits per press.
#include "context/context.h"
#include "context/main_window_names.h"

#include <array>
#include <cstdint>

namespace tv::tools_panel {

using main_controls::kDigitBoxes;

// The picker's random source: one generator state and one seed accumulator for the process,
// kept in the context's feature state.
struct LuckyState {
    std::uint32_t generator = 0;
    std::uint32_t accumulator = 0;
};

// The picker's state in the context.
inline LuckyState &lucky_state(Context &ctx) {
    return ctx.features.get<LuckyState>();
}

// state = state * 214013 + 2531011 (mod 2^32); output = bits 16..30 of the new state.
int next_random(std::uint32_t &state);
// Seeds the generator from the milliseconds since start-up plus the accumulator, which grows
// by the seed's low byte plus 100 so that two seedings in one millisecond differ.
void seed_from_uptime(LuckyState &lucky, std::uint32_t uptime_ms);
// Seven digits drawn from the generator.
std::array<int, 7> draw_digits(std::uint32_t &state);

// 按钮31 (kLuckyButton): seeds, then fills the seven boxes in order.
void on_lucky_clicked(Context &ctx, const ui::Event &event);

} // namespace tv::tools_panel
