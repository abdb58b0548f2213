// The geometry and the broadphase without the scene.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "engine/physics/collision_world.h"
#include "engine/physics/shapes.h"

using namespace engine;
using namespace engine::collision;

namespace {

// A box of zero half width is a segment, and the radius rounds it out. The tips therefore lie at
// halfSegment + radius from the centre: 1 and 0.5 reach 1.5. At 0 degrees the capsule stands
// upright.
Shape capsule(Vec2 center, float halfSegment, float radius, float degrees) {
    Shape s = boxShape(center, {0, halfSegment}, degrees);
    s.radius = radius;
    return s;
}

TEST(Geometry, OverlapIsExactAtEdges) {
    const Shape rotated = boxShape({0, 0}, {1, 0.5f}, 90);  // 1 wide, 2 tall once turned
    const Shape diamond = boxShape({0, 0}, {1, 1}, 45);     // corners at distance sqrt(2) on the axes
    const Shape pill = capsule({0, 0}, 1, 0.5f, 0);         // vertical: ends centred at y = +-1
    struct Case {
        const char* what;
        Shape a, b;
        bool hit;
    };
    // Probes sit this far inside or outside an edge, so a wrong extent or rotation flips the
    // result while float rounding does not.
    const float e = 1e-3f;
    // Several misses lie within the other shape's bounding box, so a bounds test alone would fail
    // them. The point (0.45, 1.45) is 0.64 from the pill's end centre at (0, 1), more than its
    // radius 0.5. The diagonal box's nearest corner (1.1, 1.1) sums to 2.2, while the diamond ends
    // at x + y = 1.41.
    const Case cases[] = {
        {"circle inside the turned box's long side", rotated, circleShape({0.5f - e, 0.99f}, 0), true},
        {"circle just past the turned box's short side", rotated, circleShape({0.5f + e, 0}, 0), false},
        {"circle touching the turned box's top", rotated, circleShape({0, 1.5f - e}, 0.5f), true},
        {"circle near the diamond's corner", diamond, circleShape({1.4142f + 0.1f - e, 0}, 0.1f), true},
        {"circle beyond the diamond's corner", diamond, circleShape({1.4142f + 0.1f + 2 * e, 0}, 0.1f),
         false},
        {"circle off the pill's round end", pill, circleShape({0.45f, 1.45f}, 0), false},
        {"circle on the pill's side", pill, circleShape({0.5f - e, 0.9f}, 0), true},
        {"boxes apart on the diagonal", diamond, boxShape({1.5f, 1.5f}, {0.4f, 0.4f}, 0), false},
        {"boxes crossing at corners", diamond, boxShape({1.2f, 0}, {0.4f, 0.4f}, 0), true},
        {"capsule against box across", capsule({0, 0}, 2, 0.1f, 90), boxShape({0, 0}, {0.05f, 3}, 0), true},
        {"capsules side by side", capsule({0, 0}, 1, 0.5f, 0), capsule({1.0f + e, 0}, 1, 0.5f, 0), false},
        {"capsules end to end", capsule({0, 0}, 1, 0.5f, 0), capsule({0, 3.0f - e}, 1, 0.5f, 0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overlaps(c.a, c.b), c.hit) << c.what;
        // The answer must not depend on which shape comes first.
        EXPECT_EQ(overlaps(c.b, c.a), c.hit) << c.what << " (swapped)";
    }
}

TEST(Geometry, SweepCoversThePathBetweenEnds) {
    // A small circle moving 4 units up across a thin bar: neither end touches it, the path does.
    const Shape bullet = circleShape({0, 2}, 0.05f);
    const Shape bar = boxShape({0, 0}, {1, 0.05f}, 0);
    ASSERT_FALSE(overlaps(bullet, bar));
    EXPECT_TRUE(overlaps(sweep(bullet, {0, -4}), bar));
    // The path goes from (0, 2) to (3, -2) and crosses y = 0 at x = 1.5, while the bar ends at x =
    // 1.
    EXPECT_FALSE(overlaps(sweep(bullet, {3, -4}), bar));  // passes beside the bar's end
    // A box moving diagonally covers the corridor between its corners.
    const Convex swept = sweep(boxShape({2, 2}, {0.5f, 0.5f}, 0), {-4, -4});
    EXPECT_TRUE(overlaps(swept, circleShape({0, 0}, 0.01f)));
    // The corridor is |x - y| <= 1. This point has a difference of 3 yet lies inside the bounds of
    // the whole sweep, so a swept bounding box would wrongly report a hit.
    EXPECT_FALSE(overlaps(swept, circleShape({1.5f, -1.5f}, 0.01f)));
}

TEST(Geometry, RayHitsSurfacesExactly) {
    struct Case {
        const char* what;
        Shape shape;
        Vec2 origin, direction;
        // Radius of the circle being cast; 0 is a plain ray. The expected distance is the travel
        // of its centre, while the expected point lies on the shape's surface.
        float extra;
        bool hit;
        float distance;
        Vec2 point;
    };
    // In the corner case the centre passes 0.3 above the corner, so it touches when still
    // sqrt(0.25 - 0.09) = 0.4 short of it: 4 - 0.4 = 3.6.
    const Case cases[] = {
        {"circle from the left", circleShape({0, 0}, 1), {-5, 0}, {1, 0}, 0, true, 4, {-1, 0}},
        {"turned box side", boxShape({0, 0}, {1, 0.5f}, 90), {5, 0.9f}, {-1, 0}, 0, true, 4.5f, {0.5f, 0.9f}},
        {"pill's round top", capsule({0, 0}, 1, 0.5f, 0), {0, 5}, {0, -1}, 0, true, 3.5f, {0, 1.5f}},
        {"pill's flat side", capsule({0, 0}, 1, 0.5f, 0), {5, 0.9f}, {-1, 0}, 0, true, 4.5f, {0.5f, 0.9f}},
        {"ray passing the box", boxShape({0, 0}, {1, 1}, 0), {-5, 1.01f}, {1, 0}, 0, false, 0, {}},
        {"ray too short", circleShape({0, 0}, 1), {-5, 0}, {1, 0}, 0, false, 0, {}},
        {"start inside", boxShape({0, 0}, {1, 1}, 30), {0.2f, 0.1f}, {1, 0}, 0, true, 0, {0.2f, 0.1f}},
        // A circle of radius 0.5 cast at a box: it stops half a unit before the face.
        {"circle cast at a box face",
         boxShape({0, 0}, {1, 1}, 0),
         {-5, 0},
         {1, 0},
         0.5f,
         true,
         3.5f,
         {-1, 0}},
        {"circle cast at a box corner",
         boxShape({0, 0}, {1, 1}, 0),
         {-5, 1.3f},
         {1, 0},
         0.5f,
         true,
         4 - std::sqrt(0.25f - 0.09f),
         {-1, 1}},
    };
    for (const Case& c : cases) {
        RayResult r;
        // The limit is chosen by the case's label, so both strings must stay equal. The circle's
        // surface is 4 away: 3.5 misses it, 100 would hit.
        const float maxDistance = std::string(c.what) == "ray too short" ? 3.5f : 100;
        ASSERT_EQ(castRay(c.shape, c.origin, c.direction, maxDistance, c.extra, r), c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_NEAR(r.distance, c.distance, 1e-4) << c.what;
        EXPECT_NEAR(r.point.x, c.point.x, 1e-4) << c.what;
        EXPECT_NEAR(r.point.y, c.point.y, 1e-4) << c.what;
    }
}

// The grid, the large-proxy path and the layer masks must find exactly the pairs that a
// test of every pair finds.
TEST(Geometry, GridFindsExactlyThePairsOfAPlainPass) {
    // The fixed seed repeats the same layout on every run of a build.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-6, 6), y(-10, 10), size(0.05f, 0.6f), angle(0, 360);
    CollisionWorld world(1, 16);
    LayerMasks masks{};
    // Sets both directions, because the plain pass below reads only the mask of the earlier shape
    // in each pair.
    auto meet = [&](int a, int b) {
        masks[a] |= 1u << b;
        masks[b] |= 1u << a;
    };
    meet(10, 13);
    meet(11, 12);
    meet(13, 15);
    meet(11, 11);
    world.setLayerMasks(masks);
    const int layersUsed[] = {10, 11, 12, 13, 15};
    std::vector<uint32_t> slots;
    std::vector<Shape> shapes;
    std::vector<int> layers;
    for (int i = 0; i < 700; ++i) {
        Shape s;
        // Kinds cycle by 3 and layers by 5, so every layer gets all three kinds. Both large boxes
        // (5 and 400) fall on layer 10 and meet only layer 13.
        int kind = i % 3;
        if (i == 5 || i == 400) {
            s = boxShape({0, 0}, {5.6f, 10}, 0);  // camera-sized: kept apart from the grid
        } else if (kind == 0) {
            s = circleShape({x(rng), y(rng)}, size(rng) * 0.3f);
        } else if (kind == 1) {
            s = boxShape({x(rng), y(rng)}, {size(rng), size(rng)}, angle(rng));
        } else {
            s = capsule({x(rng), y(rng)}, size(rng), size(rng) * 0.5f, angle(rng));
        }
        uint32_t slot = world.create(nullptr);
        world.insert(slot);
        int layer = layersUsed[i % 5];
        // The three lists grow together: one index gives a proxy's slot, shape and layer in the
        // plain pass.
        world.setPose(slot, s, layer, {});
        slots.push_back(slot);
        shapes.push_back(s);
        layers.push_back(layer);
    }
    world.detect();
    std::set<std::pair<uint32_t, uint32_t>> expected;
    // Starting j at i + 1 takes each pair once and never a shape with itself. The shift binds
    // before the &, so for layers 10 and 13 bit 13 of masks[10] is tested.
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j)
            if ((masks[layers[i]] >> layers[j] & 1u) && overlaps(shapes[i], shapes[j]))
                expected.insert({slots[i], slots[j]});
    // Guards against a layout with so few pairs that the comparison would prove little.
    ASSERT_GT(expected.size(), 100u);
    // An equal count together with every expected pair touching leaves no room for an extra or a
    // missing pair.
    EXPECT_EQ(world.pairCount(), expected.size());
    for (auto [a, b] : expected) EXPECT_TRUE(world.touching(a, b)) << a << "-" << b;
}

}  // namespace
