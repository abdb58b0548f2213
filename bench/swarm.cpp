// The store's passes alone, on a swarm of bullets over the view with the ship among them: the
// physics step's pass (move, test against the ship's circles and the view), the frame's
// vertices, and the graze's circle-against-many query; nanoseconds an element.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/swarm.h"

namespace {

// The game's layers for the ship, enemy bullets and the camera's view (as its physics content
// numbers them); this benchmark stays below the game.
constexpr int kShipLayer = 10, kBulletLayer = 13, kViewLayer = 15;

// One world holding a view box, a ship circle and n swarm elements. Each benchmark builds its own
// before its loop, so the set-up is not timed.
struct Field {
    engine::World world;
    // Bound from world in the constructor's initialiser list, so world must stay declared before
    // it.
    engine::PhysicsWorld& physics;
    engine::Swarm<int> swarm;
    engine::SwarmShape shape{engine::ColliderShape::Circle, 0.1f, {}, {}};
    engine::SwarmContacts contacts;
    engine::Collider* view = nullptr;
    std::vector<engine::SwarmContact> left, begins;

    // Static because it runs in the initialiser list, before the members after physics exist.
    // Starting from none() leaves bullets meeting just the ship and the view, not each other.
    static engine::PhysicsSettings settings() {
        engine::PhysicsSettings s;
        s.layers = engine::LayerMatrix::none();
        s.layers.setMeets(kBulletLayer, kShipLayer, true);
        s.layers.setMeets(kBulletLayer, kViewLayer, true);
        return s;
    }
    explicit Field(size_t n) : physics(engine::addPhysics(world, settings())) {
        engine::Entity& camera = world.createEntity("view");
        camera.setLayer(kViewLayer);
        view = &camera.addComponent<engine::BoxCollider>();
        static_cast<engine::BoxCollider*>(view)->setSize({13.25f, 22});
        engine::Entity& ship = world.createEntity("ship");
        ship.setLayer(kShipLayer);
        ship.transform().setPosition(engine::Vec2{0, -7});
        ship.addComponent<engine::CircleCollider>().setRadius(0.12f);
        // The fixed seed repeats the same field on every run. Braced initialisers are evaluated
        // left to right, so each element draws x, y, turn and speed in that order.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> x(-5.5f, 5.5f), y(-9.5f, 9.5f), turn(0, 360), speed(0.5f, 2);
        for (size_t i = 0; i < n; ++i)
            swarm.add({.position = {x(rng), y(rng)},
                       .rotation = turn(rng),
                       .speed = speed(rng),
                       .layer = kBulletLayer,
                       .serial = physics.reserveSerial()},
                      0);
        world.runPhysicsStep();
    }
};

void BM_StepPass(benchmark::State& state) {
    Field f(size_t(state.range(0)));
    for (auto _ : state) {
        // The swarm is not rebuilt between iterations, so movement from one pass carries into the
        // next.
        f.contacts.step(f.physics, f.swarm, f.shape, 0.0001f, false, f.view, f.left, f.begins);
        benchmark::DoNotOptimize(f.begins.size());
    }
    // Inverting the rate gives seconds per element: 1,000 iterations over 20,000 elements in 1 s
    // give 5e-8, which the console prints as 50n.
    state.counters["ns_per_element"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepPass)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_VertexPass(benchmark::State& state) {
    Field f(size_t(state.range(0)));
    engine::Sprite sprite{.widthPixels = 16, .heightPixels = 16, .pixelsPerUnit = 64};
    engine::DrawList list;
    for (auto _ : state) {
        // Without this the quads of earlier iterations would pile up in the list.
        list.clear();
        // Elements start within 5.5 by 9.5 of the origin, inside these bounds.
        engine::drawSwarm(list, f.swarm, sprite, {}, engine::Blend::Alpha, {-6, -11}, {6, 11});
        benchmark::DoNotOptimize(list.quadCount());
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VertexPass)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_CircleQuery(benchmark::State& state) {
    Field f(size_t(state.range(0)));
    std::vector<uint32_t> found;
    for (auto _ : state) {
        // Centred on the ship. With the elements' 0.1 radius the reach is 0.7, so roughly 150 of
        // 20,000 evenly spread elements are hits, yet the counter divides by the whole swarm.
        engine::overlapSwarm(f.swarm, f.shape, {0, -7}, 0.6f, engine::kAllLayers, found);
        benchmark::DoNotOptimize(found.size());
    }
    state.counters["ns_per_element"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Two sizes show whether the cost per element holds as the swarm grows fivefold.
BENCHMARK(BM_CircleQuery)->Arg(20000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
