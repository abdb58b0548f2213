#include <gtest/gtest.h>

#include "engine/render/draw_list.h"
#include "engine/scene/swarm.h"

namespace engine {

TEST(DrawList, SortsByLayerThenOrderThenSubmissionAndMergesBatches) {
    Sprite a{.texture = 0}, b{.texture = 1};
    DrawList list;
    list.sprite({.sprite = &a, .sorting = {0, 2}});                            // 0
    list.sprite({.sprite = &b, .sorting = {1, 0}});                            // 1
    list.sprite({.sprite = &a, .sorting = {0, 1}});                            // 2
    list.sprite({.sprite = &a, .sorting = {0, 2}, .blend = Blend::Additive});  // 3
    list.sprite({.sprite = &a, .sorting = {0, 2}, .blend = Blend::Additive});  // 4
    list.sprite({.sprite = &b, .sorting = {-1, 50}});                          // 5
    const auto& batches = list.build();
    // Draw order: 5 | 2, 0 | 3, 4 | 1
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].texture, 1u);
    EXPECT_EQ(batches[1].texture, 0u);
    EXPECT_EQ(batches[1].quadCount, 2u);
    EXPECT_EQ(batches[2].blend, Blend::Additive);
    EXPECT_EQ(batches[2].quadCount, 2u);
    EXPECT_EQ(batches[3].texture, 1u);
    // The quads of each batch in draw order, as runs of the vertex list: 2 and 0 lie apart,
    // 3 and 4 side by side.
    std::vector<std::vector<uint32_t>> quads;
    for (const Batch& b : batches) {
        quads.emplace_back();
        for (uint32_t r = b.firstRun; r < b.firstRun + b.runCount; ++r)
            for (uint32_t q = 0; q < list.runs()[r].count; ++q)
                quads.back().push_back(list.runs()[r].first + q);
    }
    EXPECT_EQ(quads, (std::vector<std::vector<uint32_t>>{{5}, {2, 0}, {3, 4}, {1}}));
    EXPECT_EQ(batches[2].runCount, 1u);
}

TEST(DrawList, PlacesRotatedScaledFlippedSpritesAroundTheirPivot) {
    Sprite s{.u0 = 0.25f,
             .v0 = 0,
             .u1 = 0.5f,
             .v1 = 0.5f,
             .widthPixels = 16,
             .heightPixels = 8,
             .pixelsPerUnit = 8,
             .pivot = {0, 0}};
    DrawList list;
    list.sprite({.sprite = &s, .position = {1, 1}, .rotation = 90, .scale = {2, 1}, .flipX = true});
    const auto& v = list.vertices();
    ASSERT_EQ(v.size(), 4u);
    // 2 x 1 units scaled to 4 x 1, turned a quarter: its x axis now points up.
    EXPECT_NEAR(v[0].x, 1, 1e-5f);
    EXPECT_NEAR(v[0].y, 1, 1e-5f);
    EXPECT_NEAR(v[1].x, 1, 1e-5f);
    EXPECT_NEAR(v[1].y, 5, 1e-5f);
    EXPECT_NEAR(v[2].x, 0, 1e-5f);
    EXPECT_NEAR(v[2].y, 5, 1e-5f);
    EXPECT_EQ(v[0].u, uvUnit(0.5f));  // flipped
    EXPECT_EQ(v[1].u, uvUnit(0.25f));
    EXPECT_EQ(v[0].v, uvUnit(0.5f));  // bottom edge samples the lower texel row
}

