/*
 * Finds the first key at or after t and blends from the key before it, clamping at both ends.
 */
#include "game/projectiles/shot_gradient.h"

namespace game {

engine::Color ShotGradient::Evaluate(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            // Keys at 0.2 and 0.6 with t = 0.3 give 0.1 / 0.4, a quarter of the way.
            return span > 0 ? engine::lerp(a.color, b.color, (t - a.time) / span) : b.color;
        }
    return keys.back().color;
}

}  // namespace game
