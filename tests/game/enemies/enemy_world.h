#pragma once
// A small main scene for enemies, bosses, stages and coins: a run in progress, physics, the
// drawing module's visibility against the game's view (11.25 x 20 units about the origin), a
// run controller that only holds its fields, the score manager, a pool with coins and an
// enemy bullet, and the ship at (0, -7). Frames are 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/scene/scene.h"
#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/enemies/coin.h"
#include "game/enemies/normal_enemy.h"
#include "game/player/player_controller.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/shooter.h"

class EnemyWorld : public ::testing::Test {
public:
    static constexpr float kFrame = 1.0f / 60;

protected:
    game::Session session;
    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    game::GameManager* gm = nullptr;
    game::ScoreManager* score = nullptr;
    game::ObjectPool* pool = nullptr;
    game::PlayerController* ship = nullptr;
    game::Aircraft* hull = nullptr;

    void SetUp() override {
        session.activeRunData = std::make_unique<game::RunData>();
        session.init = true;
        session.dice_stage = game::Dice(world.random(), 1234);
        world.setService(&session);
        physics = &engine::addPhysics(world);
        engine::RenderSystem::install(world);

        engine::Entity& controller = world.createEntity("GameController");
        controller.setTag(std::string(game::TagNames::GameController));
        score = &controller.addComponent<game::ScoreManager>();
        gm = &controller.addComponent<game::GameManager>();
        gm->setEnabled(false);  // its fields only: no set-up, no start input
        gm->state = game::GameManager::State::Playing;
        gm->scoreManager = score;

        pool = &world.createEntity("Object Pool").addComponent<game::ObjectPool>();
        gm->objectPool = pool;
        pool->Row(game::ObjectPool::CoinType::S).prototype = &coinTemplate("coin S", 1);
        pool->Row(game::ObjectPool::CoinType::M).prototype = &coinTemplate("coin M", 5);
        engine::Entity& bullet = world.createPrototype("bullet");
        bullet.addComponent<engine::Body>();
        bullet.addComponent<engine::CircleCollider>().setRadius(0.1f);
        pool->Row(game::ObjectPool::BulletType::Type2).prototype = &bullet.addComponent<game::Bullet>();

        engine::Entity& s = world.createEntity("Player");
        s.setTag(std::string(game::TagNames::Player));
        s.setLayer(game::Layers::Player);
        s.transform().setPosition(engine::Vec3(0, -7, 0));
        s.addComponent<engine::Body>().setKind(engine::BodyKind::Kinematic);
        s.addComponent<engine::CircleCollider>().setRadius(0.12f);
        hull = &s.addComponent<game::Aircraft>();
        hull->maxHP = 1;
        hull->dontDestroyOnDied = true;
        ship = &s.addComponent<game::PlayerController>();
        ship->movementRange = {{-5.2f, -9.4f}, {5.2f, 8}};
        gm->player = ship;
        world.runPendingStarts();
    }

    void setMode(game::GameMode mode, int loop = 0) {
        session.activeRunData->gameMode = mode;
        session.loop = loop;
    }

    game::Coin& coinTemplate(const char* name, int value) {
        engine::Entity& proto = world.createPrototype(name);
        auto& coin = proto.addComponent<game::Coin>();
        coin.value = value;
        coin.speed = 3;
        coin.waitTime = 1;
        return coin;
    }

    // An enemy at `where` facing down, with a gun (child "Gun", cycle 0.1 s) in its Normal set
    // and another ("Gun Hard") in its Hard set; `configure` runs before it exists.
    game::NormalEnemy& enemy(game::NormalEnemy::AI ai, engine::Vec2 where,
                             const std::function<void(game::NormalEnemy&)>& configure = {}) {
        engine::Entity& e = world.createEntity("enemy");
        e.setActive(false);
        e.setLayer(game::Layers::Enemy);
        e.transform().setPosition(engine::Vec3(where, 0));
        e.transform().setRotation(180);
        e.addComponent<engine::SpriteRenderer>();
        e.addComponent<engine::Body>();
        e.addComponent<engine::CircleCollider>().setRadius(0.3f);
        auto& a = e.addComponent<game::Aircraft>();
        a.maxHP = 10;
        a.score = 100;
        auto& n = e.addComponent<game::NormalEnemy>();
        n.ai = ai;
        n.shooters.shooters = {&gun(e, "Gun")};
        n.shooters_hard.shooters = {&gun(e, "Gun Hard")};
        if (configure) configure(n);
        e.setActive(true);
        return n;
    }
    game::Shooter& gun(engine::Entity& parent, const char* name) {
        engine::Entity& g = world.createEntity(name, &parent.transform());
        auto& s = g.addComponent<game::Shooter>();
        s.bulletType = game::ObjectPool::BulletType::Type2;
        s.cycle = 0.1f;
        s.shotPower = 0;  // its bullets stay where they were fired, far from the ship
        s.range = 30;
        return s;
    }

    void frame() { world.step(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void wait(float seconds) { frames(static_cast<int>(seconds * 60 + 0.5f)); }

    size_t bulletsOut() const { return pool->ActiveBullets().size(); }
    size_t coinsOut() const {
        size_t n = 0;
        for (const auto& c : pool->activeCoinList)
            if (c) ++n;
        return n;
    }
    int64_t points() const { return session.activeRunData->totalScore; }
};
