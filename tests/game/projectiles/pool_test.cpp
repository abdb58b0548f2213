/*
 * Checks the object pool: how it warms up, hands out, takes back and clears bullets, effects and
 * coins, and how effects end. Each test first gives the pool its templates and then calls start(),
 * as warm-up reads them there. After that it asks the pool for objects and either returns them
 * itself or steps the world until they return by themselves. Raw pointers identify an object
 * across reuse, which is how the tests tell a parked one from a fresh clone.
 */
#include <gtest/gtest.h>

#include "game/core/session.h"
#include "game/presentation/camera_effect_manager.h"
#include "tests/game/projectiles/projectile_world.h"

namespace qv_test {
namespace {

using PoolTest = ProjectileWorld;

TEST_F(PoolTest, WarmUpParksSixHundredOfEachWarmKindOutOfSight) {
    bulletTemplate(BT::Type1);
    bulletTemplate(BT::Type4);
    effectTemplate(ET::Type1);
    coinTemplate(game::ObjectPool::CoinType::S);
    start();
    // The lists exist for the whole range of kinds, though two bullet kinds, one effect kind and
    // one coin kind have templates here.
    ASSERT_EQ(pool->objectList_bullet.size(), 25u);
    ASSERT_EQ(pool->objectList_effect.size(), 15u);
    ASSERT_EQ(pool->objectList_coin.size(), 3u);
    EXPECT_EQ(parked(BT::Type1), 600u);
    EXPECT_EQ(parked(BT::Type4), 600u);
    EXPECT_EQ(pool->objectList_effect[1].size(), 600u);
    EXPECT_EQ(pool->objectList_coin[0].size(), 600u);
    EXPECT_TRUE(pool->activeBulletsList.empty());
    EXPECT_TRUE(pool->activeCoinList.empty());

    Bullet* b = pool->objectList_bullet[3].front().get();
    EXPECT_EQ(b->bulletType, BT::Type4);
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(b->entity().activeSelf());  // parked bullets are out of sight, not switched off
    EXPECT_EQ(b->transform().position(), engine::Vec3(20000, 20000, 0));
    EXPECT_EQ(b->transform().parent(), &pool->objectPool_bullet->transform());
    // Effects are parked the other way: switched off, where bullets stay active and are moved
    // away.
    EXPECT_FALSE(pool->objectList_effect[1].front()->entity().activeSelf());
    EXPECT_EQ(world.clock().targetFrameRate, 60);
}

// Type2 has no warm-up, so the order of the list is entirely the test's own: a is returned before
// b and must come out before it.
TEST_F(PoolTest, ReturnedBulletsComeBackFirstInFirstOut) {
    bulletTemplate(BT::Type2);
    start();
    Bullet* a = pool->InstantiateBullet(BT::Type2);  // nothing parked: a fresh clone
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->bulletType, BT::Type2);
    Bullet* b = pool->InstantiateBullet(BT::Type2);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool->ActiveBullets(), (std::vector<Bullet*>{a, b}));
    a->DestroyBullet();
    b->DestroyBullet();
    // Without this rule a would be in the list twice and could be handed to two users at once.
    a->DestroyBullet();  // a second return in one use is ignored
    EXPECT_EQ(parked(BT::Type2), 2u);
    EXPECT_TRUE(pool->ActiveBullets().empty());

    EXPECT_EQ(pool->InstantiateBullet(BT::Type2), a);
    EXPECT_TRUE(a->enabled());
    // The flag that blocks a second return must be cleared on reuse, or the bullet could not be
    // returned again.
    EXPECT_FALSE(a->isDestroyed);  // set up afresh
    EXPECT_EQ(pool->InstantiateBullet(BT::Type2), b);
}

// Type10 and Type11 used to stay parked for the rest of the scene, never reused: in Endless
// their number grew without end.
TEST_F(PoolTest, HomingKindsAreAlwaysFreshAndVanishAfterTheirLinger) {
    bulletTemplate(BT::Type8);
    bulletTemplate(BT::Type10);
    bulletTemplate(BT::Type11);
    start();
    for (BT kind : {BT::Type8, BT::Type10, BT::Type11}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Bullet* first = pool->InstantiateBullet(kind);
        // Becomes false once the bullet is destroyed. The raw pointer can't tell, and must not be
        // dereferenced after that.
        engine::Ref<Bullet> firstRef(first);
        first->DestroyBullet();
        Bullet* second = pool->InstantiateBullet(kind);
        // Comparing addresses is sound here: the first bullet still lingers, so its memory can't
        // have been given to the second.
        EXPECT_NE(second, first);
        second->DestroyBullet();
        frames(18);  // 0.3 s
        EXPECT_TRUE(firstRef);
        // 18 + 8 = 26 frames, about 0.43 s since both bullets were ended.
        frames(8);  // past 0.4 s
        EXPECT_FALSE(firstRef);
        EXPECT_EQ(parked(kind), 0u);
    }
}

