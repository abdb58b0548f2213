/*
 * Places motionless bullets around a graze counter in a started run and lets time pass, then reads
 * the result from the run's score and multiplier. The counter sits on an entity of its own at the
 * origin, so a bullet's position is also its offset from the circle's centre.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/player/graze_counter.h"
#include "game/projectiles/bullet.h"
#include "tests/game/core/run_world.h"

using namespace game;

class Graze : public RunWorld {
protected:
    void SetUp() override {
        RunWorld::SetUp();
        engine::addPhysics(world);
        startRun();
        press(engine::Key::Space);
        engine::Entity& ship = world.createEntity("GrazeCounter");
        counter = &ship.addComponent<GrazeCounter>();
        counter->range = 1;
    }
    engine::Entity& bullet(engine::Vec2 at, const char* tag = "Bullet", const char* target = "Player") {
        engine::Entity& b = world.createEntity("bullet");
        b.setTag(tag);
        b.transform().setPosition(at);
        b.addComponent<engine::CircleCollider>().setRadius(0.1f);
        auto& shot = b.addComponent<Bullet>();
        shot.TargetTag = target;
        // Keeps the bullet at its distance, so it is inside or outside for every check of a wait.
        shot.Speed = 0;
        return b;
    }
    // Holds only while grazes are the sole source of score: 10 points each, so 90 points read as
    // 9.
    int64_t grazes() const { return session.activeRunData->totalScore / 10; }

    GrazeCounter* counter = nullptr;
};

TEST_F(Graze, EachEnemyBulletInsideCountsAtEveryCheckAboutTwentyTimesASecond) {
    bullet({0.5f, 0});
    bullet({0, 0.3f}, "Untagged");          // not an enemy bullet
    bullet({3, 0});                         // outside the circle
    bullet({0, -0.5f}, "Bullet", "Enemy");  // the ship's own kind of shot
    wait(0.5f);
    EXPECT_GE(grazes(), 9);
    EXPECT_LE(grazes(), 10);
    EXPECT_NEAR(gm().scoreManager->Multipliar, 1 + 0.1f * float(grazes()), 1e-4);

    // The first bullet is still inside and goes on counting, hence a difference: 2 checks x 2
    // bullets = 4.
    int64_t before = grazes();
    bullet({-0.5f, 0});
    wait(0.1f);  // two checks, two bullets each
    EXPECT_EQ(grazes() - before, 4);

    press(engine::Key::Escape);  // paused: scaled time stands still, nothing counts
    before = grazes();
    wait(1);
    EXPECT_EQ(grazes(), before);
}

TEST_F(Graze, GrazePointsIgnoreTheMultiplier) {
    gm().scoreManager->Multipliar = 5;
    bullet({0.5f, 0});
    // Four frames are about 0.067 s: past one check interval of about 0.05 s, short of two.
    wait(4 / 60.0f);  // the first check
    EXPECT_EQ(session.activeRunData->totalScore, 10);
    EXPECT_FLOAT_EQ(gm().scoreManager->Multipliar, 5.1f);
}
