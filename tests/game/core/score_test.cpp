/*
 * Pins down how a raw value becomes credited points and how the score manager's gains reach the
 * current run's record.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"

using namespace game;

TEST(Score, AddScoreCountsTheMultiplierWithOneDecimalAndPointsInTens) {
    struct Case {
        float multipliar;
        int value;
        bool apply;
        int64_t points;
    };
    const Case cases[] = {
        {1, 15, true, 10},           {1, 9, true, 0},        {1, 100, false, 100},  {2.37f, 100, true, 230},
        {1.5f, 50, true, 70},  // a coin of 5: 5 x 10 x 1.5 = 75, cut to 70
        {5, 10, false, 10},          {0.05f, 1000, true, 0}, {-1, 100, true, -100}, {3.99f, 1, true, 0},
        {12.34f, 1000, true, 12300},
    };
    // Both factors are cut, not rounded: 2.37 becomes 2.3, so 100 gives 230, and 15 at 1 gives 10.
    // An unapplied multiplier leaves the value alone, so 10 at 5 stays 10.
    for (const Case& c : cases)
        EXPECT_EQ(ScoreManager::PointsFor(c.value, c.apply, c.multipliar), c.points)
            << c.value << " at " << c.multipliar << (c.apply ? "" : " (not applied)");
}

TEST(Score, ScoreAndMultiplierGoToTheRunRecord) {
    Session session;
    engine::World world;
    world.setService(&session);
    session.activeRunData = std::make_unique<RunData>();
    auto& score = world.createEntity().addComponent<ScoreManager>();
    EXPECT_EQ(score.Multipliar, 1);
    score.AddCoin(5);  // a coin: value, then ten points a unit
    score.AddScore(5 * 10, true);
    score.AddMultipliar(4);  // a graze at 5: ten points, multiplier unapplied
    score.AddScore(10, false);
    score.AddMultipliar(0.1f);
    EXPECT_EQ(score.Coin, 5);
    // 50 at multiplier 1 plus 10 unapplied.
    EXPECT_EQ(session.activeRunData->totalScore, 60);
    EXPECT_FLOAT_EQ(score.Multipliar, 5.1f);
    // The record holds the gains alone, 4 + 0.1, while the manager's own value also includes its
    // starting 1.
    EXPECT_FLOAT_EQ(session.activeRunData->totalMultipliar, 4.1f);

    session.activeRunData.reset();
    score.AddScore(100, true);  // no run: nothing to add to, nothing breaks
}
