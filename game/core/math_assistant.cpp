/*
 * Builds a signed angle from two products: the dot product gives its size, the cross product its
 * sign.
 */
#include "game/core/math_assistant.h"

#include <algorithm>
#include <cmath>

namespace game {

float MathAssistant::Cross2D(engine::Vec2 a, engine::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

float MathAssistant::AngleWithSign(engine::Vec2 from, engine::Vec2 to) {
    float d = std::sqrt(from.lengthSquared() * to.lengthSquared());
    float unsignedAngle = 0;
    // Guards the division; the clamp then keeps a rounded ratio within the range acos accepts.
    if (d >= 1e-15f)
        unsignedAngle = std::acos(std::clamp(engine::dot(from, to) / d, -1.0f, 1.0f)) * 57.29578f;
    float c = Cross2D(from, to);
    // From (1, 0) to (0, -1) the cross product is -1, so 90 becomes -90.
    if (c == 0) return unsignedAngle;
    return c < 0 ? -unsignedAngle : unsignedAngle;
}

}  // namespace game
