// One physics step of a busy screen: bullets of radius 0.1 over a 12 x 20 area (a fifth of
// them the ship's fast shots, the rest enemy bullets), 60 enemy boxes, the ship moved to a
// position each step, and the camera's view as one large box; the game's layer matrix.
// The bullets are the game's, with its TargetTag for the other side, so their contacts run
// the hit path (the enemies and the ship have hit points to spare). Reports the median of
// 300 steps, per step and per body.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/physics.h"
#include "game/core/tag_names.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"

using namespace engine;

namespace {

constexpr float kHalfWidth = 6, kHalfHeight = 10;
constexpr int kSteps = 300;

LayerMatrix gameLayers() {
    return readContentLayers(QV_SOURCE_CONTENT_DIR);
}

void BM_PhysicsStep(benchmark::State& state) {
    const int bulletCount = static_cast<int>(state.range(0));
    World world;
    PhysicsSettings settings;
    settings.layers = gameLayers();
    PhysicsWorld& physics = addPhysics(world, settings);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> x(-kHalfWidth, kHalfWidth), y(-kHalfHeight, kHalfHeight),
        unit(0, 1);

    Entity& camera = world.createEntity("camera");
    camera.setTag(std::string(game::TagNames::MainCamera));
    camera.setLayer(game::Layers::CameraArea);
    camera.addComponent<BoxCollider>().setSize({11.25f, 20});

    Entity& ship = world.createEntity("ship");
    ship.setTag(std::string(game::TagNames::Player));
    ship.setLayer(game::Layers::Player);
    ship.transform().setPosition(Vec2{0, -7});
    Body& shipBody = ship.addComponent<Body>();
    shipBody.setKind(BodyKind::Kinematic);
    ship.addComponent<CircleCollider>().setRadius(0.1f);
    ship.addComponent<game::Aircraft>().maxHP = 1e9f;

    std::vector<Body*> movers;
    for (int i = 0; i < 60; ++i) {
        Entity& enemy = world.createEntity("enemy");
        enemy.setTag(std::string(game::TagNames::Enemy));
        enemy.setLayer(game::Layers::Enemy);
        enemy.transform().setPosition(Vec2{x(rng), y(rng) * 0.5f + 5});
        enemy.addComponent<BoxCollider>().setSize({0.8f, 0.8f});
        Body& b = enemy.addComponent<Body>();
        b.setVelocity({unit(rng) - 0.5f, -1});
        enemy.addComponent<game::Aircraft>().maxHP = 1e9f;
        movers.push_back(&b);
    }
    // A bullet sets its body's velocity from its facing every step, so it is turned to bounce.
    std::vector<game::Bullet*> bullets;
    Entity& pool = world.createEntity("Object Pool_Bullet");
    for (int i = 0; i < bulletCount; ++i) {
        Entity& bullet = world.createEntity("bullet", &pool.transform());
        const bool ours = i % 5 == 0;
        bullet.setTag(std::string(game::TagNames::Bullet));
        bullet.setLayer(ours ? game::Layers::PlayerBullet : game::Layers::EnemyBullet);
        bullet.transform().setPosition(Vec2{x(rng), y(rng)});
        bullet.transform().setRotation(ours ? 0 : unit(rng) * 360);
        bullet.addComponent<CircleCollider>().setRadius(0.1f);
        bullet.addComponent<Body>();
        auto& b = bullet.addComponent<game::Bullet>();
        b.TargetTag = ours ? game::TagNames::Enemy : game::TagNames::Player;
        b.Damage = 1;
        b.Penetration = 1 << 30;  // every hit is delivered and none ends the bullet
        b.Speed = ours ? 25 : 3 + 3 * unit(rng);
        bullets.push_back(&b);
    }
    // Keeps every mover inside the area by reflecting it at the edges (not timed).
    auto reflect = [](Vec2 p, Vec2 v) {
        if ((p.x < -kHalfWidth && v.x < 0) || (p.x > kHalfWidth && v.x > 0)) v.x = -v.x;
        if ((p.y < -kHalfHeight && v.y < 0) || (p.y > kHalfHeight && v.y > 0)) v.y = -v.y;
        return v;
    };
    auto bounce = [&] {
        for (Body* b : movers) b->setVelocity(reflect(b->position(), b->velocity()));
        for (game::Bullet* b : bullets) {
            Transform& t = b->transform();
            const Vec2 v = reflect(t.position().xy(), t.up());
            if (!(v == t.up())) t.setUp(v);
        }
    };

    std::vector<double> stepMs;
    for (auto _ : state) {
        stepMs.clear();
        for (int step = 0; step < kSteps; ++step) {
            bounce();
            shipBody.movePosition({4 * std::sin(step * 0.05f), -7 + std::sin(step * 0.11f)});
            const auto start = std::chrono::steady_clock::now();
            world.runPhysicsStep();
            stepMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(stepMs.begin(), stepMs.begin() + kSteps / 2, stepMs.end());
        state.SetIterationTime(stepMs[kSteps / 2] / 1000.0);
    }
    const double median = stepMs[kSteps / 2];
    const double bodies = bulletCount + 62.0;
    state.counters["median_ms_per_step"] = median;
    state.counters["ns_per_body"] = median * 1e6 / bodies;
    state.counters["contacts"] = static_cast<double>(physics.contactCount());
}

BENCHMARK(BM_PhysicsStep)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
