/*
 * Drives the Aircraft component through damage, death, flashing, scoring and revival, and checks
 * the order in which entities hear about it. Ships are built inactive, configured, then activated;
 * Damage and Die are called directly and world.step runs only where timing or end-of-frame
 * destruction matters. A Listener on each ship writes the messages it gets into one shared
 * journal, which the tests compare with an expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/object_pool.h"

namespace {

using game::Aircraft;

// Shared by the listeners of all ships, so the order between parent and child can be compared;
// SetUp empties it before each test.
std::vector<std::string> journal;

// Writes what its entity is told, with the entity's name.
struct Listener : engine::Component {
    void onMessage(std::string_view name) override {
        journal.push_back(entity().name() + "." + std::string(name));
    }
};

class AircraftTest : public ::testing::Test {
protected:
    // The session must be registered before ships are made, as the tests change its settings and
    // run data to steer them.
    void SetUp() override {
        journal.clear();
        world.setService(&session);
    }
    // Declared before the world, so it is destroyed after it and outlives the entities that use
    // it.
    game::Session session;
    engine::World world;

    // The entity stays inactive until maxHP, the caller's settings and the Listener are in place.
    // Activation then sets the ship up from the final values, which is why tests can read HP and
    // Alive without stepping a frame.
    Aircraft& ship(const char* name, float hp, auto configure) {
        engine::Entity& e = world.createEntity(name);
        e.setActive(false);
        auto& a = e.addComponent<Aircraft>();
        a.maxHP = hp;
        configure(a);
        e.addComponent<Listener>();
        e.setActive(true);
        return a;
    }
    Aircraft& ship(const char* name, float hp) {
        return ship(name, hp, [](Aircraft&) {});
    }
};

// At half resistance the first hit takes 2 of 10 HP and the second takes 10 from the remaining 8,
// which kills. The journal shows that the child's OnDied comes before the boss's own.
TEST_F(AircraftTest, ResistanceHalvesDamageAndChildrenDieBeforeTheParentsNotice) {
    Aircraft& child = ship("part", 50, [](Aircraft& a) { a.score = 500; });
    Aircraft& boss = ship("boss", 10, [&](Aircraft& a) {
        a.damageResistance = 0.5f;
        a.childAircrafts = {&child};
    });
    EXPECT_TRUE(boss.Alive);
    boss.Damage(4, false);
    EXPECT_FLOAT_EQ(boss.HP, 8);
    boss.Damage(20, false);
    EXPECT_FALSE(boss.Alive);
    EXPECT_FALSE(child.Alive);
    EXPECT_EQ(child.score, 0);  // children credit nothing
    std::vector<std::string> expected{"boss.OnDamaged", "boss.OnDamaged", "part.OnDied", "boss.OnDied"};
    EXPECT_EQ(journal, expected);
    world.step(0.02f);
    EXPECT_EQ(world.entityCount(), 0u);  // both destroyed at the end of the frame
}

// OnDamaged is sent before visibility or life is considered, so all three calls leave a trace
// although HP stays at 10. Die itself does not touch HP either.
TEST_F(AircraftTest, InvisibleOrDeadShipsOnlyHearOnDamaged) {
    Aircraft& a = ship("a", 10, [](Aircraft& a) { a.isInvisible = true; });
    a.Damage(100, false);
    EXPECT_FLOAT_EQ(a.HP, 10);
    EXPECT_TRUE(a.Alive);
    EXPECT_FALSE(a.isFlashing);
    a.isInvisible = false;
    a.Die();
    a.Damage(5, false);
    EXPECT_FLOAT_EQ(a.HP, 10);
    std::vector<std::string> expected{"a.OnDamaged", "a.OnDied", "a.OnDamaged"};
    EXPECT_EQ(journal, expected);
}

// A resistance of -1 counts as 0, so 4 damage takes the full 4; a resistance of 2 counts as 1, so
// nothing is lost and no HP is gained.
TEST_F(AircraftTest, ResistanceOutsideZeroToOneIsClamped) {
    Aircraft& weak = ship("weak", 10, [](Aircraft& a) { a.damageResistance = -1; });
    Aircraft& immune = ship("immune", 10, [](Aircraft& a) { a.damageResistance = 2; });
    weak.Damage(4, false);
    immune.Damage(4, false);
    EXPECT_FLOAT_EQ(weak.HP, 6);
    EXPECT_FLOAT_EQ(immune.HP, 10);
    EXPECT_TRUE(immune.isFlashing);  // the hit still shows
}

TEST_F(AircraftTest, TenHitsWithinAFlashGiveOneFlashAndRestoreTheFirstColour) {
    const engine::Color tint{0.2f, 0.4f, 0.6f, 1};
    Aircraft& a = ship("a", 100, [&](Aircraft& a) {
        auto& sprite = a.entity().addComponent<engine::SpriteRenderer>();
        sprite.color = tint;
        a.spriteRenderer = &sprite;
    });
    // A later hit must not store the current colour as the one to restore, because by then it is
    // the flash colour and the tint would be lost.
    for (int i = 0; i < 10; ++i) a.Damage(1, false);
    EXPECT_TRUE(a.isFlashing);
    EXPECT_EQ(a.spriteRenderer->color, a.flashColor);
    world.step(0.01f);
    EXPECT_TRUE(a.isFlashing);
    // 0.01 s leaves the flash on; together with this step 0.025 s have passed, beyond its 0.02 s.
    world.step(0.015f);  // 0.02 s of scaled time have passed
    EXPECT_FALSE(a.isFlashing);
    EXPECT_EQ(a.spriteRenderer->color, tint);

    // With reduced flashing the flash takes its time and shows nothing.
    session.activeData.gameSettings.reducedFlashing = true;
    a.Damage(1, false);
    EXPECT_TRUE(a.isFlashing);
    EXPECT_EQ(a.spriteRenderer->color, tint);
    world.step(0.025f);
    EXPECT_FALSE(a.isFlashing);
    EXPECT_EQ(a.spriteRenderer->color, tint);
}

TEST_F(AircraftTest, KillingAParentCreditsItOnceWithItsOwnMultiplierGain) {
    // No run is started here, so the record that receives the score is made by hand.
    session.activeRunData = std::make_unique<game::RunData>();
    engine::Entity& controller = world.createEntity("GameController");
    controller.setTag("GameController");
    auto& scores = controller.addComponent<game::ScoreManager>();
    auto& gm = controller.addComponent<game::GameManager>();
    // The manager is needed only as the way to the ScoreManager; disabled, it does not run its own
    // game logic during the test.
    gm.setEnabled(false);
    gm.scoreManager = &scores;
    Aircraft& part = ship("part", 5, [](Aircraft& a) {
        a.score = 1000;
        a.multipliar = 5;
    });
    Aircraft& boss = ship("boss", 10, [&](Aircraft& a) {
        a.score = 100;
        a.multipliar = 1;
        a.childAircrafts = {&part};
    });
    // The multiplier rises from 1 to 2 before the score is added, giving 100 × 2. Had the part
    // been credited as well, its gain of 5 and its 1000 points would show in both numbers.
    boss.Damage(50, false);
    EXPECT_FLOAT_EQ(scores.Multipliar, 2);
    EXPECT_EQ(session.activeRunData->totalScore, 200);  // 100 at the new ×2
}

TEST_F(AircraftTest, KeptShipIsDeactivatedRevivedByEnablingAndDiesAgainWithItsParent) {
    // With dontDestroyOnDied a death only deactivates the entity, so the reference to part stays
    // valid to the end of the test.
    Aircraft& part = ship("part", 5, [](Aircraft& a) { a.dontDestroyOnDied = true; });
    Aircraft& boss = ship("boss", 10, [&](Aircraft& a) { a.childAircrafts = {&part}; });
    part.Damage(10, false);  // dies while flashing
    EXPECT_FALSE(part.entity().activeSelf());
    EXPECT_FALSE(part.isFlashing) << "a deactivated ship is not left mid-flash";
    world.step(0.02f);
    ASSERT_EQ(boss.childAircrafts.size(), 1u);  // inactive children stay in the list
    journal.clear();
    boss.Die();
    std::vector<std::string> expected{"boss.OnDied"};
    EXPECT_EQ(journal, expected) << "Die alone does not kill the children";
    boss.Damage(0, false);  // HP 10 > 0: nothing more
    journal.clear();
    // Damage ignores a dead ship, so the boss is made alive again with no HP left; a hit of 0 is
    // then enough to run the whole death, including that of its children.
    boss.HP = 0;
    boss.Alive = true;
    boss.Damage(0, false);
    expected = {"boss.OnDamaged", "part.OnDied", "boss.OnDied"};
    EXPECT_EQ(journal, expected);

    // Activating the entity again restores life and full HP, here maxHP of 5.
    part.entity().setActive(true);
    EXPECT_TRUE(part.Alive);
    EXPECT_FLOAT_EQ(part.HP, 5);
}

TEST_F(AircraftTest, DestroyedChildrenLeaveTheListByTheNextFrame) {
    Aircraft& gone = ship("gone", 5);
    Aircraft& kept = ship("kept", 5);
    Aircraft& boss = ship("boss", 10, [&](Aircraft& a) { a.childAircrafts = {&gone, &kept}; });
    world.destroy(gone.entity());
    // The entity still exists while this frame updates, so the boss can drop the entry only in the
    // next one. Unlike a deactivated child, a destroyed one does not stay in the list.
    world.step(0.02f);  // destroyed at the end of this frame
    world.step(0.02f);
    ASSERT_EQ(boss.childAircrafts.size(), 1u);
    EXPECT_EQ(boss.childAircrafts[0].get(), &kept);
}

TEST_F(AircraftTest, DeathLeavesItsExplosionWhereTheShipWas) {
    auto& pool = world.createEntity("pool").addComponent<game::ObjectPool>();
    engine::Entity& proto = world.createPrototype("boom");
    pool.Row(game::ObjectPool::EffectType::Type3).prototype = &proto.addComponent<game::Effect>();
    // Lets the pool start before a ship dies and asks it for an effect.
    world.runPendingStarts();
    Aircraft& quiet = ship("quiet", 1);
    Aircraft& loud = ship("loud", 1, [](Aircraft& a) { a.effectType = game::ObjectPool::EffectType::Type3; });
    loud.transform().setPosition(engine::Vec2{2, 5});
    // Dead ships are removed at the end of a frame and no frame is stepped here, so a change in
    // the count can come only from a new explosion.
    const size_t before = world.entityCount();
    quiet.Die();
    EXPECT_EQ(world.entityCount(), before);
    loud.Die();
    ASSERT_EQ(world.entityCount(), before + 1);
    game::Effect* boom = nullptr;
    for (engine::Entity* root : world.roots())
        if (auto* e = root->getComponent<game::Effect>()) boom = e;
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->transform().position(), engine::Vec3(2, 5, 0));
}

}  // namespace
