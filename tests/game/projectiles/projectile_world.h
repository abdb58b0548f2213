#pragma once
// A small world for projectile tests: a started pool whose templates the test fills, and
// helpers to make targets and guns.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/pooled_coin.h"
#include "game/projectiles/shooter.h"

namespace qv_test {

using game::Bullet;
using game::ObjectPool;
using BT = game::ObjectPool::BulletType;
using ET = game::ObjectPool::EffectType;

struct TestCoin : game::PooledCoin {
    int collectedCalls = 0;
    void CollectedItem() override { ++collectedCalls; }
};

class ProjectileWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    engine::World world;
    engine::PhysicsWorld& physics = engine::addPhysics(world);
    ObjectPool* pool = nullptr;

    void SetUp() override { pool = &world.createEntity("Object Pool").addComponent<ObjectPool>(); }

    // A run controller that only holds its fields (its set-up does not run).
    game::GameManager& controller() {
        engine::Entity& e = world.createEntity("GameController");
        e.setTag("GameController");
        auto& gm = e.addComponent<game::GameManager>();
        gm.setEnabled(false);
        return gm;
    }
    // A flying bullet template: a dynamic body with a circle of `radius`.
    Bullet& flyingTemplate(BT kind, float radius = 0.1f) {
        Bullet& b = bulletTemplate(kind);
        b.entity().addComponent<engine::Body>();
        b.entity().addComponent<engine::CircleCollider>().setRadius(radius);
        return b;
    }
    // A tagged collider (with hit points unless hp < 0) at `where`.
    engine::Entity& thing(const char* tag, int layer, engine::Vec2 where, float radius = 0.5f,
                          float hp = 100) {
        engine::Entity& e = world.createEntity(tag);
        e.setTag(tag);
        e.setLayer(layer);
        e.transform().setPosition(where);
        e.addComponent<engine::CircleCollider>().setRadius(radius);
        if (hp >= 0) {
            auto& a = e.addComponent<game::Aircraft>();
            a.maxHP = hp;
            a.HP = hp;
        }
        return e;
    }
    float hp(engine::Entity& e) { return e.getComponent<game::Aircraft>()->HP; }

    // The pool's template of `kind`; the pool starts at the first step unless started here.
    Bullet& bulletTemplate(BT kind, const char* name = "bullet") {
        engine::Entity& proto = world.createPrototype(name);
        Bullet& b = proto.addComponent<Bullet>();
        pool->Row(kind).prototype = &b;
        return b;
    }
    game::Effect& effectTemplate(ET kind) {
        engine::Entity& proto = world.createPrototype("effect");
        game::Effect& e = proto.addComponent<game::Effect>();
        pool->Row(kind).prototype = &e;
        return e;
    }
    TestCoin& coinTemplate(game::ObjectPool::CoinType kind) {
        engine::Entity& proto = world.createPrototype("coin");
        TestCoin& c = proto.addComponent<TestCoin>();
        pool->Row(kind).prototype = &c;
        return c;
    }
    void start() { world.runPendingStarts(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }
    // A ship with hit points and the given tag, at `where`.
    game::Aircraft& target(const char* tag, engine::Vec2 where, float hp = 100) {
        engine::Entity& e = world.createEntity("target");
        e.setTag(tag);
        e.transform().setPosition(where);
        auto& a = e.addComponent<game::Aircraft>();
        a.maxHP = hp;
        a.HP = hp;
        return a;
    }
    game::Shooter& gun(engine::Vec2 where, float rotation) {
        engine::Entity& e = world.createEntity("gun");
        e.transform().setPosition(where);
        e.transform().setRotation(rotation);
        return e.addComponent<game::Shooter>();
    }
    size_t parked(BT type) const { return pool->objectList_bullet[static_cast<size_t>(type)].size(); }
};

}  // namespace qv_test
