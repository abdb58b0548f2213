// The sandbox's whole frame with the fullest loadout against 5,000 enemy bullets, beside the
// plain ship's, measured as bench_frame measures: the main thread's CPU time of a frame
// (devices, logic, collision, building and submitting the drawing), median and 99th
// percentile over 600 frames, each case in a child process of its own, under Mesa's no-op
// driver (the frame's cost where a GPU draws) and under software GL (llvmpipe, for reference).
//
// The fullest loadout: every option (eleven of six kinds, and both parallel ones cloning the
// main shot), three satellites, the strongest field, three high-voltage lightning guns, four
// exploding homing darts, the widest main shot and a barrier. The ship cannot be hit (its hull
// is set invisible), so both ships fly and fire for every measured frame; bullets still meet
// it, its barrier and its graze circle. QV_BENCH_IN_PROCESS=1 measures in this process.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/frame_times.h"
#include "bench/in_child.h"
#include "engine/app/app.h"
#include "engine/render/render.h"
#include "engine/scene/random.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/definition.h"
#include "game/player/player_controller.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/object_pool.h"

namespace {

constexpr size_t kBullets = 5000;
constexpr int kFrames = 600;

const std::vector<std::string> kFullest = {
    "option_normal",    "option_normal",    "option_missile",  "option_missile", "option_laser",
    "option_laser",     "option_fire",      "option_fire",     "option_railgun", "option_sharp",
    "option_sharp",     "option_parallel",  "option_parallel", "clone_option",   "lock_on",
    "enhanced_options", "satellite",        "satellite",       "satellite",      "damage_field",
    "damage_field",     "damage_field",     "powerful_field",  "lightning",      "lightning",
    "lightning",        "high_voltage",     "homing_shot",     "homing_shot",    "homing_shot",
    "double_homing",    "explosive_homing", "wide_shot",       "wide_shot",      "wide_shot",
    "shot_line",        "shot_line",        "barrier",         "barrier",        "barrier"};

// Enemy bullets spread over the view, aimed at no one, as bench_frame places them.
void refill(game::ObjectPool& pool, engine::Random& random) {
    for (size_t n = pool.ActiveBullets().size(); n < kBullets; ++n) {
        game::Bullet* b = pool.InstantiateBullet(game::ObjectPool::BulletType::Type2);
        if (!b) return;
        b->transform().setPosition(engine::Vec2{random.range(-5.5f, 5.5f), random.range(-9.5f, 9.5f)});
        b->transform().setRotation(random.range(0.0f, 360.0f));
        b->TargetTag = "Nobody";
        b->Speed = random.range(0.5f, 2.0f);
        b->entity().setLayer(13);
    }
}

struct Figures {
    bool ok = false;
    char error[96] = {};
    double cpuMedian = 0, cpuP99 = 0, worldMedian = 0, glMedian = 0, bullets = 0, options = 0;
    bool flying = false;
};

Figures measureFrames(bool fullest) {
    Figures out;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto dir = std::filesystem::temp_directory_path() / "quorvane-bench-loadout";
    std::filesystem::create_directories(dir);
    std::ofstream((dir / "input.txt").string()) << "10 key_down Space\n11 key_up Space\n20 key_down Space\n";

    game::Session session;
    if (fullest) session.grantedPowerUps = kFullest;
    engine::AppDefinition definition = game::GameDefinition(session);
    engine::AppOptions options;
    options.headless = true;
    options.scene = "Sandbox";
    options.dataDir = dir.string();
    options.inputScript = (dir / "input.txt").string();
    engine::Application app(definition, options, "bench");
    app.renderer().setDrawing(true);           // headless runs draw nothing of their own accord
    for (int i = 0; i < 30; ++i) app.frame();  // the stage starts and the ship fires
    game::GameManager* run = game::GameManager::FindGameManager(app.world());
    auto* pool = app.world().service<game::ObjectPool>();
    if (!run || !run->player || !pool) {
        snprintf(out.error, sizeof out.error, "no ship or pool in the sandbox");
        return out;
    }
    game::PlayerController& ship = *run->player;
    ship.entity().getComponent<game::Aircraft>()->isInvisible = true;
    engine::Random random(11);
    std::vector<double> cpu, world, draw;
    for (int i = 0; i < kFrames; ++i) {
        refill(*pool, random);
        double t0 = threadSeconds();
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
    }
    out.cpuMedian = percentileMs(cpu, 0.5);
    out.cpuP99 = percentileMs(cpu, 0.99);
    out.worldMedian = percentileMs(world, 0.5);
    out.glMedian = percentileMs(draw, 0.5);
    out.bullets = double(pool->ActiveBullets().size());
    out.options = double(ship.options.size());
    out.flying = run->state == game::GameManager::State::Playing && ship.entity().activeInHierarchy();
    out.ok = true;
    return out;
}

void report(benchmark::State& state, bool fullest, bool driverDrawsNothing) {
    Figures f;
    for (auto _ : state)
        f = measureWhereAsked<Figures>(driverDrawsNothing, [fullest] { return measureFrames(fullest); });
    if (!f.ok) {
        state.SkipWithError(f.error);
        return;
    }
    state.counters["cpu_median_ms"] = f.cpuMedian;
    state.counters["cpu_p99_ms"] = f.cpuP99;
    state.counters["world_step_median_ms"] = f.worldMedian;
    state.counters["gl_submit_median_ms"] = f.glMedian;
    state.counters["bullets"] = f.bullets;
    state.counters["options"] = f.options;
    state.counters["flying"] = f.flying ? 1 : 0;
}

void BM_PlainShip5000Bullets_DriverDrawsNothing(benchmark::State& state) {
    report(state, false, true);
}
BENCHMARK(BM_PlainShip5000Bullets_DriverDrawsNothing)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FullestLoadout5000Bullets_DriverDrawsNothing(benchmark::State& state) {
    report(state, true, true);
}
BENCHMARK(BM_FullestLoadout5000Bullets_DriverDrawsNothing)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlainShip5000Bullets_SoftwareGL(benchmark::State& state) {
    report(state, false, false);
}
BENCHMARK(BM_PlainShip5000Bullets_SoftwareGL)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FullestLoadout5000Bullets_SoftwareGL(benchmark::State& state) {
    report(state, true, false);
}
BENCHMARK(BM_FullestLoadout5000Bullets_SoftwareGL)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
