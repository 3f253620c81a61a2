/*
 * On each press, reseeds a per-process generator from the uptime plus a growing accumulator, then
 * draws seven digits into the digit boxes. Both state words live in the context's feature state
 * and persist between presses.
 */
#include "tools_panel/lucky_numbers.h"

namespace tv::tools_panel {

int next_random(std::uint32_t &state) {
    // Unsigned arithmetic wraps modulo 2^32 by definition. From state 0 the new state is 2531011,
    // and the output is 2531011 >> 16 = 38.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

void seed_from_uptime(LuckyState &lucky, std::uint32_t uptime_ms) {
    const std::uint32_t seed = uptime_ms + lucky.accumulator;
    // Each seeding adds 100 to 355.
    lucky.accumulator += (seed & 0xFF) + 100;
    lucky.generator = seed;
}

std::array<int, 7> draw_digits(std::uint32_t &state) {
    std::array<int, 7> digits{};
    for (int &d : digits)
        d = next_random(state) % 10;
    return digits;
}

void on_lucky_clicked(Context &ctx, const ui::Event &) {
    LuckyState &lucky = lucky_state(ctx);
    seed_from_uptime(lucky, ctx.clock.uptime_ms());
    const std::array<int, 7> digits = draw_digits(lucky.generator);
    for (std::size_t i = 0; i < kDigitBoxes.size(); ++i)
        ctx.ui.set_text(kMainWindow, kDigitBoxes[i], Text(1, static_cast<char>('0' + digits[i])));
}

} // namespace tv::tools_panel
