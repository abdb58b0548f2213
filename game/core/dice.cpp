/*
 * Each operation swaps the die's state into the shared generator: the generator's own state is
 * kept aside, the seed or draw runs, the result is copied back to the die, and the kept state is
 * restored last.
 */
#include "game/core/dice.h"

#include <chrono>

namespace game {

int32_t ClockSeed() {
    auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
        std::chrono::system_clock::now().time_since_epoch());
    // Going through uint32_t drops the high bits, so the seed can come out negative.
    return static_cast<int32_t>(static_cast<uint32_t>(ticks.count()));
}

Dice::Dice(engine::Random& global) : global_(&global) {
    SetSeed(ClockSeed());
}

Dice::Dice(engine::Random& global, int32_t seed) : global_(&global) {
    SetSeed(seed);
}

void Dice::SetSeed(int32_t seed) {
    engine::Random& global = *global_;
    engine::Random::State kept = global.state();
    global.setSeed(static_cast<uint32_t>(seed));
    state = global.state();
    global.setState(kept);
}

int32_t Dice::Range(int32_t min, int32_t max) {
    engine::Random& global = *global_;
    engine::Random::State kept = global.state();
    global.setState(state);
    int32_t drawn = global.range(min, max);
    state = global.state();
    global.setState(kept);
    return drawn;
}

}  // namespace game
