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
    EXPECT_EQ(batches[0].texture, 1u);
    EXPECT_EQ(batches[1].texture, 0u);
    EXPECT_EQ(batches[1].indexCount, 12u);
    EXPECT_EQ(batches[2].blend, Blend::Additive);
    EXPECT_EQ(batches[2].indexCount, 12u);
    EXPECT_EQ(batches[3].texture, 1u);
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
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);  // flipped
    EXPECT_FLOAT_EQ(v[1].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);  // bottom edge samples the lower texel row
}

TEST(DrawList, PackColorIsPremultipliedAndClamped) {
    EXPECT_EQ(packColor({1, 0, 0, 1}), 0xFF0000FFu);
    EXPECT_EQ(packColor({1, 1, 1, 0.5f}), 0x80808080u);
    EXPECT_EQ(packColor({2, -1, 0, 3}), 0xFF0000FFu);
}

}  // namespace engine
