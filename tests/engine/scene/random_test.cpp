/*
 * Checks that a generator's state can be saved and restored, and that its ranges keep their
 * bounds.
 */
#include <gtest/gtest.h>

#include "engine/scene/random.h"

using engine::Random;

TEST(Random, StateReadAndRestoredRepeatsTheSequence) {
    Random r(1234);
    // One draw first, so the saved state is from mid-sequence rather than the fresh seed.
    r.nextU32();
    Random::State saved = r.state();
    std::vector<int> first, second;
    for (int i = 0; i < 20; ++i) first.push_back(r.range(0, 100));
    r.setState(saved);
    for (int i = 0; i < 20; ++i) second.push_back(r.range(0, 100));
    EXPECT_EQ(first, second);
    Random same(1234);
    same.nextU32();
    EXPECT_EQ(same.state(), saved);
}

TEST(Random, RangesStayInBounds) {
    Random r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is exclusive for integers, giving -3 to 2; the float check admits its
        // upper bound.
        int v = r.range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        sawMin |= v == -3;
        sawMaxMinusOne |= v == 2;
        float f = r.range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
        ASSERT_LE(r.insideUnitCircle().lengthSquared(), 1.0001f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty range returns its lower bound.
    EXPECT_EQ(r.range(5, 5), 5);
}
