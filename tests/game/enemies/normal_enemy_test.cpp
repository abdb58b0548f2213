/*
 * Runs enemies in a small world, frame by frame, and checks their hit points, movement, firing
 * window, removal, drops, choice of guns and contact with the ship. A test spawns an enemy through
 * the fixture's enemy(), whose callback sets fields, then steps time with frame, frames or wait
 * and compares bullets, coins or velocity with an earlier reading. Loops over cases share one
 * world, so a case must be rid of its enemy before the next begins, or the old one could add
 * bullets to the next count. Stage, loop and mode are set ahead of the spawn they are to affect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/components.h"
#include "game/enemies/enemy.h"
#include "tests/game/enemies/enemy_world.h"

namespace {

using game::NormalEnemy;
using AI = game::NormalEnemy::AI;
using engine::Vec2;

class NormalEnemyTest : public EnemyWorld {
protected:
    engine::Camera& camera() { return world.service<engine::RenderSystem>()->camera(); }
    Vec2 velocity(const NormalEnemy& e) const { return e.GetRigidbody()->velocity(); }
};

// The expected values follow authored x (1 + 0.4 x (stage + 5 x loop)). Stage 2 in loop 1 counts
// as 7 steps, so 10 becomes 10 x 3.8 = 38; stage 0 in loop 2 counts as 10 steps, so 3 becomes 15.
TEST_F(NormalEnemyTest, HitPointsGrowFortyPercentAStageAndALoopCountsFiveStages) {
    struct Case {
        int stage, loop;
        float authored, expected;
    };
    for (Case c : {Case{0, 0, 10, 10}, Case{1, 0, 10, 14}, Case{4, 0, 6, 15.6f}, Case{2, 1, 10, 38},
                   Case{0, 2, 3, 15}}) {
        EXPECT_FLOAT_EQ(game::Enemy::ScaledHP(c.authored, c.stage, c.loop, 0.4f), c.expected)
            << c.stage << " " << c.loop;
    }
    // The table's 38 again, now through a live enemy: the session is set before the spawn, and
    // current and maximum hit points must both come out scaled.
    session.stageIndex = 2;
    session.loop = 1;
    NormalEnemy& e = enemy(AI::Static, {0, 0});
    frame();
    EXPECT_FLOAT_EQ(e.aircraft->maxHP, 38);
    EXPECT_FLOAT_EQ(e.aircraft->HP, 38);
}

TEST_F(NormalEnemyTest, EachPatternMovesAndFiresByPhase) {
    struct Phase {
        Vec2 velocity;
        bool fires;
    };
    struct Case {
        AI ai;
        Phase move, wait, after;
    };
    const Vec2 down{0, -2}, drift{0, -0.5f}, stop{};
    const Case cases[] = {
        {AI::Homing, {down, false}, {stop, false}, {down, false}},
        {AI::MoveDown, {down, true}, {stop, true}, {down, true}},
        {AI::ReturnUp, {down, false}, {drift, true}, {{0, 2}, false}},
        {AI::ReturnDown, {down, false}, {drift, true}, {down, false}},
        {AI::ReturnRight, {down, false}, {stop, true}, {{2, 0}, false}},
        {AI::ReturnLeft, {down, false}, {stop, true}, {{-2, 0}, false}},
        {AI::Static, {stop, false}, {stop, true}, {stop, false}},
        {AI::Straight, {down, true}, {drift, true}, {down, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ai));
        NormalEnemy& e = enemy(c.ai, {0, 2}, [](NormalEnemy& n) {
            n.speed = 2;
            n.speed_waiting = 0.5f;
            n.moveTime = 1;
            n.waitTime = 1;
        });
        const char* names[] = {"move", "wait", "after"};
        const Phase* phases[] = {&c.move, &c.wait, &c.after};
        // The lead of 3 frames keeps readings off the phase changes. A round takes 50 + 10 = 60
        // frames, one phase, so velocity is read at frames 53, 113 and 173, and each bullet count
        // starts 3 frames into its phase.
        frames(3);  // into the move phase
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(names[p]);
            const size_t before = bulletsOut();
            frames(50);  // most of the phase's second
            EXPECT_NEAR(velocity(e).x, phases[p]->velocity.x, 1e-4f);
            EXPECT_NEAR(velocity(e).y, phases[p]->velocity.y, 1e-4f);
            EXPECT_EQ(bulletsOut() > before, phases[p]->fires);
            frames(10);
        }
        world.destroy(e.entity());
        frame();
    }
}

// The cases sit close on both sides of the limits: on the left -0.069 fires and -0.071 does not,
// at the bottom -0.04 and -0.06, on the right 0.999 and 1.001. At the top there is one case, 1.02,
// which must not fire.
TEST_F(NormalEnemyTest, FiresOnlyInsideTheWindowThatReachesPastTheLeftAndBottomEdges) {
    struct Case {
        Vec2 viewport;
        bool fires;
    };
    for (Case c : {Case{{0.5f, 1.02f}, false}, Case{{-0.05f, 0.5f}, true}, Case{{1.02f, 0.5f}, false},
                   Case{{0.5f, -0.04f}, true}, Case{{0.5f, -0.06f}, false}, Case{{-0.069f, 0.5f}, true},
                   Case{{-0.071f, 0.5f}, false}, Case{{0.999f, 0.5f}, true}, Case{{1.001f, 0.5f}, false}}) {
        SCOPED_TRACE(testing::Message() << c.viewport.x << ", " << c.viewport.y);
        NormalEnemy& e = enemy(AI::Static, camera().viewportToWorld(c.viewport), [](NormalEnemy& n) {
            n.waitTime = 10;  // Static fires in its wait phase
        });
        const size_t before = bulletsOut();
        frames(3);
        EXPECT_EQ(bulletsOut() > before, c.fires);
        world.destroy(e.entity());
        frame();
    }
}

TEST_F(NormalEnemyTest, LeavingTheScreenRemovesItOnlyAfterHalfASecondAndCreditsNothing) {
    NormalEnemy& early = enemy(AI::Static, {-2, 0});
    NormalEnemy& late = enemy(AI::Static, {2, 0});
    early.dropCoins = late.dropCoins = 5;
    // Refs, because an enemy may be destroyed during the test: they turn false then, where the
    // plain references would dangle.
    engine::Ref<NormalEnemy> earlyRef(&early), lateRef(&late);
    frames(2);
    EXPECT_EQ(early.entity().tag(), "Enemy") << "tagged once it came into view";
    // Both enemies start together. early leaves at about 0.3 s and late at about 0.6 s, so the
    // half second falls between the two checks; early is not asked about again once that time has
    // passed.
    wait(0.3f);
    early.transform().setPosition(engine::Vec3(-40, 0, 0));
    frames(2);
    EXPECT_TRUE(earlyRef) << "0.3 s after its start it stays";
    wait(0.3f);
    late.transform().setPosition(engine::Vec3(40, 0, 0));
    frames(2);
    EXPECT_FALSE(lateRef) << "0.6 s after its start it is removed";
    // Both carried 5 coins, so zero here shows that leaving is not handled as a death.
    EXPECT_EQ(coinsOut(), 0u);
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(session.activeData.playData.enemiesDefeated, 0);
}

TEST_F(NormalEnemyTest, ShootBackNearTheShipAndTheDeathsOtherTraces) {
    struct Case {
        float above;
        bool shootsBack;
    };
    // The ship is at y = -7, so the enemy stands at -2.1 and then at -2. A distance of exactly 5
    // already shoots back.
    for (Case c : {Case{4.9f, false}, Case{5.0f, true}}) {
        SCOPED_TRACE(c.above);
        NormalEnemy& e =
            enemy(AI::Static, {0, -7 + c.above}, [](NormalEnemy& n) { n.dontShotBackNearPlayer = true; });
        e.shooters.shooters_shootBack = {&gun(e.entity(), "Back")};
        frame();
        // No frame runs between the two bullet counts, so new bullets come from the death and not
        // from the enemy's usual firing.
        const size_t before = bulletsOut();
        e.aircraft->Damage(100, false);
        EXPECT_EQ(bulletsOut() > before, c.shootsBack);
        frame();
    }
    // Both deaths count, whether or not the enemy shot back, at 100 points each.
    EXPECT_EQ(session.activeData.playData.enemiesDefeated, 2);
    EXPECT_EQ(points(), 200);
}

TEST_F(NormalEnemyTest, CoinsScatterInTheirDiscAndBigCoinsTakeFiveEach) {
    NormalEnemy& e = enemy(AI::Static, {1, 2}, [](NormalEnemy& n) {
        n.dropCoins = 12;
        n.dropCoinRange = 0.5f;
    });
    frame();
    auto count = [&](game::ObjectPool::CoinType kind) {
        size_t n = 0;
        for (const auto& c : pool->activeCoinList)
            if (c && c->coinType == kind) ++n;
        return n;
    };
    e.DropCoins(false);
    EXPECT_EQ(count(game::ObjectPool::CoinType::S), 12u);
    for (const auto& c : pool->activeCoinList)
        EXPECT_LE(engine::distance(c->transform().position().xy(), {1, 2}), 0.5f + 1e-5f);
    const auto dropped = pool->activeCoinList;  // returning a coin takes it off the list
    for (const auto& c : dropped) static_cast<game::Coin*>(c.get())->DestroyItem();
    // Five coins go into a big one: 12 = 2 x 5 + 2, so two M and two S. The first drop had to go
    // back before this, or its 12 S would still be counted.
    e.DropCoins(true);
    EXPECT_EQ(count(game::ObjectPool::CoinType::M), 2u);
    EXPECT_EQ(count(game::ObjectPool::CoinType::S), 2u);
}

TEST_F(NormalEnemyTest, TheModeChoosesTheGunsAndAimsThemAtTheShip) {
    struct Case {
        game::GameMode mode;
        int loop;
        bool hard;
    };
    // Endless appears twice because its loop decides: loop 0 has the ordinary guns, loop 1 the
    // hard ones.
    for (Case c : {Case{game::GameMode::Normal, 0, false}, Case{game::GameMode::Hard, 0, true},
                   Case{game::GameMode::Endless, 0, false}, Case{game::GameMode::Endless, 1, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.loop);
        setMode(c.mode, c.loop);
        NormalEnemy& e = enemy(AI::Static, {0, 0});
        frame();
        ASSERT_NE(e.GetShooters(), nullptr);
        EXPECT_EQ(e.GetShooters(), c.hard ? &e.shooters_hard : &e.shooters);
        EXPECT_EQ(e.GetShooters()->shooters.front()->targetTag, "Player");
        world.destroy(e.entity());
        frame();
    }
}

TEST_F(NormalEnemyTest, WhileTimeStandsStillItHoldsItsPlaceClockAndHeading) {
    NormalEnemy& e = enemy(AI::MoveDown, {0, 3}, [](NormalEnemy& n) {
        n.speed = 2;
        n.moveTime = 1;
        n.lookPlayer = true;
        n.rotationSpeed = 1;
    });
    wait(0.5f);
    gm->stopTime = true;
    // One frame with time stopped before the reading, so the enemy has already come to rest when
    // its values are taken.
    frame();
    const float count = e.count, rotation = e.transform().rotation();
    const engine::Vec3 place = e.transform().position();
    wait(1);
    EXPECT_EQ(e.count, count);
    EXPECT_EQ(e.transform().rotation(), rotation);
    EXPECT_NEAR(e.transform().position().y, place.y, 1e-4f);
    EXPECT_EQ(velocity(e), Vec2{});
    gm->stopTime = false;
    frame();
    EXPECT_GT(e.count, count);
}

TEST_F(NormalEnemyTest, TouchingTheShipHurtsItUnlessTheEnemyMayNotBeTouched) {
    NormalEnemy& harmless = enemy(AI::Static, {0, -7}, [](NormalEnemy& n) { n.dontTouch = true; });
    frames(3);
    EXPECT_TRUE(hull->Alive);
    world.destroy(harmless.entity());
    frame();
    // The same spot without the flag. This enemy comes second because it kills the ship, and the
    // first check needs the ship alive.
    enemy(AI::Static, {0, -7});
    frames(3);
    EXPECT_FALSE(hull->Alive);
}

}  // namespace
