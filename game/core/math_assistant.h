#pragma once
// Small 2D vector helpers in single precision.
#include "engine/scene/math.h"

namespace game {

struct MathAssistant {
    static float Cross2D(engine::Vec2 a, engine::Vec2 b);
    // Degrees from `from` to `to`, counter-clockwise positive; 0 when either is a zero vector.
    // Exactly opposite vectors give +180.
    static float AngleWithSign(engine::Vec2 from, engine::Vec2 to);
};

}  // namespace game
