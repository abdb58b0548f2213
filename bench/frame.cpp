// The whole frame of the real program, headless but drawn: the sandbox with N enemy bullets
// (1,000, 5,000, 20,000 and 100,000) in the view, aimed at the ship, and the ship holding
// fire. Measures the main thread's CPU time of a frame (devices, logic, collision, building
// and submitting the drawing), median and 99th percentile over 600 frames, under two GL
// drivers:
//  - NoOpDriver: Mesa's no-op driver (GALLIUM_NOOP) takes every GL call, with its state
//    checks, and draws nothing, as a GPU would draw off the CPU. This is the frame's cost
//    on a machine with a graphics card. It runs without Mesa's threaded context
//    (GALLIUM_THREAD=0): under it the no-op driver never gives back the storage that each
//    frame's glBufferData replaces (its hook for swapping a buffer's storage does nothing),
//    so resident memory grows by the frame's vertices and indices every frame and the page
//    faults land in the frame's time. llvmpipe, with the same calls, keeps a flat footprint.
//    GALLIUM_THREAD=1 in the environment measures with the threaded context all the same.
//  - SoftwareGL: Mesa's llvmpipe, which also runs the GPU's vertex work and binning on the
//    calling thread (its raster threads are not counted). For reference.
// growth is the cost per bullet against the next smaller count under the same driver (1:
// linear); ns_per_extra_bullet and bytes_per_extra_bullet what each bullet past that count
// adds to the frame's median and to the peak memory. peak_rss_mb is the measuring process's
// peak resident memory; rss_growth_mb how much its resident memory grew over the measured
// frames.
//
// The enemies' bullets carry the game's TargetTag for the ship, so their contacts with it
// run the hit path; the ship is kept protected (as after a revive) so the run goes on.
// Each measurement runs in a child process of its own, since Mesa reads its settings once a
// process; QV_BENCH_IN_PROCESS=1 measures in this process instead, with the driver the
// environment picks (for a profiler). Filter one count with --benchmark_filter=/20000.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "bench/frame_times.h"
#include "bench/in_child.h"
#include "engine/app/app.h"
#include "engine/render/render.h"
#include "engine/scene/random.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/definition.h"
#include "game/player/player_controller.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet_shot.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/stored_bullet.h"

