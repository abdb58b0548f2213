// The seven special weapons on the real ship, used with the special input (Z), and the record
// of stock and gauge behind them.
#include "game/core/tag_names.h"
#include "game/player/sp_weapon.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/object_pool.h"
#include "tests/game/content_world.h"

namespace {

using engine::InputEvent;
using engine::Key;
using game::SpecialWeapon;
using game::SPType;

// Update feeds the gauge by time and RecoveryGauge by grazes, so each row names its route. In the
// first row 14.99 + 0.5 gives one charge and leaves the gauge at 0, with no remainder carried; in
// the second 10 + 2.5 is still short and simply adds up.
TEST(SpecialWeaponRecord, TheGaugeFillsWhileTheStockIsShortAndAFullGaugeGivesOneChargeFromZero) {
    struct Case {
        const char* what;
        SPType type;
        int32_t stock;
        float gauge, add;
        bool byTime;
        int32_t stockAfter;
        float gaugeAfter;
    };
    const Case cases[] = {
        {"a charge, the excess lost", SPType::Bomb, 0, 14.99f, 0.5f, false, 1, 0},
        {"short of a charge", SPType::Bomb, 1, 10, 2.5f, false, 1, 12.5f},
        {"full stock keeps the gauge at 0", SPType::Bomb, 3, 4, 2, false, 3, 0},
        {"a second of time", SPType::Blade, 0, 0, 1, true, 0, 1},
        {"time fills no overdrive", SPType::Overdrive, 0, 3, 1, true, 0, 3},
        {"grazes fill the overdrive", SPType::Overdrive, 0, 3, 0.05f, false, 0, 3.05f},
    };
    for (const Case& c : cases) {
        SpecialWeapon sp;
        sp.type = c.type;
        sp.maxStock = 3;
        sp.stock = c.stock;
        sp.gauge = c.gauge;
        if (c.byTime)
            sp.Update(c.add);
        else
            sp.RecoveryGauge(c.add);
        EXPECT_EQ(sp.stock, c.stockAfter) << c.what;
        EXPECT_NEAR(sp.gauge, c.gaugeAfter, 1e-5) << c.what;
    }
    SpecialWeapon full;
    full.maxStock = 2;
    full.gauge = 7;
    full.Init();
    EXPECT_EQ(full.stock, 2);
    EXPECT_EQ(full.gauge, 7) << "a new scene fills the stock, the gauge carries on";
}

TEST(SpecialWeaponRecord, NamesForTheHud) {
    // The order ties each name to the numeric value of its type. The eighth value, 7, lies past
    // the seven weapons and must give the fallback name.
    const char* names[] = {"Bomb", "H.Laser", "Shield", "Blade", "Overdrive", "Hyper", "Decoy", "Unknown"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(SpecialWeapon::GetSPName(static_cast<SPType>(i)), names[i]);
}

// Plays each weapon in a loaded game. The number given to Fly picks the ship and with it the
// weapon, from 0 for the bomb to 6 for the decoy. Two stocks appear here: SP().stock counts weapon
// charges, session.activeRunData->stock counts spare ships.
class SpecialWeapons : public ContentWorld {
protected:
    // The ship of `ship` in play, its revival's protection over.
    void Fly(int ship) {
        Load("Main", ship);
        HoldTheStage();  // only the test's own enemies and bullets
        Start();
        // Outlasts the 2 s of protection after a revival, which would otherwise hide hits and make
        // IsProtected true before a weapon is used.
        Seconds(2.2f);
    }
    // Frames here are a sixtieth of a second, rounded to the nearest: 2.2 s is 132 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // Releasing the key in a second frame makes the next call a new press. Each use therefore
    // takes two frames of game time.
    void UseSP() {
        Frame({InputEvent::keyDown(Key::Z)});
        Frame({InputEvent::keyUp(Key::Z)});
    }
    game::SpecialWeapon& SP() { return Ship().sp; }
    engine::Vec2 ShipAt() { return Ship().transform().position().xy(); }
    // An enemy bullet standing `offset` from the ship.
    game::Bullet& EnemyBullet(engine::Vec2 offset) {
        game::Bullet* b = Controller().objectPool->InstantiateBullet(game::ObjectPool::BulletType::Type2);
        b->transform().setPosition(ShipAt() + offset);
        b->TargetTag = "Player";
        b->Speed = 0;
        b->InvokeDestroyBullet(30);
        return *b;
    }
    // Counting by target leaves out bullets that the ship fires itself.
    size_t BulletsAimedAtTheShip() {
        size_t n = 0;
        for (game::Bullet* b : Controller().objectPool->ActiveBullets())
            n += b->TargetTag == "Player" ? 1 : 0;
        return n;
    }
    game::Aircraft& Enemy(engine::Vec2 offset) {
        engine::Entity& e = world.createEntity("Enemy");
        e.setTag("Enemy");
        e.setLayer(game::Layers::Enemy);
        e.transform().setPosition(engine::Vec3(ShipAt() + offset, 0));
        e.addComponent<engine::CircleCollider>().setRadius(0.3f);
        auto& hull = e.addComponent<game::Aircraft>();
        // Enough to survive every weapon used here, so the damage can be read from what is left.
        hull.maxHP = hull.HP = 1000;
        hull.Alive = true;
        // One of the stage's enemies, as a section brings them.
        if (game::StageGenerator* stage = Controller().stageGenerator())
            stage->enemiesList.push_back(engine::Ref<game::Aircraft>(&hull));
        return hull;
    }
    game::Aircraft& Hull() { return *Ship().entity().getComponent<game::Aircraft>(); }
    game::Shooter& Gun(const engine::EntityRef& gun) { return *gun->getComponent<game::Shooter>(); }
};

TEST_F(SpecialWeapons, TheBombClearsBulletsIntoCoinsHurtsEveryEnemyAndProtects) {
    Fly(0);
    game::Aircraft& enemy = Enemy({2, 9});
    for (float x : {-3.0f, 3.0f}) EnemyBullet({x, 4});
    Frame();
    ASSERT_EQ(BulletsAimedAtTheShip(), 2u);
    UseSP();
    EXPECT_EQ(SP().stock, 2);
    EXPECT_EQ(BulletsAimedAtTheShip(), 0u);
    EXPECT_FALSE(Controller().objectPool->activeCoinList.empty()) << "each bullet leaves a coin";
    // The bomb takes 50 of the 1000, from an enemy more than 9 units away.
    EXPECT_EQ(enemy.HP, 950);
    EXPECT_TRUE(Ship().IsProtected());
    // The bomb protects for 1.5 s; the extra tenth puts the check past its end.
    Seconds(1.6f);
    EXPECT_FALSE(Ship().IsProtected());
}

TEST_F(SpecialWeapons, TheHomingLaserFiresTheWholeStockAndClearsBulletsOnlyFromAFullOne) {
    Fly(1);
    EnemyBullet({3, 4});
    Frame();
    UseSP();
    EXPECT_EQ(Gun(Ship().shooter_homingLaser).numOfShots, 3);
    // The spread grows with the charges fired, 2.5 for each: 7.5 for three, 5 for two.
    EXPECT_FLOAT_EQ(Gun(Ship().shooter_homingLaser).spreadAngle, 7.5f);
    EXPECT_EQ(SP().stock, 0);
    EXPECT_EQ(BulletsAimedAtTheShip(), 0u);

    Seconds(1);
    // Set by hand to fall one short of a full stock, the case in which bullets must survive.
    SP().stock = 2;
    EnemyBullet({3, 4});
    Frame();
    UseSP();
    EXPECT_EQ(Gun(Ship().shooter_homingLaser).numOfShots, 2);
    EXPECT_FLOAT_EQ(Gun(Ship().shooter_homingLaser).spreadAngle, 5);
    EXPECT_EQ(SP().stock, 0);
    EXPECT_EQ(BulletsAimedAtTheShip(), 1u) << "no clearing below a full stock";
    UseSP();
    EXPECT_EQ(SP().stock, 0) << "no stock, nothing happens";
}

TEST_F(SpecialWeapons, AFullShieldTakesOneHitAndTheNextHitBeforeItRefillsLosesTheShip) {
    Fly(2);
    EXPECT_TRUE(Ship().shieldObject->activeSelf());
    UseSP();
    EXPECT_EQ(SP().stock, 1) << "the shield is never spent by hand";
    Hull().Damage(1, false);
    EXPECT_TRUE(Ship().entity().activeSelf());
    EXPECT_EQ(SP().stock, 0);
    // The hit cost the shield's charge, not a spare ship.
    EXPECT_EQ(session.activeRunData->stock, 2);
    EXPECT_TRUE(Ship().IsProtected()) << "it went off as a bomb";
    // Long enough for the bomb's protection to end, or the next hit would be ignored, yet too
    // short for the shield to come back.
    Seconds(1.6f);
    EXPECT_FALSE(Ship().shieldObject->activeSelf());
    Hull().Damage(1, false);
    EXPECT_FALSE(Ship().entity().activeSelf());
    EXPECT_EQ(session.activeRunData->stock, 1);
}

TEST_F(SpecialWeapons, TheBladeCutsThreeTimesAndTurnsNearbyBulletsIntoCoinsWhileItRuns) {
    Fly(3);
    game::Aircraft& near = Enemy({0, 3});
    game::Aircraft& far = Enemy({0, 6});
    UseSP();
    EXPECT_EQ(SP().stock, 3);
    Frames(10);
    // Placed while the blade is already running, about 3.6 and 5.4 units from the ship, so its
    // reach over bullets must end between the two.
    game::Bullet& inside = EnemyBullet({-3, 2});
    game::Bullet& outside = EnemyBullet({-5, 2});
    Frames(2);
    EXPECT_TRUE(inside.isDestroyed);
    EXPECT_FALSE(outside.isDestroyed);
    UseSP();  // while it runs: the charge is spent, the blade goes on as it was
    EXPECT_EQ(SP().stock, 2);
    Seconds(1.5f);
    // Three cuts of 40 leave 880. A second use that restarted the blade would add cuts and show up
    // here.
    EXPECT_EQ(near.HP, 1000 - 3 * 40);
    EXPECT_EQ(far.HP, 1000);
}

TEST_F(SpecialWeapons, TheOverdriveGaugeFillsFromGrazesAlone) {
    Fly(4);
    // A charge has to be spent first: at full stock the gauge is held at 0, and the check on time
    // would prove nothing.
    UseSP();
    ASSERT_EQ(SP().stock, 2);
    Seconds(3);
    EXPECT_EQ(SP().gauge, 0) << "time does not fill it";
    EnemyBullet({0.45f, 0});  // inside the graze circle, clear of the ship's own collider
    Seconds(0.5f);
    // At 0.05 a graze this takes more than six in half a second, so one standing bullet is grazed
    // again and again.
    EXPECT_GT(SP().gauge, 0.3f);
    // The added 0.001 keeps float error from flipping the remainder. A gauge of 0.35 gives 0.351,
    // which leaves 0.001; without it, a value a hair under 0.35 would leave almost 0.05.
    EXPECT_NEAR(std::fmod(SP().gauge + 0.001f, 0.05f), 0.001f, 0.002f) << "0.05 a graze";
}

TEST_F(SpecialWeapons, HyperAddsTwoLinesToEveryGunForFourSecondsWithItsGauge) {
    Fly(5);
    // Gives the ship satellite guns before the hyper starts, so the check covers more than the
    // forward gun.
    Take({"satellite"});
    UseSP();
    EXPECT_EQ(SP().stock, 1);
    EXPECT_TRUE(Guns().shooter_forward->IsHyper);
    EXPECT_TRUE(Guns().shooters_satellite[0]->IsHyper);
    EXPECT_TRUE(Ship().IsProtected());
    Seconds(2);
    ASSERT_TRUE(Ship().hyperGaugeObject->activeSelf());
    const auto* fill = Ship().hyperGaugeObject->transform().find("Fill");
    // The tolerance of 0.02 is 0.08 s of the 4 s, which covers the frames spent on the key press.
    EXPECT_NEAR(fill->localScale().x, 0.5f, 0.02f) << "half the time left";
    Seconds(2.1f);
    EXPECT_FALSE(Guns().shooter_forward->IsHyper);
    EXPECT_FALSE(Ship().hyperGaugeObject->activeSelf());
}

TEST_F(SpecialWeapons, TheDecoyStaysWhereItWasDroppedAndDrawsTheAimForFiveSeconds) {
    Fly(6);
    const engine::Vec2 dropped = ShipAt();
    UseSP();
    EXPECT_EQ(SP().stock, 2);
    Frame({InputEvent::keyDown(Key::Left)});
    Frames(20);
    Frame({InputEvent::keyUp(Key::Left)});
    // The ship must really have left the spot, or its own position and the decoy's could not be
    // told apart below.
    ASSERT_LT(ShipAt().x, dropped.x - 1);
    EXPECT_TRUE(Ship().EnabledDecoy());
    // GetPosition gives the decoy's place while it is out and the ship's own once it has gone.
    EXPECT_EQ(Ship().GetPosition().xy(), dropped);
    EXPECT_TRUE(Ship().decoyObject->activeSelf());
    // The frames flown left already count towards the decoy's time, so this passes its end.
    Seconds(5);
    EXPECT_FALSE(Ship().EnabledDecoy());
    EXPECT_EQ(Ship().GetPosition().xy(), ShipAt());
}

// Protections overlap: the ship is open to hits again only when the last one ends; the
// stage start's protection keeps the collider off from the first frame.
TEST_F(SpecialWeapons, TheShipIsVulnerableOnlyWhenTheLastProtectionEnds) {
    // Fly is not used because its wait would use up the very protection this test needs.
    Load("Main", 0);
    Start();
    Frames(3);
    EXPECT_FALSE(Ship().GetCollider()->enabled()) << "the revival's protection";
    EXPECT_TRUE(Hull().isInvisible);
    Seconds(1);
    UseSP();  // 1.5 s more, from 1 s into the revival's 2 s
    // About 2.3 s after the start: past the revival's 2 s, but before the bomb's protection runs
    // out near 2.6 s. The 0.4 s wait below then passes that end as well.
    Seconds(1.2f);
    EXPECT_TRUE(Hull().isInvisible) << "the revival's protection has ended, the bomb's has not";
    EXPECT_FALSE(Ship().GetCollider()->enabled());
    Seconds(0.4f);
    EXPECT_FALSE(Hull().isInvisible);
    EXPECT_TRUE(Ship().GetCollider()->enabled());
}

// Paused, the shot and the special input do nothing, and the weapons' timers stand still.
TEST_F(SpecialWeapons, NothingFiresAndNoWeaponRunsWhilePaused) {
    Fly(5);
    UseSP();  // hyper, 4 s
    Frame({InputEvent::keyDown(Key::Escape)});
    Frame({InputEvent::keyUp(Key::Escape)});
    ASSERT_EQ(Controller().state, game::GameManager::State::Paused);
    // Counted once the pause holds, so shots fired earlier are part of the baseline.
    const size_t bullets = Controller().objectPool->ActiveBullets().size();
    Frame({InputEvent::keyDown(Key::Space)});
    Frame({InputEvent::keyDown(Key::Z)});
    // Longer than the whole 4 s of hyper, so a timer that ran during the pause would have ended
    // it.
    Seconds(5);
    EXPECT_EQ(Controller().objectPool->ActiveBullets().size(), bullets) << "no bullet hangs at the nose";
    EXPECT_EQ(SP().stock, 1);
    EXPECT_TRUE(Guns().shooter_forward->IsHyper) << "the hyper mode waits";
    // Both keys come up in the frame that presses Escape again, so neither is still held when play
    // resumes.
    Frame({InputEvent::keyUp(Key::Space), InputEvent::keyUp(Key::Z), InputEvent::keyDown(Key::Escape)});
    Frame({InputEvent::keyUp(Key::Escape)});
    ASSERT_EQ(Controller().state, game::GameManager::State::Playing);
    // Covers the full 4 s, however little of it had passed before the pause.
    Seconds(4.1f);
    EXPECT_FALSE(Guns().shooter_forward->IsHyper);
}

}  // namespace
