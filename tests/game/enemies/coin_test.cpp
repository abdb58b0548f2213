/*
 * Drives coins through whole frames in a small scene and reads back their public state: the pop
 * and fall, the pull to the ship, the credit, and the return without credit. A coin is taken from
 * the pool, placed, then stepped. Its start runs in the first frame, so a test that calls GetItem
 * directly steps once beforehand. Results are read from the shared score manager, session and
 * ship.
 */
#include <gtest/gtest.h>

#include "game/enemies/coin.h"
#include "tests/game/enemies/enemy_world.h"

namespace {

using game::Coin;
using Kind = game::ObjectPool::CoinType;

class CoinTest : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        ship->sp.maxStock = 3;  // room for charge: a full stock keeps the gauge empty
        ship->sp.stock = 0;
        // The ship's own frame update also fills the gauge with time; held still here, the
        // gauge shows the coins' share alone.
        ship->setEnabled(false);
    }
    Coin& drop(engine::Vec2 where, Kind kind = Kind::S) {
        auto* coin = static_cast<Coin*>(pool->InstantiateCoin(kind));
        coin->transform().setPosition(engine::Vec3(where, 0));
        return *coin;
    }
    engine::Vec2 at(const Coin& c) const { return c.transform().position().xy(); }
    // A coin that is picked up or lost is deactivated, not destroyed, so the reference from drop()
    // can still be read afterwards.
    bool taken(const Coin& c) const { return !c.entity().activeSelf(); }
    void moveShip(engine::Vec2 p) { ship->transform().setPosition(engine::Vec3(p, 0)); }
};

TEST_F(CoinTest, PopsUpSlowsAndFallsEverFaster) {
    Coin& c = drop({3, 5});  // waitTime 1, no random part, speed 3: a pop of 2 s
    frames(3);
    EXPECT_NEAR(c.fallSpeed, -1, 0.15f) << "it rises at a third of its speed";
    EXPECT_GT(at(c).y, 5);
    // Brings the total to 30 frames, half a second. The speed climbs from -1 to 3 over 2 s, as -1
    // + 2t, so it crosses 0 at t = 0.5.
    wait(0.5f - 3.0f / 60);
    EXPECT_NEAR(c.fallSpeed, 0, 0.05f);
    wait(1.5f);
    EXPECT_NEAR(c.fallSpeed, 3, 0.05f);
    wait(1);
    EXPECT_NEAR(c.fallSpeed, 3, 0.05f) << "and keeps that speed";
    EXPECT_FALSE(c.collected);
}

TEST_F(CoinTest, InsideTheCircleItFollowsTheShipShrinksAndIsCreditedOnce) {
    Coin& c = drop({1, -7});  // 1 unit from the ship, inside its 1.2
    frames(2);                // a physics step
    EXPECT_TRUE(c.collected);
    EXPECT_TRUE(c.isInPlayerCircle);
    moveShip({0.5f, -6.5f});
    // Five frames are about 0.08 s, less than half of the 0.18 s, so the coin is already shrinking
    // but still short of the ship's new place.
    frames(5);
    EXPECT_LT(c.transform().localScale().x, 1);
    EXPECT_GT(engine::distance(at(c), {0.5f, -6.5f}), 0.1f);
    frames(8);  // past 0.18 s of physics steps
    EXPECT_TRUE(taken(c));
    // A second credit in these extra frames would push the count past 1 and the points past 10.
    frames(10);
    EXPECT_EQ(score->Coin, 1);
    EXPECT_EQ(points(), 10);
    EXPECT_FLOAT_EQ(ship->sp.gauge, c.gaugePerCoin);
}

