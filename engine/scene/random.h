#pragma once
// A xorshift128 generator: four 32-bit words of state that can be read and replaced.
// The world's own one (World::random()) serves every unseeded draw of the game's behaviour;
// purely visual randomness (particles, shake) uses a Random of its own so drawing never
// changes the game.
#include <array>
#include <cstdint>

#include "engine/scene/math.h"

namespace engine {

class Random {
public:
    using State = std::array<uint32_t, 4>;

    explicit Random(uint32_t seed = 0x2545F491u) { setSeed(seed); }

    void setSeed(uint32_t seed);
    State state() const { return state_; }
    void setState(State state) { state_ = state; }

    uint32_t nextU32();
    // Whole number in [min, max); min when the range is empty.
    int range(int min, int max);
    // Float in [min, max], both ends included.
    float range(float min, float max);
    float value();  // [0, 1]
    Vec2 insideUnitCircle();

private:
    State state_{};
};

}  // namespace engine
