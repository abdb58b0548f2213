#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/core/tag_names.h"
#include "game/player/player_controller.h"
#include "game/projectiles/bullet_shot.h"
#include "game/projectiles/bullet_store.h"
#include "game/projectiles/rotate_manager.h"
#include "game/projectiles/stored_bullet.h"
#include "tests/game/projectiles/projectile_world.h"

namespace qv_test {
namespace {

constexpr int kEnemy = game::Layers::Enemy, kPlayer = game::Layers::Player;

// The rules of a bullet hold wherever it lives: in the pool's store (a kind that only flies)
// or as an entity (here kept one by a trail on its template).
enum class Placement { Stored, Entity };

class BulletRules : public ProjectileWorld, public testing::WithParamInterface<Placement> {
protected:
    void SetUp() override {
        ProjectileWorld::SetUp();
        Bullet& kind = flyingTemplate(BT::Type2);
        kind.destroyedEffect = ET::Type2;
        if (GetParam() == Placement::Entity) withTrail(kind);
        effectTemplate(ET::Type2);
        start();
        ASSERT_EQ(pool->Store().Holds(BT::Type2), GetParam() == Placement::Stored);
    }
    // A player's bullet at `from`, flying along `rotation` at `speed` world units/s; `more`
    // changes the shot before it is fired.
    game::FiredBullet shoot(engine::Vec2 from, float rotation = 0, float speed = 30,
                            const std::function<void(game::BulletShot&)>& more = {}) {
        game::BulletShot shot;
        shot.spawn = engine::Vec3(from, 0);
        shot.rotation = rotation;
        shot.targetTag = "Enemy";
        shot.speed = speed;
        shot.damage = 10;
        shot.layer = game::Layers::PlayerBullet;
        if (more) more(shot);
        game::FiredBullet b = pool->Fire(BT::Type2, shot);
        EXPECT_TRUE(b);
        return b;
    }
    bool returned(const game::FiredBullet& b) const {
        return b.entity ? b.entity->isDestroyed && !b.entity->enabled() : !pool->Store().Exists(b.stored);
    }
    engine::Vec2 where(const game::FiredBullet& b) const {
        return b.entity ? b.entity->transform().position().xy() : pool->Store().PositionOf(b.stored);
    }
    float rotation(const game::FiredBullet& b) const {
        return b.entity ? b.entity->transform().rotation() : pool->Store().RotationOf(b.stored);
    }
    size_t effectsOut() {
        size_t n = 0;
        for (engine::Entity* root : world.roots())
            if (auto* e = root->getComponent<game::Effect>(); e && root->activeSelf()) ++n;
        return n;
    }
};

INSTANTIATE_TEST_SUITE_P(Bullets, BulletRules, testing::Values(Placement::Stored, Placement::Entity),
                         [](const testing::TestParamInfo<Placement>& info) {
                             return info.param == Placement::Stored ? "InTheStore" : "AsEntities";
                         });

TEST_P(BulletRules, PenetrationPassesTwoTargetsAndEndsAtTheThird) {
    engine::Entity* enemies[] = {&thing("Enemy", kEnemy, {0, 2}), &thing("Enemy", kEnemy, {0, 4}),
                                 &thing("Enemy", kEnemy, {0, 6}), &thing("Enemy", kEnemy, {0, 8})};
    // Guided, with nothing in its range to steer to: it would stop steering after its first hit.
    game::FiredBullet b = shoot({0, 0}, 0, 30, [](game::BulletShot& s) {
        s.penetration = 2;
        s.guided = true;
    });
    frames(9);  // 0.15 s, 4.5 units: two hits
    EXPECT_FALSE(returned(b));
    if (b.entity) {
        EXPECT_FALSE(b.entity->guided) << "a penetrating bullet stops steering after its first hit";
    }
    frames(20);
    EXPECT_TRUE(returned(b));
    EXPECT_FLOAT_EQ(hp(*enemies[0]), 90);
    EXPECT_FLOAT_EQ(hp(*enemies[1]), 90);
    EXPECT_FLOAT_EQ(hp(*enemies[2]), 90);
    EXPECT_FLOAT_EQ(hp(*enemies[3]), 100);
}

TEST_P(BulletRules, SplashDamagesEveryTaggedShipInRangeAndLeavesOneEffect) {
    engine::Entity& struck = thing("Enemy", kEnemy, {0, 2}, 0.3f);
    engine::Entity& near = thing("Enemy", kEnemy, {1.2f, 2.6f}, 0.3f);
    engine::Entity& far = thing("Enemy", kEnemy, {3, 2}, 0.3f);
    engine::Entity& ship = thing("Player", kPlayer, {-1, 2}, 0.3f);
    game::FiredBullet b = shoot({0, 0}, 0, 30, [](game::BulletShot& s) { s.splashRange = 1.5f; });
    frames(10);
    EXPECT_TRUE(returned(b));
    EXPECT_FLOAT_EQ(hp(struck), 90);
    EXPECT_FLOAT_EQ(hp(near), 90);
    EXPECT_FLOAT_EQ(hp(far), 100);
    EXPECT_FLOAT_EQ(hp(ship), 100);
    EXPECT_EQ(effectsOut(), 1u);
}

// An invisible ship in a splash used to stop the whole splash, so the ships after it in the
// query's order went unhurt.
TEST_P(BulletRules, SplashPassesOverAnInvisibleShipAndStillHurtsTheOthers) {
    engine::Entity& hidden = thing("Enemy", kEnemy, {-1, 2.4f}, 0.3f);  // made first: found first
    hidden.getComponent<game::Aircraft>()->isInvisible = true;
    engine::Entity& struck = thing("Enemy", kEnemy, {0, 2}, 0.3f);
    engine::Entity& near = thing("Enemy", kEnemy, {1, 2.4f}, 0.3f);
    game::FiredBullet b = shoot({0, 0}, 0, 30, [](game::BulletShot& s) { s.splashRange = 1.5f; });
    frames(10);
    EXPECT_TRUE(returned(b));
    EXPECT_FLOAT_EQ(hp(hidden), 100);
    EXPECT_FLOAT_EQ(hp(struck), 90);
    EXPECT_FLOAT_EQ(hp(near), 90);
}

TEST_P(BulletRules, PassesTheOtherSideAndStopsAtWallsUnlessPenetrating) {
    thing("Player", kPlayer, {0, 1}, 0.3f);
    thing("Bullet", 13, {0, 2}, 0.3f, -1);
    thing("Untagged", 0, {0, 3}, 0.3f, -1);
    thing("Wall", 0, {0, 5}, 0.3f, -1);
    game::FiredBullet stopped = shoot({0, 0});
    game::FiredBullet through = shoot({0, 0}, 0, 30, [](game::BulletShot& s) { s.penetrateWall = true; });
    frames(9);  // 0.15 s: 4.5 units
    EXPECT_FALSE(returned(stopped));
    frames(3);
    EXPECT_TRUE(returned(stopped));
    EXPECT_FALSE(returned(through));
    EXPECT_EQ(effectsOut(), 1u);  // the wall's mark
}

TEST_P(BulletRules, HarmlessBulletPassesThroughItsTargetAndInvisibleShipsAreNotHit) {
    engine::Entity& enemy = thing("Enemy", kEnemy, {0, 2});
    engine::Entity& hidden = thing("Enemy", kEnemy, {2, 2});
    hidden.getComponent<game::Aircraft>()->isInvisible = true;
    game::FiredBullet off = shoot({0, 0}, 0, 30, [](game::BulletShot& s) { s.harmlessFor = 1; });
    game::FiredBullet ghost = shoot({2, 0});
    frames(10);
    EXPECT_FLOAT_EQ(hp(enemy), 100);
    EXPECT_FALSE(returned(off));
    EXPECT_FALSE(returned(ghost));
    EXPECT_FLOAT_EQ(hp(hidden), 100);
}

// Its harmless start over inside the target, a bullet does not hit it: the contact began
// while it could not; the next target it meets it hits.
TEST_P(BulletRules, AContactThatBeganWhileHarmlessDoesNotHitLater) {
    engine::Entity& first = thing("Enemy", kEnemy, {0, 1}, 1);
    engine::Entity& second = thing("Enemy", kEnemy, {0, 4});
    game::FiredBullet b = shoot({0, 0}, 0, 6, [](game::BulletShot& s) { s.harmlessFor = 0.2f; });
    frames(40);  // 0.67 s, 4 units: out of the first at 2.1, into the second at 3.4
    EXPECT_FLOAT_EQ(hp(first), 100);
    EXPECT_FLOAT_EQ(hp(second), 90);
    EXPECT_TRUE(returned(b));
}

TEST_P(BulletRules, LeavingTheCameraAreaReturnsTheBulletAtOnce) {
    engine::Entity& view = world.createEntity("camera");
    view.setTag("MainCamera");
    view.addComponent<engine::BoxCollider>().setSize({11.25f, 20});
    game::FiredBullet b = shoot({0, 9});
    // Fired outside the view, flying away: it never was in sight, so it is not taken back.
    game::FiredBullet outside = shoot({0, 11});
    frames(2);
    EXPECT_FALSE(returned(b));
    frames(4);  // 0.1 s at 30 units/s: past y = 10
    EXPECT_TRUE(returned(b));
    EXPECT_FALSE(returned(outside));
    if (b.entity) {
        EXPECT_EQ(parked(BT::Type2), 1u);
    }
}

// A handle names one stored bullet: once that bullet is back in the pool it reads empty, also
// when its place serves the next one fired, and ending it again leaves the newcomer alone.
TEST_F(ProjectileWorld, AStoredBulletsHandleReadsEmptyOnceItIsRecycled) {
    flyingTemplate(BT::Type2);
    start();
    ASSERT_TRUE(pool->Store().Holds(BT::Type2));
    game::BulletShot shot;
    shot.targetTag = "Enemy";
    shot.speed = 1;
    shot.layer = game::Layers::PlayerBullet;
    const game::StoredBullet first = pool->Fire(BT::Type2, shot).stored;
    ASSERT_TRUE(first);
    pool->DestroyBullet(first);
    EXPECT_FALSE(pool->Store().Exists(first));
    shot.spawn = engine::Vec3(1, 2, 0);
    const game::StoredBullet next = pool->Fire(BT::Type2, shot).stored;
    ASSERT_TRUE(next);
    EXPECT_FALSE(pool->Store().Exists(first)) << "its place serves a newer bullet";
    EXPECT_NE(first, next);
    pool->DestroyBullet(first);
    ASSERT_TRUE(pool->Store().Exists(next));
    EXPECT_EQ(pool->Store().PositionOf(next), engine::Vec2(1, 2));
    EXPECT_EQ(pool->Store().Count(), 1u);
}

TEST_P(BulletRules, LifetimeEndsWithTheSplashAndStandsStillWhileFrozen) {
    game::GameManager& gm = controller();
    engine::Entity& near = thing("Enemy", kEnemy, {2, 4}, 0.3f);
    game::FiredBullet b = shoot({0, 0}, 0, 6, [](game::BulletShot& s) {
        s.lifetime = 0.5f;
        s.splashRange = 3;
    });
    frames(15);
    gm.stopTime = true;
    const engine::Vec2 held = where(b);
    frames(60);
    EXPECT_FALSE(returned(b)) << "a frozen lifetime does not advance";
    EXPECT_NEAR(where(b).y, held.y, 0.11f) << "at most the step in flight";
    const float y = where(b).y;
    frames(10);
    EXPECT_FLOAT_EQ(where(b).y, y);
    gm.stopTime = false;
    frames(14);
    EXPECT_FALSE(returned(b));
    EXPECT_FLOAT_EQ(hp(near), 100);
    frames(3);
    EXPECT_TRUE(returned(b));
    EXPECT_FLOAT_EQ(hp(near), 90) << "its splash where it ends";
}

TEST_P(BulletRules, ALifetimeOfZeroEndsTheBulletAsItIsFiredWithItsSplash) {
    engine::Entity& near = thing("Enemy", kEnemy, {1, 0}, 0.3f);
    world.runPhysicsStep();  // the splash's query sees it from the first step on
    game::FiredBullet b = shoot({0, 0}, 0, 6, [](game::BulletShot& s) {
        s.lifetime = 0;
        s.splashRange = 2;
    });
    EXPECT_TRUE(returned(b));
    EXPECT_FLOAT_EQ(hp(near), 90);
}

TEST_P(BulletRules, GuidedBulletTurnsTwentyDegreesAFrameThenSnapsOntoItsTarget) {
    thing("Enemy", kEnemy, {-5, 0}, 0.3f);  // 90 degrees to the left of an up-flying bullet
    game::FiredBullet b = shoot({0, 0}, 0, 0, [](game::BulletShot& s) {
        s.guided = true;
        s.guidedRange = 10;
        s.guidedSpeed = 20;
    });
    world.runPhysicsStep();  // the queries see the target from the first step on
    std::vector<float> turns;
    float last = rotation(b);
    for (int i = 0; i < 6; ++i) {
        world.step(kFrame);
        turns.push_back(rotation(b) - last);
        last = rotation(b);
    }
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(turns[i], 20, 1e-3f) << i;
    EXPECT_NEAR(rotation(b), 90, 1e-3f) << "the last 10 degrees snap straight on";
    EXPECT_NEAR(turns[5], 0, 1e-3f);
}

TEST_P(BulletRules, GuidedSteeringAndItsTimePauseWhileFrozen) {
    game::GameManager& gm = controller();
    thing("Enemy", kEnemy, {-5, 0}, 0.3f);
    game::FiredBullet b = shoot({0, 0}, 0, 0, [](game::BulletShot& s) {
        s.guided = true;
        s.guidedRange = 10;
        s.guidedSpeed = 20;
    });
    world.runPhysicsStep();
    gm.stopTime = true;
    frames(90);  // longer than the 1.2 s it looks for a target
    EXPECT_FLOAT_EQ(rotation(b), 0);
    gm.stopTime = false;
    frames(1);
    EXPECT_NEAR(rotation(b), 20, 1e-3f) << "its 1.2 s did not run while frozen";
}

TEST_P(BulletRules, TurningBulletTurnsItsFlight) {
    game::FiredBullet b = shoot({0, 0}, 0, 0, [](game::BulletShot& s) { s.rotateSpeed = 90; });
    frames(30);  // 0.5 s
    EXPECT_NEAR(rotation(b), 45, 0.5f);
}

class HomingTest : public ProjectileWorld {
protected:
    void SetUp() override {
        ProjectileWorld::SetUp();
        flyingTemplate(BT::Type8).destroyedEffect = ET::Type2;
        effectTemplate(ET::Type2);
        start();
    }
    size_t effectsOut() {
        size_t n = 0;
        for (engine::Entity* root : world.roots())
            if (auto* e = root->getComponent<game::Effect>(); e && root->activeSelf()) ++n;
        return n;
    }
    game::Shooter& laserGun(int ways, float damage) {
        game::Shooter& s = gun({0, -8}, 0);
        s.bulletType = BT::Type8;
        s.bulletMoveType = Bullet::MoveType::HomingLaser;
        s.targetTag = "Enemy";
        s.numOfShots = ways;
        s.spreadType = game::Shooter::SpreadType::Regular;
        s.spreadAngle = 60;
        s.shotPower = 10;
        s.damage = damage;
        return s;
    }
};

TEST_F(HomingTest, PlayersLaserStrikesItsTargetAfterFourTenthsOfASecond) {
    engine::Entity& enemy = thing("Enemy", kEnemy, {4, 6});
    world.runPhysicsStep();  // the target search sees the enemy
    laserGun(1, 10).Fire();
    Bullet* laser = pool->ActiveBullets().at(0);
    EXPECT_EQ(laser->homingTarget.get(), &enemy);
    frames(23);  // 0.383 s
    EXPECT_FLOAT_EQ(hp(enemy), 100);
    frames(3);
    EXPECT_FLOAT_EQ(hp(enemy), 90);
    EXPECT_TRUE(laser->isDestroyed);
    EXPECT_LT(engine::distance(laser->transform().position().xy(), {4, 6}), 0.6f) << "it stops on the hit";
}

// A laser that passed through its target used to go on steering by a period run out, whose
// acceleration grows as one over its square: it shot thousands of units away in a few frames,
// kept by the view, and its ever larger outline swamped the collision grid.
TEST_F(HomingTest, APenetratingLaserPastItsTargetFliesStraightOn) {
    engine::Entity& enemy = thing("Enemy", kEnemy, {4, 6});
    world.runPhysicsStep();
    game::Shooter& gun = laserGun(1, 10);
    gun.penetration = 3;
    gun.Fire();
    Bullet* laser = pool->ActiveBullets().at(0);
    frames(26);
    ASSERT_FLOAT_EQ(hp(enemy), 90);
    ASSERT_FALSE(laser->isDestroyed) << "it goes through";
    const engine::Vec2 at = laser->transform().position().xy();
    const engine::Vec3 velocity = laser->homingVelocity;
    frames(6);
    const engine::Vec2 moved = laser->transform().position().xy() - at;
    EXPECT_LT(moved.length(), velocity.xy().length() * 0.2f) << moved.x << ", " << moved.y;
    EXPECT_EQ(laser->homingVelocity, velocity);
}

TEST_F(HomingTest, LaserWhoseRayFindsNothingLeavesItsEffectAndVanishes) {
    engine::Entity& enemy = thing("Enemy", kEnemy, {4, 6});
    world.runPhysicsStep();
    laserGun(1, 10).Fire();
    Bullet* laser = pool->ActiveBullets().at(0);
    enemy.getComponent<engine::CircleCollider>()->setEnabled(false);  // nothing for the ray to find
    frames(26);
    EXPECT_FLOAT_EQ(hp(enemy), 100);
    EXPECT_TRUE(laser->isDestroyed);
    EXPECT_EQ(effectsOut(), 1u);
}

TEST_F(HomingTest, LasersAreSharedOutByTheHitPointsEachTargetNeeds) {
    engine::Entity& weak = thing("Enemy", kEnemy, {0, -2}, 0.5f, 25);
    engine::Entity& strong = thing("Enemy", kEnemy, {0, 5}, 0.5f, 100);
    world.runPhysicsStep();
    laserGun(5, 10).Fire();
    int toWeak = 0, toStrong = 0;
    for (Bullet* b : pool->ActiveBullets()) {
        toWeak += b->homingTarget.get() == &weak;
        toStrong += b->homingTarget.get() == &strong;
    }
    EXPECT_EQ(toWeak, 3);
    EXPECT_EQ(toStrong, 2);
}

TEST_F(HomingTest, LaserAimedAtThePlayerIsNotRemovedOffScreen) {
    engine::Entity& view = world.createEntity("camera");
    view.setTag("MainCamera");
    view.addComponent<engine::BoxCollider>().setSize({2, 2});
    thing("Player", kPlayer, {0, -30}, 0.3f);
    game::Shooter& s = gun({0, 0}, 180);
    s.bulletType = BT::Type8;
    s.bulletMoveType = Bullet::MoveType::HomingLaser;
    s.targetTag = "Player";
    s.shotPower = 5;
    s.Fire();
    Bullet* laser = pool->ActiveBullets().at(0);
    EXPECT_EQ(laser->entity().layer(), game::Layers::EnemyBullet);
    frames(30);
    EXPECT_FALSE(laser->isDestroyed);
    EXPECT_TRUE(laser->dontDestroyOnInvisible);
    EXPECT_FLOAT_EQ(laser->period + 0.5f, 0.8f) << "0.8 s for lasers aimed at the player";
}

TEST_F(HomingTest, LasersAimedAtThePlayerFlyToTheControllersShip) {
    game::GameManager& gm = controller();
    world.createEntity("other").setTag("Player");  // not the run's ship
    engine::Entity& shipEntity = world.createEntity("ship");
    auto& ship = shipEntity.addComponent<game::PlayerController>();
    ship.setEnabled(false);
    gm.player = &ship;
    game::Shooter& s = gun({0, 5}, 180);
    s.bulletType = BT::Type8;
    s.bulletMoveType = Bullet::MoveType::HomingLaser;
    s.targetTag = "Player";
    s.Fire();
    EXPECT_EQ(pool->ActiveBullets().at(0)->homingTarget.get(), &shipEntity);
}

// A template with a rotator keeps its kind an entity; the rotator spins the sprite exactly
// while the bullet is told to (isRotating).
using RotatorKind = ProjectileWorld;

TEST_F(RotatorKind, ARotatorOnTheTemplateFollowsIsRotating) {
    Bullet& kind = flyingTemplate(BT::Type3);
    auto& spinner = kind.entity().addComponent<game::RotateManager>();
    kind.rotateManager = &spinner;
    start();
    EXPECT_FALSE(pool->Store().Holds(BT::Type3));
    game::BulletShot shot;
    shot.rotateSpeed = 90;
    shot.targetTag = "Enemy";
    game::FiredBullet b = pool->Fire(BT::Type3, shot);
    ASSERT_NE(b.entity, nullptr);
    frames(30);  // 0.5 s
    EXPECT_NEAR(b.entity->transform().rotation(), 45, 0.5f);
    EXPECT_FALSE(b.entity->rotateManager->enabled());
    b.entity->isRotating = true;
    frames(1);
    EXPECT_TRUE(b.entity->rotateManager->enabled());
}

}  // namespace
}  // namespace qv_test
