// 10,000 bullet sprites with bloom at 540 x 960, offscreen. "build+submit" is the CPU time
// to fill the draw list and issue the frame's GL calls; "frame" adds waiting for the GPU.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "engine/render/render.h"

namespace {

using namespace engine;

// The atlas is declared before the renderer that is given its address, so it is built first and
// destroyed last.
struct Scene {
    Atlas atlas;
    Renderer renderer{WindowDef{.headless = true}};
    std::vector<Vec2> positions;
    Scene() {
        atlas.addRecipesText(R"({"sprites": {"orb": {"kind": "shape", "shape": "circle", "size": [24, 24],
            "pixelsPerUnit": 64, "radius": 8, "fill": "#ff6ab0", "outline": {"color": "#fff", "width": 2},
            "glow": {"color": "#ff6ab080", "width": 4}}}})",
                             "bench");
        renderer.setAtlas(&atlas);
        renderer.post().bloom = {.enabled = true, .threshold = 0.7f, .intensity = 1};
        // A fixed seed gives the same 10,000 positions on each run, so timings can be compared.
        Random random(3);
        for (int i = 0; i < 10000; ++i)
            positions.push_back({random.range(-5.6f, 5.6f), random.range(-10.f, 10.f)});
    }
    // Adds every sprite to the renderer's world list, moved up by `time`, and never empties that
    // list. Rotations repeat every 360 sprites: sprite 725 gets 5.
    void fill(float time) {
        const Sprite* orb = atlas.find("orb");
        for (size_t i = 0; i < positions.size(); ++i)
            renderer.world().sprite({.sprite = orb,
                                     .position = positions[i] + Vec2{0, time},
                                     .rotation = float(i % 360),
                                     .tint = {1, 1, 1, 1},
                                     .sorting = {2, 0}});
    }
};

// One scene shared by the three benchmarks here and built on the first call. The variable must be
// set before that, since building the scene creates the renderer; the final 0 leaves a value
// already in the environment alone.
Scene& scene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    static Scene s;
    return s;
}

void BM_BuildAndSubmit10kBullets(benchmark::State& state) {
    Scene& s = scene();
    float t = 0;
    double finishMs = 0;
    for (auto _ : state) {
        s.fill(t);
        s.renderer.render(t);
        // The GPU wait goes into finishMs by its own clock and stays out of the time the benchmark
        // reports.
        state.PauseTiming();
        auto a = std::chrono::steady_clock::now();
        (void)s.renderer.readPixels().width;  // waits for the GPU, outside the measured CPU time
        finishMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
        state.ResumeTiming();
        t += 0.001f;
    }
    // These two describe the last frame alone, while gpuWaitMs is a mean over all iterations.
    state.counters["drawCalls"] = s.renderer.lastFrame().drawCalls;
    state.counters["batches"] = s.renderer.lastFrame().batches;
    state.counters["gpuWaitMs"] = finishMs / double(state.iterations());
}
BENCHMARK(BM_BuildAndSubmit10kBullets)->Unit(benchmark::kMillisecond);

void BM_BuildOnly10kBullets(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.fill(0);
        benchmark::DoNotOptimize(s.renderer.world().build().size());
        s.renderer.world().clear();
    }
}
BENCHMARK(BM_BuildOnly10kBullets)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The fixed cost of a frame: post passes and the copy to the window, no sprites.
void BM_EmptyFrameWithBloom(benchmark::State& state) {
    // The scene is shared, so this frame is empty only as long as the other benchmarks leave no
    // sprites in the list.
    Scene& s = scene();
    for (auto _ : state) {
        s.renderer.render(0);
        state.PauseTiming();
        (void)s.renderer.readPixels().width;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EmptyFrameWithBloom)->Unit(benchmark::kMillisecond);
}  // namespace
