/*
 * Checks that a Dice repeats its sequence for a given seed whatever else is drawn from the shared
 * generator, and checks the sign conventions of the angle and cross product helpers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/random.h"
#include "game/core/dice.h"
#include "game/core/math_assistant.h"

using namespace game;

TEST(Dice, SequenceDependsOnlyOnItsSeedAndNeverShiftsTheGlobalOne) {
    engine::Random global;
    auto draws = [&global](Dice& d, bool interleaveGlobal) {
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) {
            if (interleaveGlobal) global.range(0, 1000);
            out.push_back(d.Range(0, 50));
        }
        return out;
    };
    Dice a(global, 123456), b(global, 123456), other(global, 654321);
    EXPECT_EQ(draws(a, false), draws(b, true));
    Dice c(global, 123456);
    EXPECT_NE(draws(other, false), draws(c, false));

    // Two generators with one seed run in step; a draw that Range took from global would put it
    // ahead of expected at once.
    global.setSeed(7);
    engine::Random expected(7);
    Dice d(global, 99);
    for (int i = 0; i < 5; ++i) {
        d.Range(0, 10);
        EXPECT_EQ(global.nextU32(), expected.nextU32());
    }
    EXPECT_EQ(d.Range(4, 4), 4);
}

TEST(MathAssistant, SignedAngles) {
    struct Case {
        engine::Vec2 from, to;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0}, {0, 1}, 90}, {{0, 1}, {1, 0}, -90}, {{1, 0}, {-1, 0}, 180},
        {{0, 0}, {1, 0}, 0},  {{2, 0}, {1, 1}, 45},
    };
    for (const Case& c : cases) EXPECT_NEAR(MathAssistant::AngleWithSign(c.from, c.to), c.degrees, 1e-3);
    // 1 * 4 - 2 * 3 = -2; swapping the arguments would flip the sign.
    EXPECT_EQ(MathAssistant::Cross2D({1, 2}, {3, 4}), -2);
}
