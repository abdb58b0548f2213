// Windowed frames: the game's speed follows real time at any display rate, and a hitch slows
// it for a moment instead of moving everything forward at once.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/frame_pacer.h"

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
