/*
 * Xorshift generator whose ranges, fractions and points all draw on nextU32, which advances four
 * shared state words, so results depend on the seed and the order of calls.
 */
#include "engine/scene/random.h"

#include <cmath>

namespace engine {

void Random::setSeed(uint32_t seed) {
    // Spread the seed over four words; xorshift needs a state that is not all zero.
    state_[0] = seed;
    for (int i = 1; i < 4; ++i) state_[i] = state_[i - 1] * 1812433253u + 1u;
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[3] = 1;
}

uint32_t Random::nextU32() {
    uint32_t t = state_[0] ^ (state_[0] << 11);
    state_[0] = state_[1];
    state_[1] = state_[2];
    state_[2] = state_[3];
    state_[3] = state_[3] ^ (state_[3] >> 19) ^ t ^ (t >> 8);
    return state_[3];
}

int Random::range(int min, int max) {
    // Returns before the modulo, where span would be 0.
    if (max == min) return min;
    // range(5, 2) becomes 3 to 6, giving 3, 4 or 5: the first bound stays included.
    if (max < min) {
        int t = min;
        min = max + 1;
        max = t + 1;
    }
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(nextU32() % span));
}

float Random::value() {
    return static_cast<float>(nextU32() & 0x7FFFFFu) / 8388607.0f;
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

Vec2 Random::insideUnitCircle() {
    float angle = value() * 6.2831853f;
    // The square root spreads points evenly over the area; without it they would crowd the centre.
    float radius = std::sqrt(value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace engine
