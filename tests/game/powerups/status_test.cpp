// The ship's status turned into guns, on the real ship of the game's content.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/tag_names.h"
#include "game/player/option.h"
#include "game/projectiles/aircraft.h"
#include "tests/game/content_world.h"

namespace {

using game::ShotType;
using Bullets = game::ObjectPool::BulletType;

// Follows the ship's status into the settings of its guns, mostly on the ship of the loaded Main
// scene. A test changes the status by taking power-ups by name, or writes to the record itself and
// calls Apply, and then reads the shooters. Numbers such as damage and cycle can be read at once,
// while aiming, targets and the variable spread need frames to pass first. One test reloads the
// scene to see the same guns come back on a new ship, and the last works on the status record
// alone, with no world.
class StatusTest : public ContentWorld {
protected:
    void SetUp() override {
        ContentWorld::SetUp();
        Load("Main");
        Start();
    }
    game::Shooter& Forward() { return *Guns().shooter_forward; }
    // Needed after writing to playerStatus directly: the guns hold their own copies of the numbers
    // and don't change until SetStatus runs.
    void Apply() { Guns().SetStatus(Status().playerStatus, Ship()); }
    // An enemy with hit points at `at`, found by queries from the next physics step on.
    engine::Entity& Enemy(engine::Vec2 at) {
        engine::Entity& e = world.createEntity("Enemy");
        e.setTag("Enemy");
        e.setLayer(game::Layers::Enemy);
        e.transform().setPosition(engine::Vec3(at, 0));
        e.addComponent<engine::CircleCollider>().setRadius(0.1f);
        auto& hull = e.addComponent<game::Aircraft>();
        hull.maxHP = hull.HP = 1000;  // outlives the test's shots
        return e;
    }
};

// The main shot by shot type, without and with two extra ways.
TEST_F(StatusTest, EveryShotTypeSetsTheMainShotsRow) {
    // baseCycle is the firing interval before extra ways lengthen it. It is kept apart from cycle
    // because the satellite guns fire at the base rate whatever the main gun does.
    struct Row {
        ShotType type;
        int32_t shotWay;
        Bullets bullet;
        float power, damage, cycle, baseCycle, spread, burstCycle;
        int burstTimes;
    };
    // Extra ways cost firing rate in most rows: Normal goes from 0.0333 to 0.1, three times as
    // long, while Missile goes from 0.175 to 0.2625, one and a half times. The Laser keeps its
    // cycle and loses damage instead, from 1.5 to 1.25. Normal and Sharp also begin to fire in
    // bursts of four.
    const Row rows[] = {
        {ShotType::Normal, 0, Bullets::Type1, 50, 1, 0.0333333f, 0.0333333f, 0, 0, 1},
        {ShotType::Normal, 2, Bullets::Type1, 50, 1, 0.1f, 0.0333333f, 15, 0.0333333f, 4},
        {ShotType::Sharp, 0, Bullets::Type4, 70, 1.25f, 0.033333f, 0.033333f, 0, 0, 1},
        {ShotType::Sharp, 2, Bullets::Type4, 70, 1.25f, 0.05f, 0.033333f, 15, 0.033333f, 4},
        {ShotType::Missile, 0, Bullets::Type5, 30, 8, 0.175f, 0.175f, 0, 0, 1},
        {ShotType::Missile, 2, Bullets::Type5, 30, 8, 0.2625f, 0.175f, 16, 0, 1},
        {ShotType::Laser, 0, Bullets::Type6, 180, 1.5f, 0.0333333f, 0.0333333f, 0, 0, 1},
        {ShotType::Laser, 2, Bullets::Type6, 180, 1.25f, 0.0333333f, 0.0333333f, 12, 0, 1},
        {ShotType::Railgun, 0, Bullets::Type7, 75, 15, 0.25f, 0.25f, 0, 0, 1},
        {ShotType::Railgun, 2, Bullets::Type7, 75, 15, 0.375f, 0.25f, 15, 0, 1},
        {ShotType::Fire, 0, Bullets::Type6, 30, 2.5f, 0.0333333f, 0.0333333f, 0, 0, 1},
        {ShotType::Fire, 2, Bullets::Type6, 30, 2.5f, 0.05f, 0.0333333f, 12, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(r.type) << " ways+" << r.shotWay);
        auto& status = Status().playerStatus;
        // The same ship serves every row, so all three fields are set each time. A gun value that
        // SetStatus failed to overwrite would carry over from the row before and fail there.
        status.shotType = r.type;
        status.shotWay = r.shotWay;
        status.shotLine = 1;
        Apply();
        const game::Shooter& gun = Forward();
        EXPECT_EQ(gun.bulletType, r.bullet);
        EXPECT_FLOAT_EQ(gun.shotPower, r.power);
        EXPECT_FLOAT_EQ(gun.damage, r.damage);
        // Compared with a tolerance because the table holds rounded decimals: 0.0333333 times
        // three is 0.0999999, too far from 0.1 for EXPECT_FLOAT_EQ.
        EXPECT_NEAR(gun.cycle, r.cycle, 1e-6);
        EXPECT_FLOAT_EQ(gun.spreadAngle, r.spread);
        // shotWay counts the ways beyond the first, so 0 gives one shot and 2 gives three.
        EXPECT_EQ(gun.numOfShots, r.shotWay + 1);
        EXPECT_EQ(gun.line, 3);
        EXPECT_EQ(gun.burstTimes, r.burstTimes);
        EXPECT_FLOAT_EQ(gun.burstCycle, r.burstCycle);
        EXPECT_FLOAT_EQ(gun.range, r.type == ShotType::Fire ? 0.4f : 10);
        // Railgun shots pass through 999 targets, Sharp shots through one, and the other types
        // stop at the first.
        EXPECT_EQ(gun.penetration, r.type == ShotType::Railgun ? 999 : r.type == ShotType::Sharp ? 1 : 0);
        // A satellite gun fires one bullet a line at the base rate.
        const game::Shooter& side = *Guns().shooters_satellite[0];
        EXPECT_EQ(side.bulletType, r.bullet);
        EXPECT_EQ(side.numOfShots, 1);
        EXPECT_EQ(side.burstTimes, 1);
        EXPECT_FLOAT_EQ(side.cycle, r.baseCycle);
    }
}

TEST_F(StatusTest, AReplacedShotStaysAsAnOptionOfItsKindAndTheNormalShotLeavesNone) {
    Take({"shot_missile"});  // the Normal shot leaves nothing behind
    EXPECT_TRUE(Ship().options.empty());
    EXPECT_EQ(Status().playerStatus.shotType, ShotType::Missile);
    // Replacing the missile is what creates the option: it takes the kind of the shot that was in
    // use, not of the one just taken.
    Take({"shot_laser"});
    ASSERT_EQ(Ship().options.size(), 1u);
    EXPECT_EQ(Ship().options[0]->shotType, game::Option::ShotType::Missile);
    EXPECT_FLOAT_EQ(Forward().damage, 1.5f);
    Take({"wide_shot"});
    // Extra ways lower the laser's damage, as in the Laser rows of the table above.
    EXPECT_FLOAT_EQ(Forward().damage, 1.25f);
    Take({"shot_normal"});
    // Going back to the normal shot drops the laser without turning it into an option, so the
    // count stays at the one missile.
    EXPECT_EQ(Ship().options.size(), 1u) << "no laser option";
    EXPECT_FLOAT_EQ(Ship().options[0]->shooters[0]->cycle, 0.25f);
    // The laser option is taken directly here, which puts it second in the list. Enhancement then
    // reaches both the option that was already there and the new one: the missile's cycle of 0.25
    // halves to 0.125.
    Take({"option_laser", "enhanced_options"});
    ASSERT_EQ(Ship().options.size(), 2u);
    EXPECT_FLOAT_EQ(Ship().options[0]->shooters[0]->cycle, 0.125f) << "enhanced missiles fire twice as often";
    EXPECT_EQ(Ship().options[1]->shooters[0]->line, 2) << "enhanced lasers fire two lines";
    // The interval grows with the option's place in the trail: the second option follows at 2 x
    // 3.5 = 7.
    EXPECT_FLOAT_EQ(Ship().options[1]->GetInterval(), 7) << "3.5 units of trail per option";
}

TEST_F(StatusTest, TheHomingGunFiresByLevelAndExplodesWhenTold) {
    // Bound once for the whole test: taking a power-up changes this shooter in place, so the
    // reference shows the new values after each Take.
    const game::Shooter& homing = *Guns().shooter_homingShot;
    EXPECT_EQ(homing.numOfShots, 0) << "no homing shot yet";
    Take({"homing_shot"});
    EXPECT_EQ(homing.numOfShots, 2);
    EXPECT_FLOAT_EQ(homing.cycle, 0.275f);
    Take({"homing_shot", "double_homing"});
    EXPECT_EQ(homing.numOfShots, 4);
    // The second level and double_homing together bring the cycle to 0.55 of the first level's:
    // 0.275 x 0.55 = 0.15125. The shots double from two to four.
    EXPECT_NEAR(homing.cycle, 0.15125f, 1e-6);
    EXPECT_FLOAT_EQ(homing.damage, 3);
    EXPECT_EQ(homing.overrideBulletEffect, game::ObjectPool::EffectType::None);
    Take({"explosive_homing"});
    // The explosion raises the damage from 3 to 7.5, two and a half times, besides adding the
    // splash range and a larger effect.
    EXPECT_FLOAT_EQ(homing.damage, 7.5f);
    EXPECT_FLOAT_EQ(homing.splashDamageRange, 1.6f);
    EXPECT_EQ(homing.overrideBulletEffect, game::ObjectPool::EffectType::Type6);
    EXPECT_EQ(homing.bulletScale, (engine::Vec3{0.9f, 0.9f, 0.9f}));
}

TEST_F(StatusTest, SatellitesStandEvenlyOnTheirCircleClockwiseFromTheTop) {
    Take({"satellite", "satellite", "satellite"});
    // Each row is x, y and rotation. Three satellites stand 120 degrees apart on a circle of
    // radius 2: the second is at 2 sin 120 = 1.732 and 2 cos 120 = -1. Clockwise turns are
    // negative, and the third reads -240, not wrapped round to 120.
    const float expected[3][3] = {{0, 2, 0}, {1.7320508f, -1, -120}, {-1.7320508f, -1, -240}};
    for (int k = 0; k < 3; ++k) {
        const engine::Transform& t = Guns().shooters_satellite[static_cast<size_t>(k)]->transform();
        EXPECT_TRUE(t.entity().activeSelf()) << k;
        EXPECT_NEAR(t.localPosition().x, expected[k][0], 1e-4) << k;
        EXPECT_NEAR(t.localPosition().y, expected[k][1], 1e-4) << k;
        EXPECT_NEAR(t.localRotation(), expected[k][2], 1e-4) << k;
    }
}

TEST_F(StatusTest, LightningGunsStandCentredAndFanOutWhileIdle) {
    struct Case {
        int n;
        float x[3], angle[3];
    };
    // Gun k of n stands at (k - (n - 1) / 2) x 0.25 and turns by -12 degrees for each step from
    // the centre. With two guns the first is half a step to the left: x is -0.125 and the angle 6.
    const Case cases[] = {
        {1, {0}, {0}}, {2, {-0.125f, 0.125f}, {6, -6}}, {3, {-0.25f, 0, 0.25f}, {12, 0, -12}}};
    for (const Case& c : cases) {
        // Taken once per case and never reset, so the levels add up to 1, 2 and 3 as the cases go
        // on. Their order can't be changed.
        Take({"lightning"});
        Frame();
        for (int k = 0; k < 3; ++k) {
            const engine::Transform& t = Guns().shooters_lightning[static_cast<size_t>(k)]->transform();
            SCOPED_TRACE(testing::Message() << "n " << c.n << " gun " << k);
            // Guns beyond the level exist but are inactive, and their position isn't checked. An
            // ASSERT stops the test here, since the figures below mean nothing for a gun in the
            // wrong state.
            ASSERT_EQ(t.entity().activeSelf(), k < c.n);
            if (k >= c.n) continue;
            EXPECT_NEAR(t.localPosition().x, c.x[k], 1e-5);
            EXPECT_NEAR(t.localRotation(), c.angle[k], 1e-4);
        }
    }
    // While fire is held a gun takes the enemy in its corridor and turns to it.
    engine::Vec2 ahead = Ship().transform().position().xy() + engine::Vec2{-2, 8};
    Enemy(ahead);
    // No key-up follows, so fire stays held through the next two frames. They also give the new
    // enemy's collider the physics step it needs before a query can find it.
    Frame({engine::InputEvent::keyDown(engine::Key::Space)});
    Frames(2);
    const engine::Transform& first = Guns().shooters_lightning[0]->transform();
    // Measured from the gun itself, not the ship: with three guns the first stands 0.25 to the
    // left, enough to change the direction beyond the tolerance.
    const engine::Vec2 toEnemy = (ahead - first.position().xy()).normalized();
    EXPECT_NEAR(first.up().x, toEnemy.x, 1e-3);
    EXPECT_NEAR(first.up().y, toEnemy.y, 1e-3);
    EXPECT_TRUE(Guns().shooters_lightning[0]->IsShooting);
}

TEST_F(StatusTest, TheFieldReachesByLevelAndHitsAtMostAsManyEnemiesAsItHasGuns) {
    const engine::Vec2 ship = Ship().transform().position().xy();
    // With a radius of 0.1 their near edges lie at 4.2 and 4.6 units. A reach of 4.5 therefore
    // touches the first and misses the second, which pins the reach between those two figures.
    for (float x : {-4.3f, 4.7f}) Enemy(ship + engine::Vec2{x, 0});  // radius 0.1 each
    Take({"damage_field"});
    Frames(2);
    auto firing = [&] {
        int n = 0;
        for (const auto& gun : Guns().shooters_field) n += gun->IsShooting ? 1 : 0;
        return n;
    };
    EXPECT_EQ(firing(), 1) << "4.5 units at level 1";
    EXPECT_FLOAT_EQ(Guns().shooters_field[0]->damage, 4);
    // These stand 2 to 2.5 units from the ship, well within reach. The four of them alone
    // outnumber the three guns, so the number of guns is what limits the hits.
    for (int i = 0; i < 4; ++i) Enemy(ship + engine::Vec2{0.5f * static_cast<float>(i), 2});
    Take({"powerful_field"});
    Frames(12);  // the guns' cooldown passes
    EXPECT_EQ(firing(), 3) << "three guns, three enemies at once";
    EXPECT_FLOAT_EQ(Guns().shooters_field[0]->damage, 8);
}

TEST_F(StatusTest, TheVariableSpreadFollowsClimbingWithinItsLimits) {
    Take({"variable_shot"});
    Frame();
    // Asserted before use because climb divides by it, so later results are ratios to the resting
    // spread.
    const float base = Forward().spreadAngle;
    ASSERT_FLOAT_EQ(base, 7.5f);
    auto climb = [&](float dy) {
        Ship().transform().translate({0, dy});
        Frame();
        return Forward().spreadAngle / base;
    };
    // The calls build on each other and their order matters. The first widens the spread to 1.5
    // times, the second starts from there and must leave it alone, and the two large moves then
    // run into the limits: 0.15 x 7.5 = 1.125 and 1.7 x 7.5 = 12.75.
    EXPECT_NEAR(climb(0.8f), 1.5f, 1e-4) << "0.8 units up widen it by half";
    EXPECT_NEAR(climb(0), 1.5f, 1e-4) << "standing still keeps it";
    EXPECT_NEAR(climb(-30), 0.15f, 1e-4);
    EXPECT_NEAR(climb(30), 1.7f, 1e-4);
}

// The same run's guns on the next stage's freshly loaded ship: the status is set again at
// every load and the taken power-ups are applied on top.
TEST_F(StatusTest, StageTwosGunsAreStageOnes) {
    Take({"wide_shot", "shot_sharp", "satellite", "option_normal", "shot_line"});
    // Holds plain copies of a shooter's numbers, because loading the scene again replaces the ship
    // and pointers to its guns would not survive. The defaulted comparison is exact, floats
    // included: the same power-ups must give the very same values.
    struct Gun {
        Bullets bullet;
        float power, damage, cycle, spread;
        int line, ways;
        bool operator==(const Gun&) const = default;
    };
    auto guns = [&] {
        std::vector<Gun> out;
        auto add = [&](const game::Shooter& s) {
            out.push_back(
                {s.bulletType, s.shotPower, s.damage, s.cycle, s.spreadAngle, s.line, s.numOfShots});
        };
        add(Forward());
        add(*Guns().shooters_satellite[0]);
        for (const auto& option : Ship().options) add(*option->shooters[0]);
        return out;
    };
    const std::vector<Gun> stage1 = guns();
    // One forward gun, one satellite and the one option. Fixing the number first keeps two lists
    // that are both missing a gun from passing as equal.
    ASSERT_EQ(stage1.size(), 3u);
    EXPECT_GT(stage1[0].power, 0);
    // Both values are moved away from a fresh ship's, so that the checks after the load can tell a
    // stock that was refilled from a gauge that was carried over.
    Ship().sp.stock = 1;
    Ship().sp.gauge = 5;

    session.stageIndex += 1;  // what a stage clear does before it loads the main scene again
    world.loadScene("Main");
    Frame();
    Frame();
    EXPECT_GT(Forward().shotPower, 0) << "a new stage's ship fires before the start input too";
    Start();
    EXPECT_EQ(guns(), stage1);
    // Still 1, not 2: the power-ups are applied again to a status that was reset first, so loading
    // a stage doesn't count them twice.
    EXPECT_EQ(Status().playerStatus.satellite, 1);
    EXPECT_EQ(Ship().sp.stock, Ship().sp.maxStock) << "every stage starts with a full stock";
    EXPECT_NEAR(Ship().sp.gauge, 5, 0.05f) << "and the gauge as the last stage left it";
}

// Each type raises its own part of the record (the fire and railgun options are the manager's
// to add); a type the game does not have, as content could write it by number, raises nothing.
TEST(StatusRecord, EveryPowerUpTypeRaisesSomethingButTheOptionsTheManagerAddsAndAnUnknownOneNothing) {
    using Status = game::PlayerStatusManager::PlayerStatus;
    using Type = game::PowerUpType;
    const Status fresh;
    // Walks the table of enum names, so a type added there is covered without changing this test.
    // It relies on the types being numbered from 0 in the table's order.
    for (size_t i = 0; i < std::size(engine::EnumNames<Type>::names); ++i) {
        const auto type = static_cast<Type>(i);
        SCOPED_TRACE(engine::EnumNames<Type>::names[i]);
        Status status;
        // A fresh record already has the Normal shot, so taking it would change nothing and look
        // like a type that isn't handled.
        if (type == Type::Shot_Normal) status.shotType = ShotType::Laser;  // so that it shows
        // Copied after the line above, so the comparison sees what PowerUp changed and not the
        // test's own preparation.
        const Status before = status;
        status.PowerUp(type);
        if (type == Type::Option_Fire || type == Type::Option_Railgun)
            EXPECT_EQ(status, before);
        else
            EXPECT_NE(status, before);
    }
    // Covers values past the end and below zero. PowerUp has to leave the record as it was, so it
    // can't use the type as an index without checking it.
    for (int unknown : {29, 1000, -1}) {
        Status status;
        status.PowerUp(static_cast<Type>(unknown));
        EXPECT_EQ(status, fresh) << unknown;
    }
}

}  // namespace
