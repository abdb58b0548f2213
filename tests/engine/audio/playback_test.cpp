// Sources on the dummy driver, heard through the output meter. The dummy driver mixes in real time on
// its own thread, so each check waits, in short sleeps, for two fresh buffers.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <span>
#include <thread>

#include "engine/audio/audio.h"

namespace engine {
namespace {

// A constant level: its RMS at the output is the level times the source's volume, whatever the phase.
AudioClip steady(const char* id, float level, float seconds) {
    return AudioClip::fromMono(id, std::vector<float>(std::size_t(seconds * kSampleRate), level));
}

class Playback : public ::testing::Test {
protected:
    static constexpr int kBuffer = 512;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        device_ = std::make_unique<AudioDevice>(AudioDeviceDef{.bufferFrames = kBuffer});
        ASSERT_TRUE(device_->isOpen());
    }

    // RMS at the output once the mixer has mixed two buffers after now (at most 0.5 s of waiting).
    float level() {
        const std::uint64_t from = device_->outputLevel().framesMixed;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (device_->outputLevel().framesMixed < from + 2 * kBuffer) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the mixer stopped mixing";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return device_->outputLevel().rms;
    }

    std::unique_ptr<AudioDevice> device_;
};

TEST_F(Playback, MusicPausesResumesFadesAndStops) {
    const AudioClip song = steady("song", 0.5f, 0.25f);
    MusicPlayer music(*device_);
    EXPECT_NEAR(level(), 0.0f, 1e-3);
    music.play(song);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(level(), 0.5f, 0.01);

    music.pause();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_NEAR(level(), 0.0f, 1e-3);
    music.resume();
    EXPECT_NEAR(level(), 0.5f, 0.01);

    // Looping: still playing after several lengths of the clip.
    for (int i = 0; i < 10; ++i) level();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(level(), 0.5f, 0.01);

    // A fade sets the volume frame by frame; the output follows each step.
    for (float v : {0.75f, 0.5f, 0.25f}) {
        music.setVolume(v);
        EXPECT_NEAR(level(), 0.5f * v, 0.01) << "volume " << v;
    }
    // The volume also holds across a pause.
    music.pause();
    music.setVolume(0.5f);
    music.resume();
    EXPECT_NEAR(level(), 0.25f, 0.01);

    music.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_NEAR(level(), 0.0f, 1e-3);
}

TEST_F(Playback, OneShotsOverlapOverMusicAtTheirScale) {
    const AudioClip song = steady("song", 0.25f, 0.5f);
    const AudioClip blip = steady("blip", 0.25f, 0.3f);
    MusicPlayer music(*device_);
    SoundSource effects(*device_, {.volume = 1, .oneShotVoices = 2});
    music.play(song);
    EXPECT_NEAR(level(), 0.25f, 0.01);

    effects.playOneShot(blip);
    effects.playOneShot(blip, 0.5f);
    EXPECT_NEAR(level(), 0.25f + 0.25f + 0.125f, 0.01);
    // All voices busy: the oldest one-shot makes way.
    effects.playOneShot(blip, 0.5f);
    EXPECT_NEAR(level(), 0.25f + 0.125f + 0.125f, 0.01);
    EXPECT_TRUE(music.isPlaying());

    // The source's volume scales one-shots already playing.
    effects.setVolume(0.5f);
    EXPECT_NEAR(level(), 0.25f + 0.0625f + 0.0625f, 0.01);

    // Once they end, the music plays on alone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (level() > 0.26f && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_NEAR(level(), 0.25f, 0.01);
    EXPECT_TRUE(music.isPlaying());
}

// A one-shot is placed between the sides: the far side falls as it moves over, the centre
// keeps both at full, and a voice played again later starts from the centre of its own pan.
TEST_F(Playback, OneShotsArePannedBetweenTheSides) {
    std::mutex lock;
    double left = 0, right = 0;
    std::size_t frames = 0;
    device_->setOutputObserver([&](std::span<const std::int16_t> mixed) {
        std::lock_guard<std::mutex> hold(lock);
        for (std::size_t i = 0; i + 1 < mixed.size(); i += 2) {
            left += double(mixed[i]) * mixed[i];
            right += double(mixed[i + 1]) * mixed[i + 1];
        }
        frames += mixed.size() / 2;
    });
    // The RMS of each side over two fresh buffers, in 0..1 of full scale.
    auto sides = [&] {
        {
            std::lock_guard<std::mutex> hold(lock);
            left = right = 0;
            frames = 0;
        }
        level();
        std::lock_guard<std::mutex> hold(lock);
        const double n = double(std::max<std::size_t>(frames, 1));
        return std::pair{std::sqrt(left / n) / 32768, std::sqrt(right / n) / 32768};
    };
    const AudioClip blip = steady("blip", 0.4f, 0.5f);
    SoundSource effects(*device_, {.volume = 1, .oneShotVoices = 1});
    struct Case {
        float pan;
        double left, right;
    };
    for (Case c : {Case{1, 0, 0.4}, Case{-0.5f, 0.4, 0.2}, Case{0, 0.4, 0.4}}) {
        effects.playOneShot(blip, 1, c.pan);
        level();  // the first buffers may hold the voice before this one
        auto [l, r] = sides();
        EXPECT_NEAR(l, c.left, 0.02) << "pan " << c.pan;
        EXPECT_NEAR(r, c.right, 0.02) << "pan " << c.pan;
    }
    device_->setOutputObserver({});
}

TEST(AudioDeviceWithoutSound, PlaysSilenceAndLogsOneLine) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    {
        AudioDevice device({.log = [&](const std::string& line) { lines.push_back(line); }});
        EXPECT_FALSE(device.isOpen());
        const AudioClip blip = steady("blip", 0.25f, 0.1f);
        MusicPlayer music(device);
        SoundSource effects(device);
        music.play(blip);
        effects.playOneShot(blip);
        music.pause();
        music.resume();
        music.setVolume(0.2f);
        EXPECT_FALSE(music.isPlaying());
        EXPECT_EQ(device.outputLevel().framesMixed, 0u);
    }
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("playing silence"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace engine
