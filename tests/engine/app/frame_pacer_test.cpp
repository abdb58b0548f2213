// Windowed frames: the game's speed follows real time at any display rate, and a hitch slows
// it for a moment instead of moving everything forward at once.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

#include "engine/app/frame_pacer.h"
#include "engine/render/render.h"
#include "tests/engine/app/app_fixture.h"

using engine::FramePacer;

namespace {

// Game seconds over `frames` frames that each lasted `real` seconds.
float play(FramePacer& pacer, int frames, float real) {
    float game = 0;
    for (int i = 0; i < frames; ++i) game += pacer.step(real);
    return game;
}

}  // namespace

TEST(FramePacer, OneSecondOfPlayAtEveryDisplayRate) {
    // (Below 40 Hz the first few frames, measured against 60 Hz, would lose a little time.)
    for (int hz : {50, 60, 75, 144, 240}) {
        FramePacer pacer;
        EXPECT_NEAR(play(pacer, hz, 1.0f / hz), 1.0f, 1e-4f) << hz << " Hz";
        EXPECT_NEAR(pacer.usualFrame(), 1.0f / hz, 1e-6f) << hz << " Hz";
    }
}

TEST(FramePacer, ASlowerSpeedSpacesFramesFartherAndEachCarriesTheSamePlay) {
    struct Case {
        float speed, usable;
    };
    for (Case c : {Case{1, 1}, Case{0.75f, 0.75f}, Case{0.5f, 0.5f}, Case{0, 0.1f}, Case{3, 1},
                   Case{std::numeric_limits<float>::quiet_NaN(), 1}}) {
        EXPECT_FLOAT_EQ(FramePacer::usableSpeed(c.speed), c.usable) << c.speed;
        EXPECT_NEAR(FramePacer::frameInterval(60, c.speed), 1 / (60.0 * c.usable), 1e-9) << c.speed;
        // The loop's frames, each as long as the wait: from the first on, 1/60 s of play each.
        FramePacer pacer;
        for (int i = 0; i < 30; ++i)
            ASSERT_NEAR(pacer.step(static_cast<float>(FramePacer::frameInterval(60, c.speed)), c.speed),
                        1 / 60.0f, 1e-6f)
                << c.speed << " frame " << i;
    }
}

TEST(FramePacer, AHitchCountsAsOneAndAHalfUsualFramesAndALastingSlowdownIsFollowed) {
    FramePacer pacer;
    play(pacer, 60, 1.0f / 144);
    struct Case {
        float real;
        float expected;
    };
    // Frames measured against the usual 144 Hz frame.
    for (Case c : {Case{5.0f / 144, 1.5f / 144},  // five frames late: slowed, no jump
                   Case{1.0f / 144, 1.0f / 144},  // and at once back to real time
                   Case{1.4f / 144, 1.4f / 144},  // an uneven frame counts in full
                   Case{0, 0}, Case{-1, 0}})      // a clock that stood still or went back
        EXPECT_NEAR(pacer.step(c.real), c.expected, 1e-7f) << c.real * 144;

    // A machine that stays busy at 30 frames a second: full speed again within a few frames.
    std::vector<float> steps;
    for (int i = 0; i < 12; ++i) steps.push_back(pacer.step(1.0f / 30));
    EXPECT_LT(steps[0], 1.0f / 30);
    EXPECT_NEAR(steps[9], 1.0f / 30, 1e-7f);
    EXPECT_NEAR(steps[11], 1.0f / 30, 1e-7f);
}

// SDL's offscreen driver takes vsync and never waits for a display: without the limiter the
// loop ran hundreds of frames a second on several cores. Held a twentieth above the display's
// rate (60 Hz where the display does not say), 30 frames take at least 30 / 64 s.
TEST(FramePacer, AVsyncThatNeverWaitsIsHeldNearTheDisplaysRate) {
    EXPECT_EQ(FramePacer::frameRateLimit(true, 144, 60), 152);
    EXPECT_EQ(FramePacer::frameRateLimit(true, 0, 60), 64);
    EXPECT_EQ(FramePacer::frameRateLimit(false, 144, 60), 60);

    AppFixture app;
    app.options.vsync = true;
    auto program = app.start();
    ASSERT_TRUE(program->renderer().vsync());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) program->frame();
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 30.0f / 64);
    program->stop();
}
