/*
 * Flies pooled bullets at simple targets for a counted number of frames, then checks hit points,
 * whether the bullet went back to the pool, and how many effects are out. Plain bullets are set up
 * by hand and launched without a gun; homing lasers are fired through a shooter, which also
 * chooses their targets. Targets are placed first, and where a search must see them before the
 * first frame, a physics step is run in between. Frames last 1/60 s, so distances and times in the
 * checks follow from the frame counts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/tag_names.h"
#include "game/player/player_controller.h"
#include "game/projectiles/rotate_manager.h"
#include "tests/game/projectiles/projectile_world.h"

namespace qv_test {
namespace {

constexpr int kEnemy = game::Layers::Enemy, kPlayer = game::Layers::Player;

class BulletTest : public ProjectileWorld {
protected:
    // The bullet's template names an effect to leave behind, so that effect gets a template too,
    // and both are in place before the start.
    void SetUp() override {
        ProjectileWorld::SetUp();
        flyingTemplate(BT::Type2).destroyedEffect = ET::Type2;
        effectTemplate(ET::Type2);
        start();
    }
    // A player's bullet at `from`, flying along `rotation` at `speed` world units/s.
    Bullet& shoot(engine::Vec2 from, float rotation = 0, float speed = 30, const char* target = "Enemy") {
        // No shooter is involved, so everything it would fill in is set here by hand. The bullet
        // is pooled, not freed, which is why tests may go on reading the returned reference after
        // it has ended.
        Bullet* b = pool->InstantiateBullet(BT::Type2);
        b->transform().setPosition(from);
        b->transform().setRotation(rotation);
        b->TargetTag = target;
        b->Speed = speed;
        b->Damage = 10;
        b->entity().setLayer(game::Layers::PlayerBullet);
        // Ten seconds is far longer than these tests run, so a bullet that ends early was ended by
        // what it met.
        b->InvokeDestroyBullet(10);
        return *b;
    }
    // Asks for both signs, the flag and the disabled component, so a bullet that is only half
    // retired does not pass.
    bool returned(const Bullet& b) const { return b.isDestroyed && !b.enabled(); }
    // Counts active root entities only; effects waiting inactive in the pool are left out.
    size_t effectsOut() {
        size_t n = 0;
        for (engine::Entity* root : world.roots())
            if (auto* e = root->getComponent<game::Effect>(); e && root->activeSelf()) ++n;
        return n;
    }
};

TEST_F(BulletTest, PenetrationPassesTwoTargetsAndEndsAtTheThird) {
    engine::Entity* enemies[] = {&thing("Enemy", kEnemy, {0, 2}), &thing("Enemy", kEnemy, {0, 4}),
                                 &thing("Enemy", kEnemy, {0, 6}), &thing("Enemy", kEnemy, {0, 8})};
    Bullet& b = shoot({0, 0});
    b.Penetration = 2;
    b.guided = true;
    // At half a unit a frame the bullet has passed the targets at 2 and 4 and has not reached the
    // one at 6.
    frames(9);  // 0.15 s, 4.5 units: two hits
    EXPECT_FALSE(returned(b));
    EXPECT_FALSE(b.guided) << "a penetrating bullet stops steering after its first hit";
    // 29 frames would carry it 14.5 units, well past the fourth target at 8. That one keeps its
    // 100 only because the third hit ended the bullet.
    frames(20);
    EXPECT_TRUE(returned(b));
    EXPECT_FLOAT_EQ(hp(*enemies[0]), 90);
    EXPECT_FLOAT_EQ(hp(*enemies[1]), 90);
    EXPECT_FLOAT_EQ(hp(*enemies[2]), 90);
    EXPECT_FLOAT_EQ(hp(*enemies[3]), 100);
}

TEST_F(BulletTest, SplashDamagesEveryTaggedShipInRangeAndLeavesOneEffect) {
    engine::Entity& struck = thing("Enemy", kEnemy, {0, 2}, 0.3f);
    engine::Entity& near = thing("Enemy", kEnemy, {1.2f, 2.6f}, 0.3f);
    engine::Entity& far = thing("Enemy", kEnemy, {3, 2}, 0.3f);
    // Within the splash range but with another tag, so only the tag can spare it.
    engine::Entity& ship = thing("Player", kPlayer, {-1, 2}, 0.3f);
    Bullet& b = shoot({0, 0});
    b.SplashRange = 1.5f;
    frames(10);
    EXPECT_TRUE(returned(b));
    // 90 and not 80: the ship that was struck takes the damage once, not once for the hit and
    // again for the splash.
    EXPECT_FLOAT_EQ(hp(struck), 90);
    EXPECT_FLOAT_EQ(hp(near), 90);
    EXPECT_FLOAT_EQ(hp(far), 100);
    EXPECT_FLOAT_EQ(hp(ship), 100);
    EXPECT_EQ(effectsOut(), 1u);
}

// An invisible ship in a splash used to stop the whole splash, so the ships after it in the
// query's order went unhurt.
TEST_F(BulletTest, SplashPassesOverAnInvisibleShipAndStillHurtsTheOthers) {
    engine::Entity& hidden = thing("Enemy", kEnemy, {-1, 2.4f}, 0.3f);  // made first: found first
    hidden.getComponent<game::Aircraft>()->isInvisible = true;
    engine::Entity& struck = thing("Enemy", kEnemy, {0, 2}, 0.3f);
    // Mirrors the hidden ship's position, so both are equally far from the strike and only
    // visibility tells them apart.
    engine::Entity& near = thing("Enemy", kEnemy, {1, 2.4f}, 0.3f);
    Bullet& b = shoot({0, 0});
    b.SplashRange = 1.5f;
    frames(10);
    EXPECT_TRUE(returned(b));
    EXPECT_FLOAT_EQ(hp(hidden), 100);
    EXPECT_FLOAT_EQ(hp(struck), 90);
    EXPECT_FLOAT_EQ(hp(near), 90);
}

TEST_F(BulletTest, PassesTheOtherSideAndStopsAtWallsUnlessPenetrating) {
    thing("Player", kPlayer, {0, 1}, 0.3f);
    thing("Bullet", game::Layers::EnemyBullet, {0, 2}, 0.3f, -1);
    thing("Untagged", 0, {0, 3}, 0.3f, -1);
    thing("Wall", 0, {0, 5}, 0.3f, -1);
    Bullet& stopped = shoot({0, 0});
    // Starts on the same spot with the same flight as the other bullet, so the wall flag is the
    // only difference between them.
    Bullet& through = shoot({0, 0});
    through.penetrateWall = true;
    // By now both have gone through the player, the enemy bullet and the untagged thing; the wall
    // at 5 comes within the next three frames, which reach 6.
    frames(9);  // 0.15 s: 4.5 units
    EXPECT_FALSE(returned(stopped));
    frames(3);
    EXPECT_TRUE(returned(stopped));
    EXPECT_FALSE(returned(through));
    EXPECT_EQ(effectsOut(), 1u);  // the wall's mark
}

TEST_F(BulletTest, DisabledBulletPassesThroughItsTargetAndInvisibleShipsAreNotHit) {
    engine::Entity& enemy = thing("Enemy", kEnemy, {0, 2});
    engine::Entity& hidden = thing("Enemy", kEnemy, {2, 2});
    hidden.getComponent<game::Aircraft>()->isInvisible = true;
    Bullet& off = shoot({0, 0});
    off.DisableBullet();
    Bullet& ghost = shoot({2, 0});
    // 10 frames carry both bullets 5 units, well beyond the ships at 2, and both are still in
    // flight.
    frames(10);
    EXPECT_FLOAT_EQ(hp(enemy), 100);
    EXPECT_FALSE(returned(off));
    EXPECT_FALSE(returned(ghost));
    EXPECT_FLOAT_EQ(hp(hidden), 100);
}

TEST_F(BulletTest, LeavingTheCameraAreaReturnsTheBulletAtOnce) {
    // The area is a box on the entity tagged as the main camera. It is 20 high and centred on the
    // origin, so its upper edge is at y = 10.
    engine::Entity& view = world.createEntity("camera");
    view.setTag("MainCamera");
    view.addComponent<engine::BoxCollider>().setSize({11.25f, 20});
    Bullet& b = shoot({0, 9});
    // 9 + 2 * 0.5 = 10: the bullet is on the edge and still counts as inside.
    frames(2);
    EXPECT_FALSE(returned(b));
    frames(4);  // 0.1 s at 30 units/s: past y = 10
    EXPECT_TRUE(returned(b));
    // The bullet waits in the pool for its next use instead of being deleted.
    EXPECT_EQ(parked(BT::Type2), 1u);
}

TEST_F(BulletTest, LifetimeEndsWithTheBurstAndStandsStillWhileFrozen) {
    game::GameManager& gm = controller();
    Bullet& b = shoot({0, 0}, 0, 6);
    b.destroyDelay = 0;
    // Cancels the ten-second lifetime begun by the launch helper, so that only the half second
    // below is counted.
    b.stopAllSequences();
    b.InvokeDestroyBullet(0.5f);
    frames(15);
    gm.stopTime = true;
    const engine::Vec3 held = b.transform().position();
    frames(60);
    EXPECT_FALSE(returned(b)) << "a frozen lifetime does not advance";
    // One frame at 6 units a second is 0.1, so the tolerance allows a single step after the
    // freeze; the check further down wants no movement at all.
    EXPECT_NEAR(b.transform().position().y, held.y, 0.11f) << "at most the step in flight";
    const float y = b.transform().position().y;
    frames(10);
    EXPECT_FLOAT_EQ(b.transform().position().y, y);
    gm.stopTime = false;
    // Unfrozen time is now 15 + 14 = 29 frames, 0.483 s of the 0.5. Three more make 32 frames,
    // 0.533 s, and the bullet ends. Counting the 60 frozen frames would have ended it long before.
    frames(14);
    EXPECT_FALSE(returned(b));
    frames(3);
    EXPECT_TRUE(returned(b));
}

TEST_F(BulletTest, GuidedBulletTurnsTwentyDegreesAFrameThenSnapsOntoItsTarget) {
    thing("Enemy", kEnemy, {-5, 0}, 0.3f);  // 90 degrees to the left of an up-flying bullet
    // Without speed the bullet stays at the origin, so the bearing to its target remains 90
    // degrees throughout.
    Bullet& b = shoot({0, 0}, 0, 0);
    b.guided = true;
    b.guidedRange = 10;
    b.guidedSpeed = 20;
    world.runPhysicsStep();  // the queries see the target from the first step on
    std::vector<float> turns;
    float last = b.transform().rotation();
    for (int i = 0; i < 6; ++i) {
        world.step(kFrame);
        turns.push_back(b.transform().rotation() - last);
        last = b.transform().rotation();
    }
    // Four turns of 20 make 80. The 10 degrees left are less than a full turn, so the fifth frame
    // lands exactly on 90 and the sixth has nothing to do.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(turns[i], 20, 1e-3f) << i;
    EXPECT_NEAR(b.transform().rotation(), 90, 1e-3f) << "the last 10 degrees snap straight on";
    EXPECT_NEAR(turns[5], 0, 1e-3f);
}

TEST_F(BulletTest, GuidedSteeringPausesWhileFrozen) {
    game::GameManager& gm = controller();
    thing("Enemy", kEnemy, {-5, 0}, 0.3f);
    Bullet& b = shoot({0, 0}, 0, 0);
    b.guided = true;
    // The target at 5 is well within range, so only the freeze can keep the bullet from turning.
    b.guidedRange = 10;
    world.runPhysicsStep();
    gm.stopTime = true;
    frames(5);
    EXPECT_FLOAT_EQ(b.transform().rotation(), 0);
    // The counter stands still as well, so no steering is saved up for the moment the freeze ends.
    EXPECT_FLOAT_EQ(b.guidedCounter, 0);
}

class HomingTest : public BulletTest {
protected:
    void SetUp() override {
        BulletTest::SetUp();
        // Uses the effect the base fixture has already set up, so the effect count covers lasers
        // as well.
        flyingTemplate(BT::Type8).destroyedEffect = ET::Type2;
    }
    // A gun at the bottom facing up. The damage matters beyond the hit itself, as the sharing of
    // targets reckons with it.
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
    // 0.4 s is 24 frames: at 23 the enemy must be unhurt, and three frames later the strike has to
    // be done.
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
    // Straight flight covers a tenth of the velocity in these 0.1 s. The bound of 0.2 leaves twice
    // that room, yet a laser still speeding up would break it.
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
    // Switched off after firing, so the laser already has its target and flies to it. Arriving
    // does no damage by itself; the ray at the end must find a collider.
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
    // The weak enemy has 25 hit points, so it needs three lasers of 10, as two would leave 5. The
    // remaining two of the five go to the strong one.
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
    // A view of only 2 by 2 is left almost at once by a laser on its way to a ship 30 units off.
    view.addComponent<engine::BoxCollider>().setSize({2, 2});
    thing("Player", kPlayer, {0, -30}, 0.3f);
    game::Shooter& s = gun({0, 0}, 180);
    s.bulletType = BT::Type8;
    s.bulletMoveType = Bullet::MoveType::HomingLaser;
    s.targetTag = "Player";
    s.shotPower = 5;
    s.Fire();
    Bullet* laser = pool->ActiveBullets().at(0);
    // The layer follows from the target: a shot aimed at the player belongs to the enemy's side.
    EXPECT_EQ(laser->entity().layer(), game::Layers::EnemyBullet);
    frames(30);
    EXPECT_FALSE(laser->isDestroyed);
    EXPECT_TRUE(laser->dontDestroyOnInvisible);
    // The period counts down. After 30 frames, or 0.5 s, it has 0.3 left, and adding the elapsed
    // time gives back the starting value.
    EXPECT_FLOAT_EQ(laser->period + 0.5f, 0.8f) << "0.8 s for lasers aimed at the player";
}

TEST_F(HomingTest, LasersAimedAtThePlayerFlyToTheControllersShip) {
    game::GameManager& gm = controller();
    world.createEntity("other").setTag("Player");  // not the run's ship
    engine::Entity& shipEntity = world.createEntity("ship");
    auto& ship = shipEntity.addComponent<game::PlayerController>();
    // Only the ship's entity is needed as a target, so its controls are kept from running.
    ship.setEnabled(false);
    gm.player = &ship;
    game::Shooter& s = gun({0, 5}, 180);
    s.bulletType = BT::Type8;
    s.bulletMoveType = Bullet::MoveType::HomingLaser;
    s.targetTag = "Player";
    s.Fire();
    // No frame or physics step has run, so the target comes from the controller at the moment of
    // firing and not from a search of the colliders.
    EXPECT_EQ(pool->ActiveBullets().at(0)->homingTarget.get(), &shipEntity);
}

TEST_F(BulletTest, SpinningBulletTurnsItsFlightAndItsRotatorFollowsIsRotating) {
    Bullet& b = shoot({0, 0}, 0, 0);
    auto& spinner = b.entity().addComponent<game::RotateManager>();
    // Linked by hand, since the component was added to the bullet after it left the pool.
    b.rotateManager = &spinner;
    b.RotateSpeed = 90;
    frames(30);  // 0.5 s
    // 90 degrees a second for 0.5 s is 45. One frame is worth 1.5 degrees, so the tolerance does
    // not forgive a missed or extra frame.
    EXPECT_NEAR(b.transform().rotation(), 45, 0.5f);
    // The bullet's own turning does not need the rotator: it is switched off while isRotating is
    // false and comes on within one frame of the flag being set.
    EXPECT_FALSE(spinner.enabled());
    b.isRotating = true;
    frames(1);
    EXPECT_TRUE(spinner.enabled());
}

}  // namespace
}  // namespace qv_test
