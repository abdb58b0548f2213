// The whole frame of the real program, headless: the sandbox with 5,000 enemy bullets in
// the view and the ship holding fire. Measures the main thread's CPU time of a frame
// (devices, logic, collision, building and submitting the drawing; Mesa's own drawing
// threads are not counted), median and 99th percentile over 600 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render.h"
#include "engine/scene/random.h"
#include "game/core/game_manager.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/object_pool.h"
#include "game/registry.h"
#include "bench/frame_times.h"

namespace {

constexpr size_t kBullets = 5000;
constexpr int kFrames = 600;

// Enemy bullets spread over the view; they aim at no one, so the ship lives on while the
// collision world still pairs them with it, the camera's area and each other's neighbours.
void refill(game::ObjectPool& pool, engine::Random& random) {
    for (size_t n = pool.ActiveBullets().size(); n < kBullets; ++n) {
        game::Bullet* b = pool.InstantiateBullet(game::ObjectPool::BulletType::Type2);
        if (!b) return;
        float angle = random.range(0.0f, 360.0f);
        b->transform().setPosition(engine::Vec2{random.range(-5.5f, 5.5f), random.range(-9.5f, 9.5f)});
        b->transform().setRotation(angle);
        b->TargetTag = "Nobody";
        b->Speed = random.range(0.5f, 2.0f);
        b->entity().setLayer(13);
    }
}

void BM_SandboxFrameWith5000Bullets(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto dir = std::filesystem::temp_directory_path() / "quorvane-bench-frame";
    std::filesystem::create_directories(dir);
    std::ofstream((dir / "input.txt").string()) << "10 key_down Space\n11 key_up Space\n20 key_down Space\n";

    engine::AppDefinition definition;
    definition.registerContent = game::registerContentTypes;
    engine::AppOptions options;
    options.headless = true;
    options.scene = "Sandbox";
    options.dataDir = dir.string();
    options.inputScript = (dir / "input.txt").string();
    engine::Application app(definition, options, "bench");
    for (int i = 0; i < 30; ++i) app.frame();  // the stage starts and the ship fires
    auto* pool = app.world().service<game::ObjectPool>();
    if (!pool) {
        state.SkipWithError("no object pool in the sandbox");
        return;
    }
    engine::Random random(11);
    std::vector<double> cpu, wall, world, draw;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            refill(*pool, random);  // the guns' work, outside the measured frame
            auto w0 = std::chrono::steady_clock::now();
            double t0 = threadSeconds();
            // Every other frame through frame() itself; the rest in its two halves, to tell the
            // game's work (logic, collision, the draw lists) from the GL driver's.
            if (i % 2 == 0) {
                app.frame();
            } else {
                app.world().step(1.0f / 60.0f);
                double t1 = threadSeconds();
                app.renderer().render(0);
                app.renderer().present();
                world.push_back(t1 - t0);
                draw.push_back(threadSeconds() - t1);
            }
            cpu.push_back(threadSeconds() - t0);
            wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count());
        }
    }
    state.counters["cpu_median_ms"] = percentileMs(cpu, 0.5);
    state.counters["cpu_p99_ms"] = percentileMs(cpu, 0.99);
    state.counters["wall_median_ms"] = percentileMs(wall, 0.5);
    state.counters["world_step_median_ms"] = percentileMs(world, 0.5);
    state.counters["gl_submit_median_ms"] = percentileMs(draw, 0.5);
    state.counters["bullets"] = double(pool->ActiveBullets().size());
    // 1 when the run was still under way at the end, so the frames measured were play.
    const game::GameManager* run = game::GameManager::FindGameManager(app.world());
    state.counters["playing"] = run && run->state == game::GameManager::State::Playing ? 1 : 0;
}
BENCHMARK(BM_SandboxFrameWith5000Bullets)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