TEST_F(PoolTest, FallbackTemplatesAndEffectsParkedByTheirOwnKind) {
    bulletTemplate(BT::Type1);
    effectTemplate(ET::Type1);
    start();
    // Kinds without a template of their own clone the first one.
    Bullet* odd = pool->InstantiateBullet(static_cast<BT>(40));
    ASSERT_NE(odd, nullptr);
    game::Effect* none = pool->InstantiateEffect(ET::None);
    game::Effect* one = pool->InstantiateEffect(ET::Type1);
    ASSERT_NE(none, nullptr);
    // The clone comes from Type1's template but takes the kind that was asked for, so it is parked
    // under None and found there by the next request for None.
    EXPECT_EQ(none->effectType, ET::None);
    pool->DestroyEffect(none, ET::None);
    pool->DestroyEffect(one, ET::Type1);
    EXPECT_EQ(pool->InstantiateEffect(ET::None), none);
    EXPECT_TRUE(none->entity().activeSelf());
    EXPECT_EQ(pool->objectList_effect[1].back().get(), one);  // behind the 600 warm ones
    // The fallback doesn't cover this kind: with its slot empty the pool returns null, so a caller
    // has to expect that.
    EXPECT_EQ(pool->InstantiateEffect(ET::Type7), nullptr) << "no template, no effect";
}

// The second argument decides whether a cleared bullet leaves a coin where it was. Positions
// differ per bullet, so the coins can be matched to the bullets they came from.
TEST_F(PoolTest, DestroyAllBulletsClearsOnlyThoseAimedAtTheTarget) {
    bulletTemplate(BT::Type2);
    effectTemplate(ET::Type5);
    coinTemplate(game::ObjectPool::CoinType::S);
    start();
    auto fire = [&](const char* tag, engine::Vec2 where) {
        Bullet* b = pool->InstantiateBullet(BT::Type2);
        b->TargetTag = tag;
        b->transform().setPosition(where);
        return b;
    };
    fire("Player", {1, 2});
    Bullet* own = fire("Enemy", {3, 4});
    fire("Player", {5, 6});
    pool->DestroyAllBullets("Player", true);
    // The bullet aimed at "Enemy" lies between the two that go, so removing its neighbours must
    // neither skip nor drop it.
    EXPECT_EQ(pool->ActiveBullets(), std::vector<Bullet*>{own});
    ASSERT_EQ(pool->activeCoinList.size(), 2u);
    EXPECT_EQ(pool->activeCoinList[0]->transform().position(), engine::Vec3(1, 2, 0));
    EXPECT_EQ(pool->activeCoinList[1]->transform().position(), engine::Vec3(5, 6, 0));

    fire("Player", {7, 8});
    pool->DestroyAllBullets("Player", false);
    // Still the two coins from the first call: the bullet at (7, 8) went without leaving one.
    EXPECT_EQ(pool->activeCoinList.size(), 2u);
    EXPECT_EQ(pool->ActiveBullets(), std::vector<Bullet*>{own});
    pool->CollectAllItems();
    // The cast holds because the one coin template here is a TestCoin, which counts its calls.
    for (auto& c : pool->activeCoinList) EXPECT_EQ(static_cast<TestCoin*>(c.get())->collectedCalls, 1);
}

TEST_F(PoolTest, CoinsParkInTheirOwnKindsList) {
    coinTemplate(game::ObjectPool::CoinType::S);
    coinTemplate(game::ObjectPool::CoinType::M);
    start();
    game::PooledCoin* m = pool->InstantiateCoin(game::ObjectPool::CoinType::M);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->coinType, game::ObjectPool::CoinType::M);
    pool->DestroyCoin(m);
    EXPECT_FALSE(m->entity().activeSelf());
    EXPECT_TRUE(pool->activeCoinList.empty());
    // S is warmed and M is not, so M's list holds just this coin; parked under the wrong kind, it
    // would be missing here.
    EXPECT_EQ(pool->objectList_coin[1].size(), 1u);
    EXPECT_EQ(pool->InstantiateCoin(game::ObjectPool::CoinType::M), m);
}

TEST_F(PoolTest, ABulletDestroyedWithItsParentLeavesNoDanglingEntry) {
    bulletTemplate(BT::Type2);
    start();
    engine::Entity& ship = world.createEntity("ship");
    Bullet* b = pool->InstantiateBullet(BT::Type2);
    b->TargetTag = "Player";
    // Once it is a child of the ship, the bullet dies with it and the pool's return path is not
    // taken.
    b->transform().setParent(&ship.transform());  // a gun's moveWithShooter bullet
    world.destroy(ship);
    // One step lets the world finish the destruction before the pool's list is read.
    frames(1);
    EXPECT_TRUE(pool->ActiveBullets().empty());
    pool->DestroyAllBullets("Player", false);  // must not touch the freed bullet
    // The pool must also still hand out bullets after losing one this way.
    Bullet* next = pool->InstantiateBullet(BT::Type2);
    EXPECT_NE(next, nullptr);
}

