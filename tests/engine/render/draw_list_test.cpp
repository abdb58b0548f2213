/*
 * Checks the geometry a DrawList stores and the order in which it draws it. Sprites, rects and
 * quads add four vertices each in the order of submission, and build then sorts by writing the
 * indices, leaving the vertices where they are. Neighbours in the sorted order that share a
 * texture and a blend mode become one batch. A mark remembers a place in the list, so that clip
 * can change what was added after it.
 */
#include <gtest/gtest.h>

#include "engine/render/draw_list.h"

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
    std::vector<uint32_t> indices;
    const auto& batches = list.build(indices);
    // Draw order: 5 | 2, 0 | 3, 4 | 1
    ASSERT_EQ(batches.size(), 4u);
    // Quad 5 comes first although its order is 50, because the layer outranks the order. Its
    // texture is also that of quad 1, but joining the two would draw one of them out of turn.
    EXPECT_EQ(batches[0].texture, 1u);
    EXPECT_EQ(batches[1].texture, 0u);
    EXPECT_EQ(batches[1].indexCount, 12u);
    EXPECT_EQ(batches[2].blend, Blend::Additive);
    EXPECT_EQ(batches[2].indexCount, 12u);
    EXPECT_EQ(batches[3].texture, 1u);
    // Each quad takes six indices and four vertices, so a slot's first index divided by 4 is the
    // number of the submitted quad.
    auto quadAt = [&](size_t slot) { return indices[slot * 6] / 4; };
    EXPECT_EQ(quadAt(0), 5u);
    EXPECT_EQ(quadAt(1), 2u);
    EXPECT_EQ(quadAt(2), 0u);
    EXPECT_EQ(quadAt(5), 1u);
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
    // Scaling comes before turning: the far bottom corner (2, 0) becomes (4, 0), then (0, 4), and
    // lands on (1, 5).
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
    // The flip swaps the u values and leaves the corners where they are, so the vertex order stays
    // the same.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);  // flipped
    EXPECT_FLOAT_EQ(v[1].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);  // bottom edge samples the lower texel row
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
    // The diamond's four corners all lie outside the clip box, though its middle is inside.
    Vec2 diamond[4] = {{5, -5}, {15, 5}, {5, 15}, {-5, 5}};
    list.quad(diamond, uv, white, 0, {});
    list.clip(m, {2, 5}, {12, 12});

    const auto& v = list.vertices();
    // Clipping removes no vertices: four quads stay four quads, so the index arithmetic still
    // holds.
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[0].x, -5);
    // The square: x 2..10, y 5..10, with u 0.2..1 and v 0.5 (its middle) to 0 (its top).
    EXPECT_FLOAT_EQ(v[4].x, 2);
    EXPECT_FLOAT_EQ(v[4].y, 5);
    EXPECT_FLOAT_EQ(v[6].x, 10);
    EXPECT_FLOAT_EQ(v[6].y, 10);
    EXPECT_FLOAT_EQ(v[4].u, 0.2f);
    EXPECT_FLOAT_EQ(v[5].u, 1);
    EXPECT_FLOAT_EQ(v[4].v, 0.5f);
    EXPECT_FLOAT_EQ(v[6].v, 0);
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
