/*
 * Drives turrets with a gun and hit points through a small world, one fixed step at a time, to
 * check when they fire and how they come back after death. The fixture's disabled game manager
 * only supplies the run's state, which a test sets by hand before stepping. Time passes only
 * inside run(), so each wait is a whole number of frames.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/shooter.h"
#include "game/sandbox/turret.h"
#include "game/sandbox/turret_respawner.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class SandboxWorld : public ::testing::Test {
protected:
    engine::World world;
    game::GameManager* controller = nullptr;

    void SetUp() override {
        engine::Entity& e = world.createEntity("GameController");
        e.setTag("GameController");
        controller = &e.addComponent<game::GameManager>();
        controller->setEnabled(false);  // holds its state only
    }
    // The added half rounds to the nearest frame: 0.15 seconds gives 9 steps, where plain
    // truncation could lose one to float error.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) world.step(kFrame);
    }
    // A turret under `parent` with a gun on a child, and hit points.
    engine::Entity& turret(engine::Transform* parent, float fireDelay) {
        engine::Entity& t = world.createEntity("Turret", parent);
        t.addComponent<game::Aircraft>().maxHP = 5;
        // The entity has to outlive its death, as the tests go on using the same reference.
        t.getComponent<game::Aircraft>()->dontDestroyOnDied = true;
        t.addComponent<game::Turret>().fireDelay = fireDelay;
        world.createEntity("Gun", &t.transform()).addComponent<game::Shooter>().cycle = 10;
        return t;
    }
    static game::Shooter& gun(engine::Entity& t) { return *t.getComponentInChildren<game::Shooter>(true); }
};

TEST_F(SandboxWorld, TurretFiresOnlyWhileTheRunPlaysAndAfterItsDelay) {
    engine::Entity& t = turret(nullptr, 0.5f);
    // A full second here is twice the delay, so the 0.4 second check below shows that the delay
    // counts only while playing.
    controller->state = game::GameManager::State::TapToStart;
    run(1);
    EXPECT_FALSE(gun(t).IsShooting);
    controller->state = game::GameManager::State::Playing;
    run(0.4f);
    EXPECT_FALSE(gun(t).IsShooting);  // still waiting out its delay
    run(0.2f);
    EXPECT_TRUE(gun(t).IsShooting);
}

TEST_F(SandboxWorld, DeadTurretComesBackWithFullHitPointsAndIsCountedOnce) {
    engine::Entity& turrets = world.createEntity("Turrets");
    auto& respawner = turrets.addComponent<game::TurretRespawner>();
    respawner.respawnDelay = 1;
    engine::Entity& t = turret(&turrets.transform(), 0);
    controller->state = game::GameManager::State::Playing;
    run(0.1f);
    t.getComponent<game::Aircraft>()->Damage(5, false);
    EXPECT_FALSE(t.activeSelf());
    run(0.9f);
    EXPECT_FALSE(t.activeSelf());
    EXPECT_EQ(respawner.turretsDestroyed, 1);
    // 54 frames have passed since the death; 9 more make 1.05 seconds, just beyond the respawn
    // delay.
    run(0.15f);
    ASSERT_TRUE(t.activeSelf());
    EXPECT_TRUE(t.getComponent<game::Aircraft>()->Alive);
    EXPECT_EQ(t.getComponent<game::Aircraft>()->HP, 5);
    EXPECT_EQ(respawner.turretsDestroyed, 1);
    run(0.1f);
    EXPECT_TRUE(gun(t).IsShooting);  // and fires again
    t.getComponent<game::Aircraft>()->Die();
    run(0.1f);
    EXPECT_EQ(respawner.turretsDestroyed, 2);
}

}  // namespace
