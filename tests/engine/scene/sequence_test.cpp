/*
 * Checks when coroutine sequences and scheduled calls resume, stop and release what they hold.
 * Each test starts them on a component, advances the World by fixed frames through run, and reads
 * counters that the coroutines raise after each wait. Waits follow scaled time, unscaled time,
 * physics steps, frames or a condition, so changing the time scale or the entity's state shows
 * which ones go on.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;  // one physics step a frame keeps the counts simple

struct Waiter : Component {
    int scaledTicks = 0, unscaledTicks = 0, stepTicks = 0, untilHits = 0;
    bool flag = false;
    int invoked = 0;
    Sequence scaled() {
        for (;;) {
            co_await Seconds(0.1);
            ++scaledTicks;
        }
    }
    Sequence unscaled() {
        for (;;) {
            co_await UnscaledSeconds(0.1);
            ++unscaledTicks;
        }
    }
    Sequence steps() {
        for (;;) {
            co_await NextPhysicsStep();
            ++stepTicks;
        }
    }
    Sequence untilFlag() {
        co_await Until([this] { return flag; });
        ++untilHits;
    }
    // Waits for another sequence as a whole: the hit is counted only after both of inner's frames
    // have passed.
    Sequence outer() {
        co_await inner();
        ++untilHits;
    }
    Sequence inner() {
        co_await NextFrame();
        co_await NextFrame();
    }
};

void run(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.step(kFrame);
}

TEST(Sequences, ScaledWaitsStandAtTimeScaleZeroUnscaledGoOn) {
    World world;
    auto& w = world.createEntity().addComponent<Waiter>();
    w.startSequence(w.scaled());
    w.startSequence(w.unscaled());
    w.startSequence(w.steps());
    w.invoke("Ping", 0.3f, [&w] { ++w.invoked; });
    // 50 frames of 0.02 s make 1 s, so a 0.1 s wait ends 10 times, each frame gives one physics
    // step, and the 0.3 s call fires once.
    run(world, 50);  // one second
    EXPECT_EQ(w.scaledTicks, 10);
    EXPECT_EQ(w.unscaledTicks, 10);
    EXPECT_EQ(w.stepTicks, 50);
    EXPECT_EQ(w.invoked, 1);

    world.clock().timeScale = 0;
    w.invoke("Later", 0.1f, [&w] { ++w.invoked; });
    run(world, 50);
    EXPECT_EQ(w.scaledTicks, 10);
    EXPECT_EQ(w.stepTicks, 50);  // no physics steps while time stands
    EXPECT_EQ(w.unscaledTicks, 20);
    EXPECT_TRUE(w.isInvoking("Later"));
    EXPECT_EQ(w.invoked, 1);

    world.clock().timeScale = 1;
    // Five frames add the 0.1 s of scaled time that "Later" was still waiting for.
    run(world, 5);
    EXPECT_EQ(w.invoked, 2);
    EXPECT_FALSE(w.isInvoking("Later"));
}

TEST(Sequences, EndedByDeactivationButNotByDisabling) {
    World world;
    Entity& e = world.createEntity();
    auto& w = e.addComponent<Waiter>();
    w.startSequence("Steps", w.steps());
    // Disabling the component leaves its sequence running, while deactivating the entity ends it
    // for good: after reactivation the count stays at 3.
    w.setEnabled(false);
    run(world, 3);
    EXPECT_EQ(w.stepTicks, 3);
    EXPECT_TRUE(w.isSequenceRunning("Steps"));
    w.setEnabled(true);
    e.setActive(false);
    EXPECT_FALSE(w.isSequenceRunning("Steps"));
    e.setActive(true);
    run(world, 3);
    EXPECT_EQ(w.stepTicks, 3);
    // A sequence cannot start on an inactive entity.
    e.setActive(false);
    EXPECT_FALSE(w.startSequence(w.steps()));
}

TEST(Sequences, StoppedByNameUntilAndSubSequences) {
    World world;
    auto& w = world.createEntity().addComponent<Waiter>();
    SequenceHandle h = w.startSequence("Steps", w.steps());
    EXPECT_TRUE(h.running());
    // Stopped before any frame has run, so not even the first tick may be counted.
    w.stopSequence("Steps");
    EXPECT_FALSE(h.running());
    run(world, 2);
    EXPECT_EQ(w.stepTicks, 0);

    w.startSequence(w.untilFlag());
    run(world, 3);
    EXPECT_EQ(w.untilHits, 0);
    w.flag = true;
    run(world, 1);
    EXPECT_EQ(w.untilHits, 1);

    w.startSequence(w.outer());
    run(world, 1);
    EXPECT_EQ(w.untilHits, 1);
    // The second frame ends inner's last wait, and outer resumes within that same frame.
    run(world, 1);
    EXPECT_EQ(w.untilHits, 2);
}

TEST(Sequences, ScheduledCallsFireWhileInactiveAndEndWithDestruction) {
    World world;
    Entity& e = world.createEntity();
    auto& w = e.addComponent<Waiter>();
    int fired = 0;
    w.invoke("Revive", 0.1f, [&] { ++fired; });
    w.invokeRepeating("Tick", 0.0f, 0.1f, [&] { ++fired; });
    e.setActive(false);
    // Six frames reach 0.12 s, past the ticks at 0 and 0.1 but short of the one at 0.2.
    run(world, 6);
    EXPECT_EQ(fired, 1 + 2);  // the revive once, the tick at 0 and 0.1
    w.cancelInvoke("Tick");
    EXPECT_FALSE(w.isInvoking("Tick"));
    w.invoke("Again", 0.1f, [&] { ++fired; });
    // "Again" is still pending here; the following 0.2 s would be enough for it to fire if
    // destruction did not drop it.
    world.destroy(e);
    run(world, 10);
    EXPECT_EQ(fired, 3);
}

TEST(Sequences, SelfDeactivationInsideASequenceIsSafe) {
    struct Quitter : Component {
        int after = 0;
        Sequence run() {
            co_await NextFrame();
            // Ends the very sequence that is executing; it must reach its next wait and never
            // resume from there.
            entity().setActive(false);
            ++after;  // code to the next wait still runs
            co_await NextFrame();
            ++after;
        }
    };
    World world;
    auto& q = world.createEntity().addComponent<Quitter>();
    q.startSequence(q.run());
    run(world, 5);
    EXPECT_EQ(q.after, 1);
}

}  // namespace

// What a wait's condition holds (a request it polls) is let go exactly once, whether the
// sequence runs to its end or is stopped while waiting.
namespace {
struct Poller : Component {
    // The request is held by the coroutine's parameter and by the condition's capture, so a use
    // count of 1 in the test means that all of these copies are gone.
    Sequence poll(std::shared_ptr<bool> request) {
        auto answered = [request] { return *request; };
        co_await Until(answered);
        // Waits a second time on the same condition object, so the first wait must not release
        // what the second still needs.
        co_await Until(answered);
    }
};
}  // namespace

TEST(Sequences, AWaitsConditionReleasesWhatItHoldsOnce) {
    World world;
    auto& p = world.createEntity().addComponent<Poller>();
    auto finished = std::make_shared<bool>(false);
    p.startSequence(p.poll(finished));
    run(world, 2);
    *finished = true;
    run(world, 3);
    EXPECT_FALSE(p.isSequenceRunning(""));
    EXPECT_EQ(finished.use_count(), 1);

    auto stopped = std::make_shared<bool>(false);
    p.startSequence("Poll", p.poll(stopped));
    run(world, 2);
    // Stops the sequence while its first wait is still unanswered, the case where the coroutine
    // never reaches its own end.
    p.stopSequence("Poll");
    run(world, 1);
    EXPECT_EQ(stopped.use_count(), 1);
}
