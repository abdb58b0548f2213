/*
 * Checks how a rotator and a player-seeking turret turn over physics steps of 0.02 s. Expected
 * angles come from the step count, so a test first configures the component, then runs steps and
 * compares the rotation. Positive angles turn left and negative ones right. Time counters advance
 * after the angle is set, so the first step shows the state at time zero.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/projectiles/look_at_player.h"
#include "game/projectiles/rotate_manager.h"

namespace {

using game::RotateManager;

class RotationTest : public ::testing::Test {
protected:
    engine::World world;
    // A rotator made on an entity turned `z0` degrees.
    RotateManager& rotator(float z0, auto configure) {
        engine::Entity& e = world.createEntity("turret");
        // Switched off while the component is added and configured. Otherwise it would be created
        // with default values, and the starting rotation and settings it takes then would be the
        // wrong ones.
        e.setActive(false);
        e.transform().setRotation(z0);
        auto& r = e.addComponent<RotateManager>();
        configure(r);
        e.setActive(true);  // created now, with the authored values
        return r;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.runPhysicsStep();
    }
};

TEST_F(RotationTest, SpinTurnsByTwiceTheRangePerCycle) {
    auto& r = rotator(0, [](RotateManager& r) {
        r.goAround = true;
        r.range = 180;
        r.cycle = 1;
    });
    steps(1);
    // Twice the range per cycle is 2 × 180 / 1 = 360 degrees a second, so 0.02 s turns 7.2
    // degrees. The sign is negative because the direction was left at its default, Right.
    EXPECT_NEAR(r.transform().rotation(), -7.2f, 1e-4f);
    r.cycle = 2;  // the speed was taken at the first step
    steps(1);
    EXPECT_NEAR(r.transform().rotation(), -14.4f, 1e-4f);
}

TEST_F(RotationTest, SinSwingReachesSinOneOfTheRange) {
    auto& r = rotator(30, [](RotateManager& r) {
        r.range = 90;
        r.cycle = 2;
        r.direction = RotateManager::Direction::Left;
    });
    steps(25);  // t has reached 0.5
    // The angle is computed from t before t advances, so the value for 0.5 shows one step later,
    // on the 26th.
    steps(1);
    // 75.73 is 90 × sin(1), with the 1 in radians. The swing therefore peaks short of its range
    // here, and is added to the starting 30 degrees.
    EXPECT_NEAR(r.transform().rotation(), 30 + 75.73f, 0.05f);
}

TEST_F(RotationTest, PingPongSwingsToTheFullRangeAndBack) {
    auto& r = rotator(10, [](RotateManager& r) {
        r.range = 40;
        r.cycle = 1;
        r.roundType = RotateManager::RoundType::PingPong;
    });
    const float s = -1;  // Right
    struct Sample {
        int steps;
        float angle;
    };
    // t2 = 0, 0.5, 1, 1.5 at steps 0, 25, 50, 75 (0.02 s each, cycle 1).
    for (Sample sample : {Sample{1, 10}, Sample{25, 10 + s * 40}, Sample{25, 10}, Sample{25, 10 - s * 40}}) {
        steps(sample.steps);
        EXPECT_NEAR(r.transform().rotation(), sample.angle, 0.05f) << r.t2;
    }
}

TEST_F(RotationTest, FixedHoldsTheCreationRotationUnderATurningParent) {
    engine::Entity& parent = world.createEntity("boss");
    auto& r = rotator(25, [](RotateManager& r) { r.direction = RotateManager::Direction::Fixed; });
    r.transform().setParent(&parent.transform());
    // Turning the parent would carry the child to 25 + 70 = 95 degrees. The step has to bring its
    // world rotation back to 25.
    parent.transform().setRotation(70);
    steps(1);
    EXPECT_NEAR(r.transform().rotation(), 25, 1e-4f);
}

TEST_F(RotationTest, FrozenRotatorNeitherTurnsNorCounts) {
    engine::Entity& controller = world.createEntity("GameController");
    controller.setTag("GameController");
    auto& gm = controller.addComponent<game::GameManager>();
    gm.setEnabled(false);
    gm.stopTime = true;
    auto& r = rotator(0, [](RotateManager& r) { r.goAround = true; });
    steps(10);
    // Compared exactly, since a frozen rotator must not add even a tiny amount.
    EXPECT_EQ(r.transform().rotation(), 0);
    EXPECT_EQ(r.t, 0);
    EXPECT_EQ(r.t2, 0);
}

TEST_F(RotationTest, LookAtPlayerAimsAndKeepsItsLastRotationWhenThePlayerIsGone) {
    engine::Entity& ship = world.createEntity("ship");
    ship.setTag("Player");
    ship.transform().setPosition(engine::Vec2{3, 0});
    engine::Entity& turret = world.createEntity("turret");
    turret.addComponent<game::LookAtPlayer>();
    steps(1);
    EXPECT_NEAR(turret.transform().rotation(), -90, 1e-3f);  // up now points along +x
    world.destroy(ship);
    // Completes the ship's destruction, so the next step runs with no player to aim at and must
    // leave the rotation alone.
    world.endFrame();
    steps(1);
    EXPECT_NEAR(turret.transform().rotation(), -90, 1e-3f);
}

}  // namespace