TEST_F(CoinTest, SentToTheShipFromAfarItClosesInAndIsTaken) {
    Coin& far = drop({4, 8}, Kind::M);
    frame();
    pool->CollectAllItems();
    frame();
    EXPECT_TRUE(far.collected);
    EXPECT_FALSE(far.isInPlayerCircle);
    const float before = engine::distance(at(far), {0, -7});
    frames(12);
    EXPECT_LT(engine::distance(at(far), {0, -7}), before);
    wait(2);
    EXPECT_TRUE(taken(far));
    EXPECT_EQ(score->Coin, 5);

    Coin& self = drop({-4, 6});
    self.autoCollect = true;
    // By -1 + 2t the speed is -0.2 at 0.4 s and 0.4 at 0.7 s, so the two checks stand on either
    // side of the turn at 0.5 s.
    wait(0.4f);
    EXPECT_FALSE(self.collected) << "still rising";
    wait(0.3f);
    EXPECT_TRUE(self.collected) << "it collects itself once it falls, far as the ship is";
}

TEST_F(CoinTest, WhenTheShipIsLostCoinsOnTheirWayPopUpAndFallAgain) {
    Coin& c = drop({4, 4});
    frame();
    pool->CollectAllItems();
    frames(5);
    ASSERT_TRUE(c.collected);
    hull->Die();  // the ship is deactivated
    frames(2);
    EXPECT_FALSE(c.collected);
    const float y = at(c).y;
    frames(10);
    EXPECT_GT(at(c).y, y) << "it pops up once more";
    wait(3);
    EXPECT_LT(at(c).y, y);
    EXPECT_EQ(score->Coin, 0);
}

TEST_F(CoinTest, ACoinThatFallsOffTheBottomGoesBackWithoutCredit) {
    Coin& c = drop({4, -10.9f});  // the line is 5 % of the view below its bottom, y = -11
    // The pop lifts it to about -10.65 by now. It is back at -10.9 after 1 s and crosses -11 near
    // 1.1 s, well within the next wait.
    wait(0.5f);
    EXPECT_FALSE(taken(c));
    wait(2.5f);
    EXPECT_TRUE(taken(c));
    EXPECT_EQ(score->Coin, 0);
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(coinsOut(), 0u);
}

TEST_F(CoinTest, GaugeChargeByModeLoopAndShipAndPointsWithTheMultiplier) {
    struct Case {
        game::GameMode mode;
        int loop;
        float rate;
    };
    for (Case c : {Case{game::GameMode::Normal, 0, 1}, Case{game::GameMode::Hard, 0, 0.5f},
                   Case{game::GameMode::Endless, 0, 1}, Case{game::GameMode::Endless, 1, 0.5f},
                   Case{game::GameMode::Endless, 2, 0}, Case{game::GameMode::Normal, 2, 0}}) {
        setMode(c.mode, c.loop);
        EXPECT_FLOAT_EQ(Coin::ItemRecovaryRate(session), c.rate) << static_cast<int>(c.mode) << " " << c.loop;
    }
    // The default loop of 0 also clears the loop 2 left by the last case, which would hold the
    // rate at 0.
    setMode(game::GameMode::Normal);
    ship->sp.itemRecovaryRate = 2;
    score->Multipliar = 1.5f;
    Coin& big = drop({4, 5}, Kind::M);
    frame();  // it starts: it finds the ship and the score
    big.GetItem();
    EXPECT_EQ(points(), 70) << "5 coins x 10 x 1.5 = 75, cut down to tens";
    EXPECT_EQ(score->Coin, 5);
    // The charge goes by pick-up, not by value: a coin worth 5 adds one gaugePerCoin, times the
    // ship's rate of 2 and the mode's 1.
    EXPECT_FLOAT_EQ(ship->sp.gauge, 2 * big.gaugePerCoin);
    ship->sp.type = game::PlayerController::SPType::Overdrive;
    Coin& small = drop({4, 5});
    frame();
    small.GetItem();
    EXPECT_FLOAT_EQ(ship->sp.gauge, 2 * big.gaugePerCoin) << "grazes feed an Overdrive, coins never";
}

}  // namespace
