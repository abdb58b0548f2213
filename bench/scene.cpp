// The scene layer must not be what limits the game at thousands of bullets.
#include <benchmark/benchmark.h>

#include "engine/scene/scene.h"

using namespace engine;

namespace {

struct Mover : Component {
    float speed = 1;
    static void describe(Fields<Mover>& f) { f.field("speed", &Mover::speed); }
    void onUpdate() override { transform().translate({0, speed * world().clock().deltaTime()}); }
};

struct Marker : Component {
    EntityRef partner;
    static void describe(Fields<Marker>& f) { f.field("partner", &Marker::partner); }
};

struct Pulse : Component {
    int ticks = 0;
    // Never finishes. At 1/60 s a frame, 0.05 s is about three frames and NextFrame adds one, so
    // ticks rises roughly once every four frames.
    Sequence pulse() {
        for (;;) {
            co_await Seconds(0.05);
            ++ticks;
            co_await NextFrame();
        }
    }
};

void CloneAndDestroyThreeEntityTemplate(benchmark::State& state) {
    World world;
    Entity& proto = world.createPrototype("enemy");
    proto.addComponent<Mover>();
    Entity& a = world.createEntity("gun", &proto.transform());
    // Both references point inside the template, gun to root and flash to gun, so each clone has
    // links within its own tree to deal with.
    a.addComponent<Marker>().partner = EntityRef(&proto);
    Entity& b = world.createEntity("flash", &proto.transform());
    b.addComponent<Marker>().partner = EntityRef(&a);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) world.clone(proto, Vec3(0, 0, 0));
        // The prototype must not be among the roots, because the next iteration clones it again.
        for (Entity* e : world.roots()) world.destroy(*e);
        // Kept inside the timed loop so that any work destroy() leaves for the end of the frame is
        // counted too.
        world.endFrame();
    }
    // An item is one cloned template, not one entity: 10,000 items are 30,000 entities.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CloneAndDestroyThreeEntityTemplate)->Arg(10000)->Unit(benchmark::kMillisecond);

void FrameOfUpdatesAndSequences(benchmark::State& state) {
    World world;
    for (int i = 0; i < 5000; ++i) world.createEntity("bullet").addComponent<Mover>();
    for (int i = 0; i < 500; ++i) {
        auto& p = world.createEntity("wave").addComponent<Pulse>();
        p.startSequence(p.pulse());
    }
    for (auto _ : state) world.step(1.0f / 60.0f);
}
BENCHMARK(FrameOfUpdatesAndSequences)->Unit(benchmark::kMicrosecond);

}  // namespace
