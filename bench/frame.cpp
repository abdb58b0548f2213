// The whole frame of the real program, headless: the sandbox with 5,000 enemy bullets in
// the view and the ship holding fire. Measures the main thread's CPU time of a frame
// (devices, logic, collision, building and submitting the drawing), median and 99th
// percentile over 600 frames, under two GL drivers:
//  - DriverDrawsNothing: Mesa's no-op driver (GALLIUM_NOOP) takes every GL call, with its
//    state checks and buffer copies, and draws nothing, as a GPU would draw off the CPU.
//    This is the frame's cost on a machine with a graphics card.
//  - SoftwareGL: Mesa's llvmpipe, which also runs the GPU's vertex work and binning on the
//    calling thread (its raster threads are not counted). For reference.
// Each runs in a child process of its own, since Mesa reads its settings once a process;
// QV_BENCH_IN_PROCESS=1 measures in this process instead, with the driver the environment
// picks (for a profiler).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render.h"
#include "engine/scene/random.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/definition.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/object_pool.h"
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

struct Figures {
    bool ok = false;
    char error[96] = {};
    double cpuMedian = 0, cpuP99 = 0, wallMedian = 0, worldMedian = 0, glMedian = 0, bullets = 0;
    bool playing = false;
};

Figures measureFrames() {
    Figures out;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto dir = std::filesystem::temp_directory_path() / "quorvane-bench-frame";
    std::filesystem::create_directories(dir);
    std::ofstream((dir / "input.txt").string()) << "10 key_down Space\n11 key_up Space\n20 key_down Space\n";

    game::Session session;  // the run's state, as the program keeps it
    const engine::AppDefinition definition = game::GameDefinition(session);
    engine::AppOptions options;
    options.headless = true;
    options.scene = "Sandbox";
    options.dataDir = dir.string();
    options.inputScript = (dir / "input.txt").string();
    engine::Application app(definition, options, "bench");
    for (int i = 0; i < 30; ++i) app.frame();  // the stage starts and the ship fires
    auto* pool = app.world().service<game::ObjectPool>();
    if (!pool) {
        snprintf(out.error, sizeof out.error, "no object pool in the sandbox");
        return out;
    }
    engine::Random random(11);
    std::vector<double> cpu, wall, world, draw;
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
    out.cpuMedian = percentileMs(cpu, 0.5);
    out.cpuP99 = percentileMs(cpu, 0.99);
    out.wallMedian = percentileMs(wall, 0.5);
    out.worldMedian = percentileMs(world, 0.5);
    out.glMedian = percentileMs(draw, 0.5);
    out.bullets = double(pool->ActiveBullets().size());
    // True when the run was still under way at the end, so the frames measured were play.
    const game::GameManager* run = game::GameManager::FindGameManager(app.world());
    out.playing = run && run->state == game::GameManager::State::Playing;
    out.ok = true;
    return out;
}

// Runs the measurement in a child process with or without Mesa's no-op driver.
Figures measureInChild(bool driverDrawsNothing) {
    Figures figures;
    int fds[2];
    if (pipe(fds) != 0) {
        snprintf(figures.error, sizeof figures.error, "no pipe to the measuring process");
        return figures;
    }
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (driverDrawsNothing)
            setenv("GALLIUM_NOOP", "true", 1);
        else
            unsetenv("GALLIUM_NOOP");
        Figures f;
        try {
            f = measureFrames();
        } catch (const std::exception& e) {
            snprintf(f.error, sizeof f.error, "%s", e.what());
        }
        ssize_t written = write(fds[1], &f, sizeof f);
        _exit(written == ssize_t(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    ssize_t got = child > 0 ? read(fds[0], &figures, sizeof figures) : -1;
    close(fds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (got != ssize_t(sizeof figures)) {
        figures = {};
        snprintf(figures.error, sizeof figures.error, "the measuring process ended early (status %d)", status);
    }
    return figures;
}

void report(benchmark::State& state, bool driverDrawsNothing) {
    Figures f;
    for (auto _ : state) f = getenv("QV_BENCH_IN_PROCESS") ? measureFrames() : measureInChild(driverDrawsNothing);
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
}

void BM_SandboxFrame5000Bullets_DriverDrawsNothing(benchmark::State& state) {
    report(state, true);
}
BENCHMARK(BM_SandboxFrame5000Bullets_DriverDrawsNothing)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SandboxFrame5000Bullets_SoftwareGL(benchmark::State& state) {
    report(state, false);
}
BENCHMARK(BM_SandboxFrame5000Bullets_SoftwareGL)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
