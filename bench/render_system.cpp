// The render system's walk over 5,000 bullet sprites (each on a child "Sprite" of its bullet,
// under an unturned pool holder): visibility and the draw list, without GL. "Cold" pushes
// the scene out of the caches before each frame, as the rest of a game frame does.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/render/components.h"
#include "engine/scene/random.h"

namespace {

using namespace engine;

struct Scene {
    World world;
    std::vector<char> junk;  // other allocations between the entities, as in a game
    std::vector<std::vector<char>> spacers;
    Scene() {
        RenderSystem::install(world);
        Entity& pool = world.createEntity("Pool");
        Random random(5);
        for (int i = 0; i < 5000; ++i) {
            Entity& bullet = world.createEntity("Bullet", &pool.transform());
            bullet.transform().setPosition(Vec2{random.range(-5.5f, 5.5f), random.range(-9.5f, 9.5f)});
            bullet.transform().setRotation(random.range(0.0f, 360.0f));
            spacers.emplace_back(512);
            Entity& sprite = world.createEntity("Sprite", &bullet.transform());
            sprite.addComponent<SpriteRenderer>();
            spacers.emplace_back(512);
        }
        junk.resize(64 << 20);
    }
    void flush() {
        for (size_t i = 0; i < junk.size(); i += 64) junk[i] = char(junk[i] + 1);
        benchmark::DoNotOptimize(junk.data());
    }
};

void BM_RenderSystemWalk5000Sprites(benchmark::State& state) {
    Scene scene;
    RenderSystem& system = *scene.world.service<RenderSystem>();
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            scene.flush();
            state.ResumeTiming();
        }
        system.afterLateUpdate(scene.world);
    }
}
BENCHMARK(BM_RenderSystemWalk5000Sprites)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
