// A screen of enemy bullets: 5,000 pooled bullets (radius 0.1) flying out of a ring of guns
// over the 11.25 x 20 view, each frame one World::step of 1/60 s with the game's layer
// matrix, the camera's view as a trigger and the ship as a target. Bullets that leave the
// view return to the pool and are fired again, so the count stays at 5,000. Reports the CPU
// time of a frame (the bullets' frame updates, physics steps and contacts together):
// median and 99th percentile of 600 frames, and the same without physics for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/frame_times.h"
#include "engine/physics/physics.h"
#include "game/core/tag_names.h"
#include "engine/scene/random.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/bullet_shot.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/stored_bullet.h"

namespace {

constexpr int kFrames = 600;
constexpr size_t kBullets = 5000;

engine::LayerMatrix gameLayers() {
    return engine::readContentLayers(QV_SOURCE_CONTENT_DIR);
}

struct Screen {
    engine::World world;
    game::ObjectPool* pool = nullptr;
    engine::Random random{7};

    explicit Screen(bool withPhysics) {
        if (withPhysics) {
            engine::PhysicsSettings settings;
            settings.layers = gameLayers();
            engine::addPhysics(world, settings);
        }
        engine::Entity& proto = world.createPrototype("bullet");
        proto.setTag("Bullet");
        proto.addComponent<engine::Body>();
        proto.addComponent<engine::CircleCollider>().setRadius(0.1f);
        auto& bullet = proto.addComponent<game::Bullet>();
        pool = &world.createEntity("Object Pool").addComponent<game::ObjectPool>();
        pool->Row(game::ObjectPool::BulletType::Type2).prototype = &bullet;
        world.runPendingStarts();

        engine::Entity& camera = world.createEntity("camera");
        camera.setTag("MainCamera");
        camera.setLayer(game::Layers::CameraArea);
        camera.addComponent<engine::BoxCollider>().setSize({11.25f, 20});
        engine::Entity& ship = world.createEntity("ship");
        ship.setTag("Player");
        ship.setLayer(game::Layers::Player);
        ship.transform().setPosition(engine::Vec2{0, -7});
        ship.addComponent<engine::CircleCollider>().setRadius(0.08f);
        auto& hp = ship.addComponent<game::Aircraft>();
        hp.maxHP = 1e9f;
        refill();
    }

    // Fires until 5,000 are out: from a ring of radius 1 about the view's centre, outwards.
    void refill() {
        for (size_t n = pool->ActiveBulletCount(); n < kBullets; ++n) {
            game::BulletShot shot;
            const float angle = random.range(0.0f, 360.0f);
            shot.spawn = engine::Vec3(engine::upFromRotation(angle) * random.range(0.0f, 9.0f), 0);
            shot.rotation = angle;
            shot.targetTag = "Player";
            shot.speed = random.range(1.0f, 4.0f);
            shot.damage = 1;
            shot.layer = 13;
            shot.lifetime = 60;
            pool->Fire(game::ObjectPool::BulletType::Type2, shot);
        }
    }
};

void run(benchmark::State& state, bool withPhysics) {
    Screen screen(withPhysics);
    for (int i = 0; i < 60; ++i) {  // settle the contacts with the camera
        screen.world.step(1.0f / 60);
        screen.refill();
    }
    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        for (int i = 0; i < kFrames; ++i) {
            double t0 = threadSeconds();
            screen.world.step(1.0f / 60);
            frames.push_back(threadSeconds() - t0);
            screen.refill();  // the guns' work, outside the measured frame
        }
    }
    state.counters["median_ms"] = percentileMs(frames, 0.5);
    state.counters["p99_ms"] = percentileMs(frames, 0.99);
    state.counters["bullets"] = double(screen.pool->ActiveBulletCount());
}

void BM_EnemyBullets_WithCollision(benchmark::State& state) {
    run(state, true);
}
void BM_EnemyBullets_NoPhysics(benchmark::State& state) {
    run(state, false);
}

// The pool's start in the main scene's first frame: 2,400 parked bullets, effects and coins.
void BM_PoolWarmUp(benchmark::State& state) {
    for (auto _ : state) {
        engine::World world;
        engine::addPhysics(world);
        engine::Entity& b = world.createPrototype("bullet");
        b.addComponent<engine::Body>();
        b.addComponent<engine::CircleCollider>();
        auto& bullet = b.addComponent<game::Bullet>();
        auto& pool = world.createEntity("Object Pool").addComponent<game::ObjectPool>();
        pool.Row(game::ObjectPool::BulletType::Type1).prototype = &bullet;
        pool.Row(game::ObjectPool::BulletType::Type4).prototype = &bullet;
        world.runPendingStarts();
        benchmark::DoNotOptimize(pool.objectList_bullet[0].size());
    }
}

BENCHMARK(BM_EnemyBullets_WithCollision)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EnemyBullets_NoPhysics)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PoolWarmUp)->Unit(benchmark::kMillisecond);

}  // namespace
