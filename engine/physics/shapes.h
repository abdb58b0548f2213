#pragma once
// Collision geometry in world space, free of the scene: every collider shape is a rounded
// box (a rectangle, possibly of zero width or height, grown by a radius), so a circle is a
// point grown by its radius, a capsule a segment grown by its radius, a box a rectangle
// grown by nothing. Swept shapes are convex polygons grown by a radius.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene/math.h"

namespace engine::collision {

struct Aabb {
    Vec2 min, max;
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    // These bounds and the same moved by delta.
    Aabb sweptBy(Vec2 delta) const {
        return {{std::min(min.x, min.x + delta.x), std::min(min.y, min.y + delta.y)},
                {std::max(max.x, max.x + delta.x), std::max(max.y, max.y + delta.y)}};
    }
};

// The rectangle centre ± half.x along axis and ± half.y along its perpendicular, grown by radius.
struct Shape {
    Vec2 center;
    Vec2 axis{1, 0};  // unit; the shape's own x axis in world space
    Vec2 half;        // world units, >= 0
    float radius = 0;

    bool isPoint() const { return half.x == 0 && half.y == 0; }
    Aabb bounds() const {
        const float ex = std::abs(axis.x) * half.x + std::abs(axis.y) * half.y + radius;
        const float ey = std::abs(axis.y) * half.x + std::abs(axis.x) * half.y + radius;
        return {{center.x - ex, center.y - ey}, {center.x + ex, center.y + ey}};
    }
    // The smallest full width across the shape: how far it can move in a step unswept.
    float thickness() const { return 2 * (std::min(half.x, half.y) + radius); }
    Vec2 toLocal(Vec2 world) const;
    Vec2 toWorld(Vec2 local) const;
};

inline Shape circleShape(Vec2 center, float radius) {
    return {center, {1, 0}, {}, radius};
}
Shape boxShape(Vec2 center, Vec2 half, float degrees);
// The same turned by the angle whose cosine and sine `axis` holds (a transform's axis()).
inline Shape boxShape(Vec2 center, Vec2 half, Vec2 axis) {
    return {center, axis, half, 0};
}
Shape rectShape(Vec2 cornerA, Vec2 cornerB);

// A convex polygon (1 to 8 vertices, counter-clockwise) grown by a radius.
struct Convex {
    int count = 0;
    Vec2 v[8];
    float radius = 0;
};

Convex toConvex(const Shape& s);
// The region the shape covers while it moves by `delta` (translation only).
Convex sweep(const Shape& s, Vec2 delta);

// Distance from a point to the shape's unrounded core (0 inside).
float coreDistance(const Shape& s, Vec2 point);
// Exact overlap; touching counts.
bool overlaps(const Shape& a, const Shape& b);
bool overlaps(const Convex& a, const Shape& b);
bool overlapsAsPolygons(const Shape& a, const Shape& b, float reach);  // neither is a point

// Inline: every physics step tests each bullet against the camera's area and the ship.
constexpr Vec2 perp(Vec2 v) {  // turned a quarter counter-clockwise
    return {-v.y, v.x};
}

inline Vec2 Shape::toLocal(Vec2 world) const {
    Vec2 d = world - center;
    return {dot(d, axis), dot(d, perp(axis))};
}

inline float coreDistance(const Shape& s, Vec2 point) {
    Vec2 q = s.toLocal(point);
    float dx = std::max(std::abs(q.x) - s.half.x, 0.0f);
    float dy = std::max(std::abs(q.y) - s.half.y, 0.0f);
    return std::sqrt(dx * dx + dy * dy);
}

inline bool overlaps(const Shape& a, const Shape& b) {
    float reach = a.radius + b.radius;
    if (a.isPoint() && b.isPoint()) return (a.center - b.center).lengthSquared() <= reach * reach;
    if (a.isPoint()) return coreDistance(b, a.center) <= reach;
    if (b.isPoint()) return coreDistance(a, b.center) <= reach;
    return overlapsAsPolygons(a, b, reach);
}

struct RayResult {
    float distance = 0;  // along the unit direction; 0 when the ray starts inside
    Vec2 point;          // on the shape's surface (the origin when starting inside)
    Vec2 normal;         // outward at `point`; -direction when starting inside
};

// First crossing of the ray origin + direction * t, t in [0, maxDistance], with the shape
// grown by `extraRadius` (a circle cast is a ray against the grown shape). `direction` is unit.
// For a circle cast `point` is where the cast circle first touches the unrounded shape.
bool castRay(const Shape& s, Vec2 origin, Vec2 direction, float maxDistance, float extraRadius,
             RayResult& out);

// Does the segment from a to b cross the bounds? (Broadphase for casts.)
bool segmentHitsAabb(Vec2 a, Vec2 b, const Aabb& box);

}  // namespace engine::collision
