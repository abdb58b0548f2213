// What a player hears: a short windowed run of the main scene on SDL's `disk` audio driver, which
// writes everything the mixer plays to a file in real time. SDL_VIDEODRIVER=offscreen (as the
// tests run) gives the window path its window without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "tests/play/run_game.h"

namespace {

// Interleaved 16-bit stereo at 44.1 kHz, as the mixer opens the device.
std::vector<std::int16_t> readSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

double rms(const std::vector<std::int16_t>& s, double fromSeconds, double toSeconds) {
    const std::size_t a = std::size_t(fromSeconds * 44100) * 2,
                      b = std::min(s.size(), std::size_t(toSeconds * 44100) * 2);
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) / 32768.0 : 0;
}

TEST(Sound, AWindowedMainSceneIsSilentUntilTheStageStartsAndThenIsHeard) {
    const std::string dir = freshDataDir();
    const std::string wave = dir + "/sound.raw";
    std::ofstream(dir + "/input.txt") << "45 key_down Space\n";  // start, then hold the shot
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", wave.c_str(), 1);
    // The offscreen window has no display whose refresh a swap waits for: without vsync the
    // frame limiter paces it to 60 frames a second, as the sound needs.
    GameRun run = runGame({"--scene", "Main", "--frames", "180", "--vsync", "off", "--input",
                           dir + "/input.txt", "--data-dir", dir});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<std::int16_t> samples = readSamples(wave);
    // Frames are paced to 60 a second: three seconds of frames, the start at 0.75 s of them.
    const double seconds = double(samples.size()) / 2 / 44100;
    ASSERT_GT(seconds, 2.0) << "the driver wrote " << seconds << " s";
    EXPECT_EQ(rms(samples, 0, 0.5), 0.0) << "nothing plays before the start input";
    const double heard = rms(samples, seconds - 1.5, seconds);
    EXPECT_GT(heard, 0.01) << "the stage's music and the ship's shots";
}

}  // namespace