namespace {

constexpr int kFrames = 600;

// Enemy bullets spread over the view, slow enough that most stay in it; those that leave or
// hit are fired again before the next frame.
void refill(game::ObjectPool& pool, engine::Random& random, size_t bullets) {
    for (size_t n = pool.ActiveBulletCount(); n < bullets; ++n) {
        game::BulletShot shot;
        const float x = random.range(-5.5f, 5.5f), y = random.range(-9.5f, 9.5f);
        shot.spawn = engine::Vec3(x, y, 0);
        shot.rotation = random.range(0.0f, 360.0f);
        shot.targetTag = game::TagNames::Player;
        shot.damage = 1;
        shot.speed = random.range(0.5f, 2.0f);
        shot.lifetime = 1e9f;  // they end by leaving the view or by a hit
        shot.layer = game::Layers::EnemyBullet;
        if (!pool.Fire(game::ObjectPool::BulletType::Type2, shot)) return;
    }
}

// The ship takes the hits' whole path but is never lost.
void protectShip(const game::GameManager* run) {
    if (!run || !run->player) return;
    if (auto* hull = run->player->entity().getComponent<game::Aircraft>()) hull->isInvisible = true;
}

struct Figures {
    bool ok = false;
    char error[96] = {};
    double cpuMedian = 0, cpuP99 = 0, wallMedian = 0, worldMedian = 0, glMedian = 0, bullets = 0;
    double peakRssMb = 0, rssGrowthMb = 0;
    bool playing = false;
};

Figures measureFrames(size_t bullets) {
    Figures out;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto dir = std::filesystem::temp_directory_path() / ("quorvane-bench-frame-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream((dir / "input.txt").string()) << "10 key_down Space\n11 key_up Space\n20 key_down Space\n";

    game::Session session;
    engine::AppDefinition definition = game::GameDefinition(session);
    engine::AppOptions options;
    options.headless = true;
    options.scene = "Sandbox";
    options.dataDir = dir.string();
    options.inputScript = (dir / "input.txt").string();
    engine::Application app(definition, options, "bench");
    app.replays().setEnabled(false);
    app.renderer().setDrawing(true);           // headless runs draw nothing of their own accord
    for (int i = 0; i < 30; ++i) app.frame();  // the stage starts and the ship fires
    auto* pool = app.world().service<game::ObjectPool>();
    const game::GameManager* run = game::GameManager::FindGameManager(app.world());
    if (!pool) {
        snprintf(out.error, sizeof out.error, "no object pool in the sandbox");
        std::filesystem::remove_all(dir);
        return out;
    }
    engine::Random random(11);
    refill(*pool, random, bullets);
    for (int i = 0; i < 30; ++i) {  // the pool and the lists reach their working size
        protectShip(run);
        app.frame();
        refill(*pool, random, bullets);
    }
    const double rssBefore = residentMegabytes();
    std::vector<double> cpu, wall, world, draw;
    for (int i = 0; i < kFrames; ++i) {
        protectShip(run);
        refill(*pool, random, bullets);  // the guns' work, outside the measured frame
        auto w0 = std::chrono::steady_clock::now();
        double t0 = threadSeconds();
        // Every other frame through frame() itself; the rest in its two halves, to tell the
        // game's work (logic, collision, the draw lists) from the GL driver's.
        if (i % 2 == 0) {
            app.frame();
        } else {
            app.renderer().beginFrame();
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
    out.rssGrowthMb = residentMegabytes() - rssBefore;
    out.cpuMedian = percentileMs(cpu, 0.5);
    out.cpuP99 = percentileMs(cpu, 0.99);
    out.wallMedian = percentileMs(wall, 0.5);
    out.worldMedian = percentileMs(world, 0.5);
    out.glMedian = percentileMs(draw, 0.5);
    out.bullets = double(pool->ActiveBulletCount());
    // True when the run was still under way at the end, so the frames measured were play.
    out.playing = run && run->state == game::GameManager::State::Playing;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out.peakRssMb = double(usage.ru_maxrss) / 1024;
    out.ok = true;
    std::filesystem::remove_all(dir);
    return out;
}

// Per driver, the last count measured with its median and peak memory, for the figures
// against it.
struct Measured {
    size_t bullets = 0;
    double cpuMedian = 0, peakRssMb = 0;
};
std::map<bool, Measured> previous;

void report(benchmark::State& state, bool noOpDriver) {
    const auto bullets = size_t(state.range(0));
    Figures f;
    for (auto _ : state)
        f = measureWhereAsked<Figures>(noOpDriver, [bullets] { return measureFrames(bullets); });
    if (!f.ok) {
        state.SkipWithError(f.error);
        return;
    }
    state.counters["cpu_median_ms"] = f.cpuMedian;
    state.counters["cpu_p99_ms"] = f.cpuP99;
    state.counters["wall_median_ms"] = f.wallMedian;
    state.counters["world_step_median_ms"] = f.worldMedian;
    state.counters["gl_submit_median_ms"] = f.glMedian;
    state.counters["bullets"] = f.bullets;
    state.counters["playing"] = f.playing ? 1 : 0;
    state.counters["peak_rss_mb"] = f.peakRssMb;
    state.counters["rss_growth_mb"] = f.rssGrowthMb;
    if (auto it = previous.find(noOpDriver); it != previous.end() && it->second.bullets < bullets) {
        const Measured& before = it->second;
        const double extra = double(bullets - before.bullets);
        state.counters["growth"] = (f.cpuMedian / double(bullets)) / (before.cpuMedian / double(before.bullets));
        // What each bullet past the smaller count adds: to the frame, in ns, and to the peak
        // resident memory, in bytes (the store's arrays, the vertices, the driver's copies).
        state.counters["ns_per_extra_bullet"] = (f.cpuMedian - before.cpuMedian) * 1e6 / extra;
        state.counters["bytes_per_extra_bullet"] = (f.peakRssMb - before.peakRssMb) * 1024 * 1024 / extra;
    }
    previous[noOpDriver] = {bullets, f.cpuMedian, f.peakRssMb};
}

void BM_SandboxFrame_NoOpDriver(benchmark::State& state) {
    report(state, true);
}
BENCHMARK(BM_SandboxFrame_NoOpDriver)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_SandboxFrame_SoftwareGL(benchmark::State& state) {
    report(state, false);
}
BENCHMARK(BM_SandboxFrame_SoftwareGL)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