// An effect can end by its age or by its clip, and both would take 2 s here, so the freeze has to
// hold back both.
TEST_F(PoolTest, FrozenEffectNeitherAgesNorAnimates) {
    game::GameManager& gm = controller();
    game::Effect& proto = effectTemplate(ET::Type4);
    proto.entity().addComponent<engine::Animator>();
    start();
    game::Effect* e = pool->InstantiateEffect(ET::Type4);
    ASSERT_NE(e->animator, nullptr);
    // Clips are not cloned with the animator: give the copy one that would end in 2 s.
    e->animator->animation.clips.push_back(
        {.name = "boom", .frames = {nullptr, nullptr}, .frameRate = 1, .loop = false});
    e->animator->play();
    gm.stopTime = true;
    // 200 frames are about 3.3 s, well past both limits.
    frames(200);
    EXPECT_TRUE(e->entity().activeSelf());
    EXPECT_EQ(e->animator->speed(), 0);
    gm.stopTime = false;
    // The animator's speed is restored by an update, not by clearing the flag, so one step is
    // needed.
    frames(1);
    EXPECT_EQ(e->animator->speed(), 1);
}

TEST_F(PoolTest, EffectEndsWhenItsParticlesStop) {
    game::Effect& proto = effectTemplate(ET::Type6);
    auto& particles = proto.entity().addComponent<engine::ParticleSystem>();
    particles.duration = 0.1f;
    // With a burst at the start, the last particle is gone after at most 0.1 + 0.1 = 0.2 s.
    particles.startLifetimeMin = particles.startLifetimeMax = 0.1f;
    particles.burstCount = 3;
    engine::RenderSystem::install(world);  // particles live as they are drawn
    start();
    game::Effect* e = pool->InstantiateEffect(ET::Type6);
    ASSERT_NE(e->_particleSystem, nullptr);
    EXPECT_TRUE(e->_particleSystem->isPlaying());
    // 30 frames are 0.5 s: past the particles' end, and too early for the time limit to explain
    // the return.
    frames(30);  // well under the 2-second limit
    EXPECT_FALSE(e->entity().activeSelf());
}

TEST_F(PoolTest, EffectReturnsItselfAfterTwoSecondsOfGameTime) {
    effectTemplate(ET::Type3);
    start();
    game::Effect* e = pool->InstantiateEffect(ET::Type3);
    // 118 frames are 1.97 s and three more make 2.02 s, so the limit is bracketed closely from
    // both sides.
    frames(118);
    EXPECT_TRUE(e->entity().activeSelf());
    frames(3);
    EXPECT_FALSE(e->entity().activeSelf());
    EXPECT_EQ(pool->objectList_effect[3].size(), 1u);
    // Reused, it runs its full life again.
    EXPECT_EQ(pool->InstantiateEffect(ET::Type3), e);
    // One more second would exceed the limit at once if the age were carried over from the first
    // use.
    frames(60);
    EXPECT_TRUE(e->entity().activeSelf());
}

// A large explosion shakes the picture each time it goes off, parked ones made at the start
// never; a small one never does.
TEST_F(PoolTest, AnEffectThatShakesShakesWhenHandedOutNotWhenParked) {
    game::Session session;
    world.setService(&session);
    game::GameManager& gm = controller();
    auto& camera = world.createEntity("Camera Effects").addComponent<game::CameraEffectManager>();
    // The controller's own set-up doesn't run in these tests, so the link to the camera is made by
    // hand.
    gm.cameraEffectManager = &camera;
    effectTemplate(ET::Type3).shake = 1;
    // Two parked copies are enough to show that making them causes no shake, and few enough for
    // the loop below to run out of them.
    pool->Row(ET::Type3).warmUp = 2;
    effectTemplate(ET::Type1);
    start();
    EXPECT_FALSE(camera.isShaking);
    pool->InstantiateEffect(ET::Type1);
    EXPECT_FALSE(camera.isShaking);
    pool->InstantiateEffect(ET::Type3);
    EXPECT_TRUE(camera.isShaking);
    // Half a second ends the shake but not the effect, which lives for 2 s, so it is not back in
    // the pool when the loop asks for more.
    frames(30);
    EXPECT_FALSE(camera.isShaking);
    for (int i = 0; i < 3; ++i) pool->InstantiateEffect(ET::Type3);  // the third is a fresh clone
    EXPECT_TRUE(camera.isShaking);
}

}  // namespace
}  // namespace qv_test
