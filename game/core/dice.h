#pragma once
// A seeded random source that borrows the world's generator for each draw and puts its
// state back, so a die's sequence depends only on its seed and its own draws, and drawing
// from it never shifts the game's other random draws. The generator must outlive the die.
#include <cstdint>

#include "engine/scene/random.h"

namespace game {

class Dice {
public:
    // Seeded from the clock (100-nanosecond ticks, low 32 bits).
    explicit Dice(engine::Random& global);
    Dice(engine::Random& global, int32_t seed);

    void SetSeed(int32_t seed);
    // Uniform in [min, max); min when min equals max.
    int32_t Range(int32_t min, int32_t max);

    engine::Random::State state{};

private:
    engine::Random* global_;
};

// The current clock in 100-nanosecond ticks, cut to its low 32 bits.
int32_t ClockSeed();

}  // namespace game
