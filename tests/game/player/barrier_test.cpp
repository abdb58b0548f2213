// The barrier of the real ship against bullets of the real pool.
#include "game/player/barrier.h"
#include "game/core/tag_names.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/object_pool.h"
#include "tests/game/content_world.h"

namespace {

using BT = game::ObjectPool::BulletType;

// Each test begins with one barrier level, which gives 3 points, and with the stage held.
class BarrierTest : public ContentWorld {
protected:
    void SetUp() override {
        ContentWorld::SetUp();
        Load("Main");
        HoldTheStage();
        Start();
        Take({"barrier"});
        Frames(2);  // the ship switches it on, then it draws itself
    }
    game::Barrier& Shell() { return *Ship().barrier; }
    // A bullet standing on the barrier's ring, clear of the ship itself.
    engine::EntityRef BulletOnTheRing(BT kind = BT::Type2) {
        // The bullet is placed 0.8 to the side with no speed, so its position alone decides the
        // contact. The two frames let the hit take effect before the caller looks.
        game::Bullet* b = Controller().objectPool->InstantiateBullet(kind);
        b->transform().setPosition(Ship().transform().position() + engine::Vec3{0.8f, 0, 0});
        b->TargetTag = kind == BT::Type2 ? "Player" : "Enemy";
        b->Speed = 0;
        b->InvokeDestroyBullet(30);
        Frames(2);
        // A reference is returned because the barrier may already have taken the bullet out of
        // play.
        return engine::EntityRef(&b->entity());
    }
    // An absorbed bullet is missing from the pool's active list, so the entity is looked up there
    // by address.
    bool InFlight(const engine::EntityRef& bullet) {
        for (game::Bullet* b : Controller().objectPool->ActiveBullets())
            if (&b->entity() == bullet.get()) return true;
        return false;
    }
    // Counts 60 frames to the second. Adding 0.5 rounds to the nearest frame, so 4.8 s gives 288
    // even if the product falls slightly short.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
};

TEST_F(BarrierTest, ALevelTakesThreeEnemyBulletsThenLetsThemThroughFaint) {
    ASSERT_TRUE(Shell().entity().activeInHierarchy());
    EXPECT_EQ(Shell().maxHP, 3);
    // Three points give an alpha of about 0.433. At zero points the formula would still give 0.25,
    // but a broken barrier is drawn at 0.05.
    EXPECT_NEAR(Shell().spriteRenderers[0]->color.a, 0.25f + 0.55f * 3 / 9, 1e-4);
    for (int hp : {2, 1, 0}) {
        EXPECT_FALSE(InFlight(BulletOnTheRing())) << "absorbed";
        EXPECT_EQ(Shell().HP, hp);
    }
    EXPECT_TRUE(InFlight(BulletOnTheRing())) << "a broken barrier stops nothing";
    EXPECT_EQ(Shell().HP, 0);
    Frame();
    EXPECT_NEAR(Shell().spriteRenderers[0]->color.a, 0.05f, 1e-4);
    EXPECT_TRUE(InFlight(BulletOnTheRing(BT::Type1))) << "the ship's own shots pass";
}

TEST_F(BarrierTest, ItRegainsAPointEveryFiveSecondsWithoutAHitAndEveryPowerUpRefillsIt) {
    for (int i = 0; i < 3; ++i) BulletOnTheRing();
    ASSERT_EQ(Shell().HP, 0);
    // 4.8 s stays short of the five-second mark and the further 0.3 s passes it.
    Seconds(4.8f);
    EXPECT_EQ(Shell().HP, 0);
    Seconds(0.3f);
    EXPECT_EQ(Shell().HP, 1);
    Seconds(4);
    BulletOnTheRing();  // a hit starts the wait over
    EXPECT_EQ(Shell().HP, 0);
    Seconds(4.8f);
    EXPECT_EQ(Shell().HP, 0);
    // With the 4.8 s before, 15.2 s have passed since the hit, enough for three points.
    Seconds(10.4f);
    EXPECT_EQ(Shell().HP, 3) << "full 15 s after the last hit";

    BulletOnTheRing();
    Take({"satellite"});
    EXPECT_EQ(Shell().HP, 3) << "any power-up refills it";
    Take({"barrier"});
    EXPECT_EQ(Shell().maxHP, 6);
    EXPECT_EQ(Shell().HP, 6);
}

TEST_F(BarrierTest, AnEnemyTouchingItIsHurtOnlyWithMeleeDamageAndCostsItNothing) {
    engine::Entity& enemy = world.createEntity("Enemy");
    enemy.setTag("Enemy");
    enemy.setLayer(game::Layers::Enemy);
    enemy.transform().setPosition(Ship().transform().position() + engine::Vec3{0, 1, 0});
    enemy.addComponent<engine::CircleCollider>().setRadius(0.3f);
    auto& hull = enemy.addComponent<game::Aircraft>();
    hull.maxHP = hull.HP = 100;
    hull.Alive = true;
    Frames(3);
    EXPECT_EQ(hull.HP, 100);
    EXPECT_EQ(Shell().HP, 3);

    // Moving the enemy away ends the contact, so its return counts as a new touch. Three frames of
    // touching then cost 5 once, from 100 to 95.
    enemy.transform().setPosition(Ship().transform().position() + engine::Vec3{0, 5, 0});
    Frames(3);
    Shell().meeleDamage = 5;
    enemy.transform().setPosition(Ship().transform().position() + engine::Vec3{0, 1, 0});
    Frames(3);
    EXPECT_EQ(hull.HP, 95);
    EXPECT_EQ(Shell().HP, 3);
}

}  // namespace
