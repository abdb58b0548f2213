/*
 * Answers overlap, sweep and ray questions for rounded convex shapes. A Shape is a turned
 * rectangle, possibly shrunk to a segment or point, with a radius around it, so circles, capsules
 * and boxes share the same paths. toConvex lists the corners of that core and carries the radius
 * separately; overlap tests measure the distance between cores and compare it with the radii.
 * sweep wraps the corners at both ends of a move in one hull, which can then be tested like any
 * other Convex. castRay works in the shape's own frame and turns the result back to world space.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::collision {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float pointSegmentDistanceSquared(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.lengthSquared();
    // Clamping keeps the nearest point on the segment: for p (5, 3) and a segment from (0, 0) to
    // (4, 0), t = 20 / 16 becomes 1 and the result is 1 + 9 = 10. A segment of no length gives t =
    // 0, the distance to a, which vertexEdgeDistanceSquared needs for single points.
    float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).lengthSquared();
}

// The axis need not have unit length. Results are then scaled by it, so they may be compared only
// with projections on the same axis.
void project(const Convex& c, Vec2 axis, float& lo, float& hi) {
    lo = hi = dot(c.v[0], axis);
    for (int i = 1; i < c.count; ++i) {
        float d = dot(c.v[i], axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// Axes whose projections can separate `c` from anything: edge normals, and for a segment or a
// point, which have no area, the axes along and across them.
int separatingAxes(const Convex& c, Vec2* out) {
    if (c.count == 1) {
        out[0] = {1, 0};
        out[1] = {0, 1};
        return 2;
    }
    if (c.count == 2) {
        // Without the axis along the segment, two segments lying end to end on one line would
        // never be told apart.
        out[0] = c.v[1] - c.v[0];
        out[1] = perp(out[0]);
        return 2;
    }
    for (int i = 0; i < c.count; ++i) out[i] = perp(c.v[(i + 1) % c.count] - c.v[i]);
    return c.count;
}

bool separated(const Convex& a, const Convex& b) {
    // Room for two shapes of up to 8 corners, the most that hull returns.
    Vec2 axes[16];
    int n = separatingAxes(a, axes);
    n += separatingAxes(b, axes + n);
    for (int i = 0; i < n; ++i) {
        float aLo, aHi, bLo, bHi;
        project(a, axes[i], aLo, aHi);
        project(b, axes[i], bLo, bHi);
        // Strict comparisons, so shapes that just touch are not separated and their core distance
        // is 0.
        if (aHi < bLo || bHi < aLo) return true;
    }
    return false;
}

// Squared distance from the vertices of `from` to the edges of `to`.
float vertexEdgeDistanceSquared(const Convex& from, const Convex& to) {
    float best = kInfinity;
    // A segment has one edge, not two. A point also counts as one edge, from its vertex back to
    // itself.
    int edges = to.count <= 2 ? 1 : to.count;
    for (int i = 0; i < from.count; ++i)
        for (int e = 0; e < edges; ++e)
            best = std::min(best, pointSegmentDistanceSquared(from.v[i], to.v[e], to.v[(e + 1) % to.count]));
    return best;
}

// Distance between the unrounded cores of two convex polygons (0 when they intersect).
float coreDistance(const Convex& a, const Convex& b) {
    // This test has to come first: a small box inside a large one has all its corners away from
    // the edges, so the distances below would be above 0.
    if (!separated(a, b)) return 0;
    // Between separate convex polygons the shortest gap always starts at a corner of one of them,
    // but it can be either, hence both directions.
    return std::sqrt(std::min(vertexEdgeDistanceSquared(a, b), vertexEdgeDistanceSquared(b, a)));
}

float cross3(Vec2 o, Vec2 a, Vec2 b) {
    return cross(a - o, b - o);
}

// Convex hull of up to 16 points, counter-clockwise, collinear points dropped.
Convex hull(Vec2* pts, int n, float radius) {
    // Sorts the caller's array in place. The order serves the two chains below and also brings
    // equal points together for unique, as when a sweep has no movement.
    std::sort(pts, pts + n, [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    n = static_cast<int>(std::unique(pts, pts + n) - pts);
    Convex out;
    out.radius = radius;
    if (n <= 2) {
        out.count = n;
        for (int i = 0; i < n; ++i) out.v[i] = pts[i];
        return out;
    }
    Vec2 h[32];
    int k = 0;
    // Builds the lower chain from left to right, dropping the last point while it does not make a
    // left turn.
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross3(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // The upper chain runs back from right to left. The limit in lower keeps it from removing
    // points of the finished lower chain.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross3(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // The walk ends on the point it began with, so the last entry is left out. A segment swept
    // along its own line comes out with 2 corners.
    out.count = std::min(k - 1, 8);  // a hull of two translated rectangles has at most 8 corners
    for (int i = 0; i < out.count; ++i) out.v[i] = h[i];
    return out;
}

// First t >= 0 at which origin + d * t enters the circle (origin outside it), or infinity.
float rayCircle(Vec2 origin, Vec2 d, Vec2 center, float radius) {
    // Solves the quadratic for a unit-length d. From (-5, 0) along (1, 0) at a circle of radius 2
    // around (0, 0): b = -5, c = 21, disc = 4, so t = 5 - 2 = 3.
    Vec2 m = origin - center;
    float b = dot(m, d);
    float c = m.lengthSquared() - radius * radius;
    float disc = b * b - c;
    if (disc < 0) return kInfinity;
    float t = -b - std::sqrt(disc);
    return t >= 0 ? t : kInfinity;
}

}  // namespace

Vec2 Shape::toWorld(Vec2 local) const {
    return center + axis * local.x + perp(axis) * local.y;
}

Shape boxShape(Vec2 center, Vec2 half, float degrees) {
    return boxShape(center, half, axisFromRotation(degrees));
}

Shape rectShape(Vec2 a, Vec2 b) {
    // The corners may come in any order, since the centre is their mean and the half sizes are
    // absolute.
    return {(a + b) * 0.5f, {1, 0}, {std::abs(b.x - a.x) * 0.5f, std::abs(b.y - a.y) * 0.5f}, 0};
}

Convex toConvex(const Shape& s) {
    Convex c;
    c.radius = s.radius;
    if (s.isPoint()) {
        c.count = 1;
        c.v[0] = s.center;
    } else if (s.half.x == 0 || s.half.y == 0) {
        // One half size is 0 here, so opposite corners are the two ends of the segment.
        c.count = 2;
        c.v[0] = s.toWorld({-s.half.x, -s.half.y});
        c.v[1] = s.toWorld({s.half.x, s.half.y});
    } else {
        // The corners must go around the rectangle in order, because edges are taken between
        // neighbours in the array.
        c.count = 4;
        c.v[0] = s.toWorld({-s.half.x, -s.half.y});
        c.v[1] = s.toWorld({s.half.x, -s.half.y});
        c.v[2] = s.toWorld({s.half.x, s.half.y});
        c.v[3] = s.toWorld({-s.half.x, s.half.y});
    }
    return c;
}

Convex sweep(const Shape& s, Vec2 delta) {
    Convex c = toConvex(s);
    Vec2 pts[16];
    for (int i = 0; i < c.count; ++i) {
        pts[i] = c.v[i];
        pts[c.count + i] = c.v[i] + delta;
    }
    // The radius passes through unchanged, as rounding the hull covers the same area as sliding
    // the rounded shape. A unit square moved by (1, 1) gives a hull of 6 corners.
    return hull(pts, 2 * c.count, s.radius);
}

bool overlapsAsPolygons(const Shape& a, const Shape& b, float reach) {
    // The radii of both shapes are ignored; reach alone decides how far apart the cores may be.
    return coreDistance(toConvex(a), toConvex(b)) <= reach;
}

bool overlaps(const Convex& a, const Shape& b) {
    return coreDistance(a, toConvex(b)) <= a.radius + b.radius;
}

bool castRay(const Shape& s, Vec2 origin, Vec2 direction, float maxDistance, float extraRadius,
             RayResult& out) {
    const Vec2 o = s.toLocal(origin);
    const Vec2 d{dot(direction, s.axis), dot(direction, perp(s.axis))};
    // A circle cast is treated as a ray against a shape grown by the circle's radius.
    const float hx = s.half.x, hy = s.half.y, r = s.radius + extraRadius;
    // Starting in contact is a hit at distance 0 with the normal facing back along the ray,
    // whatever maxDistance is.
    if (coreDistance(s, origin) <= r) {
        out = {0, origin, -direction};
        return true;
    }
    float t = kInfinity;
    Vec2 normal;
    if (r == 0) {
        // Slabs of the rectangle.
        float enter = -kInfinity, exit = kInfinity;
        Vec2 enterNormal;
        const float lo[2] = {-hx, -hy}, hi[2] = {hx, hy}, oc[2] = {o.x, o.y}, dc[2] = {d.x, d.y};
        for (int k = 0; k < 2; ++k) {
            if (dc[k] == 0) {
                if (oc[k] < lo[k] || oc[k] > hi[k]) return false;
                continue;
            }
            float t0 = (lo[k] - oc[k]) / dc[k], t1 = (hi[k] - oc[k]) / dc[k];
            float side = -1;
            if (t0 > t1) {
                std::swap(t0, t1);
                side = 1;
            }
            // The ray is inside once it has entered both slabs, so the later entry gives the
            // distance and the face. From (-3, 0.5) along (1, 0) at half sizes (1, 1), x is
            // entered at 2 and y is parallel and inside: t = 2, normal (-1, 0).
            if (t0 > enter) {
                enter = t0;
                enterNormal = k == 0 ? Vec2{side, 0} : Vec2{0, side};
            }
            exit = std::min(exit, t1);
        }
        if (enter > exit || enter < 0) return false;
        t = enter;
        normal = enterNormal;
    } else {
        // The rounded rectangle's boundary: four offset edges and a circle at each corner.
        const float xs[2] = {-hx, hx}, ys[2] = {-hy, hy};
        // With a half size of 0 both corners on that axis coincide, so one circle is enough.
        for (int i = 0; i < (hx > 0 ? 2 : 1); ++i)
            for (int j = 0; j < (hy > 0 ? 2 : 1); ++j) t = std::min(t, rayCircle(o, d, {xs[i], ys[j]}, r));
        if (hy > 0)
            for (float sx : {-1.0f, 1.0f}) {
                float face = sx * (hx + r);
                // Also rules out d.x = 0 before the division below.
                if (d.x * sx >= 0) continue;  // moving away from this face
                float te = (face - o.x) / d.x;
                // Counts only where the ray meets the straight part of the side; beyond it the
                // corner circles decide.
                if (te >= 0 && te < t && std::abs(o.y + d.y * te) <= hy) t = te;
            }
        if (hx > 0)
            for (float sy : {-1.0f, 1.0f}) {
                float face = sy * (hy + r);
                if (d.y * sy >= 0) continue;
                float te = (face - o.y) / d.y;
                if (te >= 0 && te < t && std::abs(o.x + d.x * te) <= hx) t = te;
            }
    }
    // Written as a negation so that a NaN also counts as a miss.
    if (!(t <= maxDistance)) return false;
    Vec2 h = o + d * t;
    Vec2 core{std::clamp(h.x, -hx, hx), std::clamp(h.y, -hy, hy)};
    if (r > 0) {
        normal = (h - core).normalized();
        if (normal == Vec2{}) normal = -d;
    }
    // Uses the shape's own radius without extraRadius, so the point lies on the shape. For radius
    // 1 at (0, 0) and a circle of 0.5 coming from (-5, 0), t = 3.5, h is (-1.5, 0) and the point
    // is (-1, 0).
    Vec2 local = r > 0 ? core + normal * s.radius : h;
    out.distance = t;
    out.point = s.toWorld(local);
    out.normal = s.axis * normal.x + perp(s.axis) * normal.y;
    return true;
}

bool segmentHitsAabb(Vec2 a, Vec2 b, const Aabb& box) {
    Vec2 d = b - a;
    // Entry and exit are fractions of the segment. From (0, 0) to (4, 0), a box spanning x 1 to 3
    // across the line gives 0.25 to 0.75, a hit. Touching counts, and a segment of no length
    // becomes a test of whether the point is in the box.
    float enter = 0, exit = 1;
    const float lo[2] = {box.min.x, box.min.y}, hi[2] = {box.max.x, box.max.y}, oc[2] = {a.x, a.y},
                dc[2] = {d.x, d.y};
    for (int k = 0; k < 2; ++k) {
        if (dc[k] == 0) {
            if (oc[k] < lo[k] || oc[k] > hi[k]) return false;
            continue;
        }
        float t0 = (lo[k] - oc[k]) / dc[k], t1 = (hi[k] - oc[k]) / dc[k];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit) return false;
    }
    return true;
}

}  // namespace engine::collision