TEST(DrawList, ClipKeepsThePartInsideWithItsTextureAndDropsWhatLiesOutside) {
    DrawList list;
    Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const float uv[4] = {0, 0, 1, 1};  // v 0 at the top edge
    const Color white[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    list.rect({-5, -5}, {-1, -1}, {1, 1, 1, 1}, {});  // before the mark: untouched
    DrawList::Mark m = list.mark();
    list.quad(square, uv, white, 0, {});
    Vec2 far[4] = {{20, 20}, {30, 20}, {30, 30}, {20, 30}};
    list.quad(far, uv, white, 0, {});
    Vec2 diamond[4] = {{5, -5}, {15, 5}, {5, 15}, {-5, 5}};
    list.quad(diamond, uv, white, 0, {});
    list.clip(m, {2, 5}, {12, 12});

    const auto& v = list.vertices();
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[0].x, -5);
    // The square: x 2..10, y 5..10, with u 0.2..1 and v 0.5 (its middle) to 0 (its top).
    EXPECT_FLOAT_EQ(v[4].x, 2);
    EXPECT_FLOAT_EQ(v[4].y, 5);
    EXPECT_FLOAT_EQ(v[6].x, 10);
    EXPECT_FLOAT_EQ(v[6].y, 10);
    EXPECT_NEAR(uvOf(v[4].u), 0.2f, 1e-4f);
    EXPECT_EQ(v[5].u, uvUnit(1));
    EXPECT_EQ(v[4].v, uvUnit(0.5f));
    EXPECT_EQ(v[6].v, 0);
    // Wholly outside: no area left.
    for (int i = 8; i < 12; ++i) EXPECT_TRUE(v[i].x == v[8].x && v[i].y == v[8].y);
    // Turned: its corners are pulled inside.
    for (int i = 12; i < 16; ++i) {
        EXPECT_TRUE(v[i].x >= 2 && v[i].x <= 12) << i;
        EXPECT_TRUE(v[i].y >= 5 && v[i].y <= 12) << i;
    }
}

TEST(DrawList, PackColorIsPremultipliedAndClamped) {
    EXPECT_EQ(packColor({1, 0, 0, 1}), 0xFF0000FFu);
    // Half is 127.5, rounded up to 0x80, and each colour channel is multiplied by it.
    EXPECT_EQ(packColor({1, 1, 1, 0.5f}), 0x80808080u);
    // Red sits in the lowest byte and alpha in the highest; 2 and 3 are cut to 1, and -1 to 0.
    EXPECT_EQ(packColor({2, -1, 0, 3}), 0xFF0000FFu);
}

}  // namespace engine

namespace engine {

// A swarm's quads are those sprite() writes for the same placements; holes and elements
// wholly outside the view are left out, and an upright one is drawn unturned.
TEST(DrawSwarm, WritesTheQuadsSpriteWritesForEachElementInView) {
    Sprite s{.texture = 3,
             .u0 = 0.25f,
             .v0 = 0,
             .u1 = 0.5f,
             .v1 = 0.5f,
             .widthPixels = 16,
             .heightPixels = 8,
             .pixelsPerUnit = 8,
             .pivot = {0.25f, 0.5f}};
    Swarm<int> swarm;
    swarm.add({.position = {1, 2}, .rotation = 30, .scale = {2, 1}, .rgba = 0xff00ff00u}, 0);
    const SwarmHandle gone = swarm.add({.position = {0, 0}}, 1);
    swarm.add({.position = {50, 0}}, 2);  // far out of view
    swarm.add({.position = {-1, -1}, .rotation = 75, .flags = SwarmCore::kUpright}, 3);
    swarm.remove(swarm.find(gone));

    DrawList fromSwarm, fromSprites;
    drawSwarm(fromSwarm, swarm, s, {2, 5}, Blend::Additive, {-10, -10}, {10, 10});
    const Color green{0, 1, 0, 1};
    fromSprites.sprite({.sprite = &s,
                        .position = {1, 2},
                        .rotation = 30,
                        .scale = {2, 1},
                        .tint = green,
                        .sorting = {2, 5},
                        .blend = Blend::Additive});
    fromSprites.sprite({.sprite = &s,
                        .position = {-1, -1},
                        .tint = Color{1, 1, 1, 1},
                        .sorting = {2, 5},
                        .blend = Blend::Additive});
    ASSERT_EQ(fromSwarm.quadCount(), 2u);
    for (size_t i = 0; i < 8; ++i) {
        const Vertex &a = fromSwarm.vertices()[i], &b = fromSprites.vertices()[i];
        EXPECT_NEAR(a.x, b.x, 1e-5f) << i;
        EXPECT_NEAR(a.y, b.y, 1e-5f) << i;
        EXPECT_EQ(a.u, b.u) << i;
        EXPECT_EQ(a.v, b.v) << i;
        EXPECT_EQ(a.rgba, b.rgba) << i;
    }
    const auto& batches = fromSwarm.build();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, 3u);
    EXPECT_EQ(batches[0].blend, Blend::Additive);
}

}  // namespace engine
