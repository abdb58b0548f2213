/*
 * Checks what a shooter sends out and when: the angles of a fan, the places of parallel lines, the
 * values copied to a bullet, and the timing of volleys. The fixture adds a Type2 template and
 * starts the pool, so a test just sets up a gun and fires. Fire() sends one round at once, while
 * Shot() begins a volley whose later bursts and cooldown need the world to step. Results are read
 * from the pool's list of active bullets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "tests/game/projectiles/projectile_world.h"

namespace qv_test {
namespace {

using game::Shooter;

class ShooterTest : public ProjectileWorld {
protected:
    // The order matters: the base creates the pool, the template fills its slot, and only then
    // does the pool start.
    void SetUp() override {
        ProjectileWorld::SetUp();
        bulletTemplate(BT::Type2);
        start();
    }
    // Rotation 0 faces up, so 180 fires straight down and the fans below are centred on 180.
    Shooter& downGun() {
        Shooter& s = gun({0, 0}, 180);
        s.bulletType = BT::Type2;
        s.targetTag = "Player";
        return s;
    }
    // Rotations of the bullets handed out since the last call, wrapped to [0, 360).
    std::vector<float> newAngles() {
        std::vector<float> out;
        for (Bullet* b : pool->ActiveBullets()) {
            // Bullets are remembered by address, so one that was returned and handed out again
            // would be skipped. The tests that use this don't step the world between firings.
            if (seen_.count(b)) continue;
            seen_.insert(b);
            // fmod keeps the sign of its argument: 380 becomes 20, but -20 stays -20 and is turned
            // into 340 on the next line.
            float a = std::fmod(b->transform().rotation(), 360.0f);
            out.push_back(a < 0 ? a + 360 : a);
        }
        return out;
    }
    std::set<Bullet*> seen_;
};

void expectAngles(const std::vector<float>& got, const std::vector<float>& want) {
    // In a helper, ASSERT leaves just the helper, which is enough to stop the loop from indexing
    // past a shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.01f) << i;
}

TEST_F(ShooterTest, RegularFanAndEverySecondFiringOneWayLess) {
    Shooter& s = downGun();
    s.numOfShots = 5;
    s.spreadType = Shooter::SpreadType::Regular;
    s.spreadAngle = 40;
    s.lessWayOnceEveryTwice = true;
    s.Fire();
    // spreadAngle is the reach to each side: 180 - 40 to 180 + 40 in four steps of 20.
    expectAngles(newAngles(), {140, 160, 180, 200, 220});
    s.Fire();
    // With one way less the fan narrows too, by 4/5: 32 to each side instead of 40, in three steps
    // of 64 / 3 = 21.33.
    expectAngles(newAngles(), {148, 169.333f, 190.667f, 212});
    s.angleOffSet = 10;
    s.Fire();
    // The third firing has five ways again, and the offset turns the whole fan by 10.
    expectAngles(newAngles(), {150, 170, 190, 210, 230});
}

TEST_F(ShooterTest, OneWayFiresStraightUnlessRandom) {
    Shooter& s = downGun();
    s.spreadAngle = 30;
    s.spreadType = Shooter::SpreadType::Regular;
    s.Fire();
    expectAngles(newAngles(), {180});
    s.spreadType = Shooter::SpreadType::Random;
    bool scattered = false;
    // One random shot may well land near the centre, so scatter has to show at least once in 40
    // shots, while the limits of 180 - 30 and 180 + 30 hold for every one.
    for (int i = 0; i < 40; ++i) {
        s.Fire();
        float a = newAngles().at(0);
        EXPECT_GE(a, 150 - 1e-3f);
        EXPECT_LE(a, 210 + 1e-3f);
        scattered |= std::fabs(a - 180) > 1;
    }
    EXPECT_TRUE(scattered);
}

struct LineCase {
    int line;
    Shooter::LineAxis axis;
    bool hyper;
    std::vector<float> across;  // offset along the shooter's right (x for an up-facing gun)
    std::vector<float> ahead;   // offset along its up
};

class ShooterLineTest : public ShooterTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ShooterLineTest, LinesArePlacedAroundTheSpawnPoint) {
    const LineCase& c = GetParam();
    // The gun stands away from the origin, so offsets measured from the world's centre instead of
    // the gun's would show up.
    Shooter& s = gun({1, 2}, 0);
    s.bulletType = BT::Type2;
    s.line = c.line;
    s.lineAxis = c.axis;
    s.IsHyper = c.hyper;
    s.Fire();
    std::vector<Bullet*> bullets = pool->ActiveBullets();
    // Must hold before the loop, which indexes the expected offsets by bullet.
    ASSERT_EQ(bullets.size(), c.across.size());
    for (size_t i = 0; i < bullets.size(); ++i) {
        engine::Vec3 p = bullets[i]->transform().position();
        EXPECT_NEAR(p.x - 1, c.across[i], 1e-4f) << i;
        EXPECT_NEAR(p.y - 2, c.ahead[i], 1e-4f) << i;
    }
}

// Lines are 0.5 apart. Side by side they are centred on the gun, so two stand at -0.25 and 0.25;
// in a column they begin 0.5 ahead. Hyper turns one line into the three-line pattern, and zero
// lines fire nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShooterLineTest,
    ::testing::Values(LineCase{1, Shooter::LineAxis::Horizontal, false, {0}, {0}},
                      LineCase{2, Shooter::LineAxis::Horizontal, false, {-0.25f, 0.25f}, {0, 0}},
                      LineCase{3, Shooter::LineAxis::Horizontal, false, {-0.5f, 0, 0.5f}, {0, 0, 0}},
                      LineCase{1, Shooter::LineAxis::Horizontal, true, {-0.5f, 0, 0.5f}, {0, 0, 0}},
                      LineCase{1, Shooter::LineAxis::Vertical, false, {0}, {0.5f}},
                      LineCase{2, Shooter::LineAxis::Vertical, false, {0, 0}, {0.5f, 1}},
                      LineCase{0, Shooter::LineAxis::Horizontal, false, {}, {}}));

TEST_F(ShooterTest, BulletsCarryTheGunsValues) {
    Shooter& s = downGun();
    s.shotPower = 7;
    s.rotationSpeed = 30;
    s.damage = 3;
    s.splashDamageRange = 1.5f;
    s.penetration = 2;
    s.rotateBullet = true;
    s.guided = true;
    s.guidedRange = 4;
    s.guidedSpeed = 12;
    s.bulletScale = {2, 2, 1};
    // A single key gives the gradient one colour, so the result doesn't depend on the moment of
    // firing.
    s.bulletColor.keys = {{0, {1, 0, 0, 1}}};
    s.Fire();
    Bullet* b = pool->ActiveBullets().at(0);
    EXPECT_EQ(b->TargetTag, "Player");
    EXPECT_EQ(b->Speed, 7);
    EXPECT_EQ(b->RotateSpeed, 30);
    EXPECT_EQ(b->Damage, 3);
    EXPECT_EQ(b->SplashRange, 1.5f);
    EXPECT_EQ(b->Penetration, 2);
    EXPECT_TRUE(b->isRotating);
    EXPECT_TRUE(b->guided);
    EXPECT_EQ(b->guidedRange, 4);
    EXPECT_EQ(b->guidedSpeed, 12);
    EXPECT_EQ(b->destroyDelay, 10);
    EXPECT_EQ(b->transform().localScale(), engine::Vec3(2, 2, 1));
    EXPECT_EQ(b->bulletColor, (engine::Color{1, 0, 0, 1}));
    // The gun is given no layer; the bullet's follows from the target tag.
    EXPECT_EQ(b->entity().layer(), game::Layers::EnemyBullet);  // aimed at the player

    // Under a bullet palette the bullet's own colours show: the gun keeps only its opacity.
    game::Session session;
    session.activeData.gameSettings.bulletPalette = game::BulletPalette::Tritanopia;
    world.setService(&session);
    s.bulletColor.keys = {{0, {1, 0, 0, 0.5f}}};
    s.Fire();
    // The red is replaced by white, which leaves the bullet's own colours unchanged, and the 0.5
    // opacity is kept.
    EXPECT_EQ(pool->ActiveBullets().back()->bulletColor, (engine::Color{1, 1, 1, 0.5f}));
    world.setService<game::Session>(nullptr);  // the session goes before the world
}

// Bursts fall at 0, 0.1 and 0.2 s. The burst gap runs once more after the last one, before the
// cooldown: 0.2 + 0.1 + 1 = 1.3 s.
TEST_F(ShooterTest, VolleyBurstsOnPhysicsStepsAndRefusesShotsUntilItsCooldownEnds) {
    Shooter& s = downGun();
    s.burstTimes = 3;
    s.burstCycle = 0.1f;
    s.cycle = 1;
    std::vector<double> fired;
    s.Shot();  // the first burst fires within the call
    EXPECT_EQ(pool->ActiveBullets().size(), 1u);
    fired.push_back(world.clock().fixedTime);
    size_t count = 1;
    while (world.clock().fixedTime < 1.5) {
        world.runPhysicsStep();
        // Asking on every step makes the next volley begin on the first step that allows it, so
        // its time shows when the cooldown ended.
        s.Shot();  // ignored until 1.3 s
        if (pool->ActiveBullets().size() != count) {
            count = pool->ActiveBullets().size();
            fired.push_back(world.clock().fixedTime);
        }
    }
    ASSERT_GE(fired.size(), 4u);
    EXPECT_NEAR(fired[1], 0.1, 1e-4);
    EXPECT_NEAR(fired[2], 0.2, 1e-4);
    EXPECT_NEAR(fired[3], 1.3, 1e-4);
}

TEST_F(ShooterTest, FrozenVolleyNeitherBurstsNorCoolsDown) {
    game::GameManager& gm = controller();
    Shooter& s = downGun();
    s.burstTimes = 2;
    s.burstCycle = 0.1f;
    s.cycle = 0.2f;
    s.Shot();
    gm.stopTime = true;
    // One second is more than the whole volley needs (0.1 + 0.1 + 0.2 = 0.4 s), so it would be
    // over if time counted.
    frames(60);
    EXPECT_EQ(pool->ActiveBullets().size(), 1u);
    EXPECT_TRUE(s.IsShooting);
    gm.stopTime = false;
    frames(7);  // 0.117 s
    EXPECT_EQ(pool->ActiveBullets().size(), 2u);
    // 19 frames since the release are 0.32 s, short of 0.4; the seven that follow make 0.43.
    frames(12);  // cooldown: 0.1 + 0.2 s after the second burst
    EXPECT_TRUE(s.IsShooting);
    frames(7);
    EXPECT_FALSE(s.IsShooting);
}

TEST_F(ShooterTest, StopShooterLocksFromTheFirstCallOnly) {
    Shooter& s = downGun();
    // The long cooldown means that nothing but StopShooter can clear IsShooting during this test.
    s.cycle = 5;
    s.Shot();
    EXPECT_TRUE(s.IsShooting);
    frames(6);  // 0.1 s
    s.StopShooter(0.1f);
    EXPECT_FALSE(s.IsShooting);
    EXPECT_TRUE(s.CantShot);
    frames(3);  // 0.05 s
    // Ignored, as the lock is already on. If it restarted the lock, that would last until 0.15 s
    // and still hold at the 0.117 s checked below.
    s.StopShooter(0.1f);
    s.Shot();
    EXPECT_FALSE(s.IsShooting);
    frames(4);  // past 0.1 s after the first call
    EXPECT_FALSE(s.CantShot);
    s.Shot();
    EXPECT_TRUE(s.IsShooting);
}

TEST_F(ShooterTest, InactiveGunIgnoresShotAndReEnablingClearsAStuckVolley) {
    Shooter& s = downGun();
    s.cycle = 5;
    s.Shot();
    s.entity().setActive(false);  // ends the volley's sequence midway
    s.Shot();
    s.ShotMultithredAt({0, 0});
    EXPECT_EQ(pool->ActiveBullets().size(), 1u);
    s.entity().setActive(true);
    // The sequence that would have cleared this flag was cut off, so without the reset on enabling
    // the gun would stay blocked.
    EXPECT_FALSE(s.IsShooting);
    s.Shot();
    EXPECT_EQ(pool->ActiveBullets().size(), 2u);
}

TEST_F(ShooterTest, ZeroRangeEndsTheBulletAtOnceWithItsBurst) {
    Shooter& burst = gun({0, 0}, 0);
    burst.bulletType = BT::Type2;
    burst.numOfShots = 3;
    burst.spreadType = Shooter::SpreadType::Regular;
    burst.spreadAngle = 90;
    Bullet& shell = *pool->Row(BT::Type2).prototype;
    // The burst's own bullets are Type2 as well and share this shooter. They don't burst in turn
    // here, because the burst gun's range is not zero.
    shell.shooter = &burst;  // outside the template: shared by every clone
    Shooter& s = downGun();
    s.range = 0;
    s.transform().setPosition(engine::Vec2{2, 3});
    s.Fire();
    // The shell is back in the pool; its burst is three bullets at the spawn point.
    std::vector<Bullet*> out = pool->ActiveBullets();
    ASSERT_EQ(out.size(), 3u);
    // The burst gun itself stands at the origin, so this shows that a burst starts from where the
    // shell ended.
    for (Bullet* b : out) EXPECT_EQ(b->transform().position().xy(), (engine::Vec2{2, 3}));
}

TEST_F(ShooterTest, NagoyaBulletsAreHarmlessForTheirFirstStretch) {
    Shooter& s = downGun();
    s.nagoyaAttack = true;
    // The harmless time is 1 / (2.66 * shotPower), so a faster bullet becomes dangerous sooner.
    // Five frames are 0.083 s and seven are 0.117 s, either side of 0.1.
    s.shotPower = 1 / (2.66f * 0.1f);  // harmless for 0.1 s
    s.Fire();
    Bullet* b = pool->ActiveBullets().at(0);
    EXPECT_FALSE(b->bulletEnabled);
    frames(5);
    EXPECT_FALSE(b->bulletEnabled);
    frames(2);
    EXPECT_TRUE(b->bulletEnabled);
}

}  // namespace
}  // namespace qv_test
