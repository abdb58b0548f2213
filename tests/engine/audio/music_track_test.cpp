// Music read at load and synthesised only when asked, on a worker thread: the same samples as
// rendering it here, nothing rendered before the first prepare(), a release that lets go, and a
// source that waits for its music and starts it, paused if a pause came meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/audio/audio.h"

namespace engine {
namespace {

// A piece long enough that rendering it takes a while: 64 bars of eighths.
nlohmann::json longSong() {
    std::string line;
    for (int i = 0; i < 64; ++i) line += "A4 C5 E5 C5 A4 C5 E5 C5 | ";
    return {{"bpm", 120},
            {"stepsPerBeat", 2},
            {"instruments", {{"lead", {{"wave", "saw"}, {"lowpass", 3000}}}}},
            {"channels", {{{"name", "lead"}, {"instrument", "lead"}}}},
            {"patterns", {{"A", {{"lead", line}}}}},
            {"order", {"A", "A"}}};
}

const AudioClip* waitForClip(const MusicTrack& track) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!track.clip() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return track.clip();
}

TEST(MusicTrack, RendersOnAWorkerWhenAskedAndLetsGoWhenReleased) {
    const MusicRecipe recipe = readMusicRecipe("song", longSong());
    AudioLibrary library;
    const MusicTrack& track = library.add(recipe);
    EXPECT_FLOAT_EQ(track.seconds(), 256.0f);  // 2 × 64 bars of 8 steps at 0.25 s
    EXPECT_EQ(track.clip(), nullptr);          // nothing before it is asked for

    track.prepare();
    track.prepare();  // a second request starts no second worker
    const AudioClip* clip = waitForClip(track);
    ASSERT_NE(clip, nullptr);
    const std::vector<float> here = renderMusic(recipe);
    ASSERT_EQ(clip->frames(), here.size() / 2);
    for (std::size_t f : {std::size_t(0), std::size_t(12345), clip->frames() - 1})
        EXPECT_NEAR(clip->sample(f, 0), here[2 * f], 1.0f / 16000) << f;

    track.release();
    EXPECT_EQ(track.clip(), nullptr);
    EXPECT_EQ(track.wait().frames(), here.size() / 2);  // rendered again, here
}

TEST(MusicTrack, GoingAwayWhileRenderingCancelsTheWorker) {
    AudioLibrary library;
    library.add(readMusicRecipe("a", longSong())).prepare();
    const MusicTrack& b = library.add(readMusicRecipe("b", longSong()));
    b.prepare();
    b.release();  // cancelled mid-render: no clip is left behind
    EXPECT_EQ(b.clip(), nullptr);
    // The library's end joins "a"'s worker; the test ends rather than hangs.
}

TEST(MusicTrack, ASourceWaitsForItsMusicAndHoldsAPauseThatCameMeanwhile) {
    // The disk driver, into nothing: a device someone could hear.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    AudioDevice device;
    ASSERT_TRUE(device.audible());
    AudioLibrary library;
    const MusicTrack& track = library.add(readMusicRecipe("song", longSong()));
    World world;
    world.setService(&device);
    auto& source = world.createEntity("BGM").addComponent<AudioSource>();
    source.music = &track;
    source.loop = true;

    source.Play();
    EXPECT_TRUE(source.waitingForMusic());
    EXPECT_FALSE(source.isPlaying());
    source.Pause();
    waitForClip(track);
    world.step(1.0f / 60);  // the late update starts it, held at its start
    EXPECT_FALSE(source.waitingForMusic());
    EXPECT_FALSE(source.isPlaying());
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());

    // Stop while waiting: nothing starts later.
    track.release();
    source.Play();
    EXPECT_TRUE(source.waitingForMusic());
    source.Stop();
    waitForClip(track);
    world.step(1.0f / 60);
    EXPECT_FALSE(source.isPlaying());
}

TEST(MusicTrack, NoMusicIsMadeForTheDummyDriverThatNobodyHears) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice device;
    ASSERT_TRUE(device.isOpen());
    EXPECT_FALSE(device.audible());
    AudioLibrary library;
    const MusicTrack& track = library.add(readMusicRecipe("song", longSong()));
    World world;
    world.setService(&device);
    auto& source = world.createEntity("BGM").addComponent<AudioSource>();
    source.music = &track;
    source.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    world.step(1.0f / 60);
    EXPECT_FALSE(source.waitingForMusic());
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(track.clip(), nullptr);  // never asked for
}

}  // namespace
}  // namespace engine
