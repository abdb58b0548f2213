#pragma once
// A world with an audio manager on SDL's disk driver writing into nothing (the dummy driver
// counts as heard by nobody, and gets no music): three effect sources and a music source as
// children, the user's settings in the session, frames of 1/60 s, and the mixer's output level
// to listen to.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "game/core/session.h"
#include "game/presentation/audio_manager.h"

class AudioWorld : public ::testing::Test {
protected:
    static constexpr int kBuffer = 512;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        device = std::make_unique<engine::AudioDevice>(engine::AudioDeviceDef{.bufferFrames = kBuffer});
        ASSERT_TRUE(device->audible());
        world.setService(&session);
        world.setService(device.get());
        engine::Entity& audio = world.createEntity("Audio");
        manager = &audio.addComponent<game::AudioManager>();
        manager->audioSource_SE_Explosion = source(audio, "Explosion");
        manager->audioSource_SE_Shot = source(audio, "Shot");
        manager->audioSource_SE_Coin = source(audio, "Coin");
        manager->audioSource_BGM = source(audio, "BGM");
    }
    void TearDown() override {
        world.destroy(*world.roots()[0]);
        world.endFrame();
    }

    engine::AudioSource* source(engine::Entity& parent, const char* name) {
        return &world.createEntity(name, &parent.transform()).addComponent<engine::AudioSource>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0f / 60);
    }
    engine::AudioSource& music() { return *manager->audioSource_BGM; }
    game::GameSettings& settings() { return session.activeData.gameSettings; }

    // RMS at the output once the mixer has mixed two buffers after now.
    float level() {
        const std::uint64_t from = device->outputLevel().framesMixed;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (device->outputLevel().framesMixed < from + 2 * kBuffer) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the mixer stopped mixing";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return device->outputLevel().rms;
    }

    // A constant level: at the output its RMS is the level times the source's volume.
    static engine::AudioClip steady(const char* id, float value, float seconds) {
        return engine::AudioClip::fromMono(
            id, std::vector<float>(std::size_t(seconds * engine::kSampleRate), value));
    }

    game::Session session;
    std::unique_ptr<engine::AudioDevice> device;
    engine::World world;
    game::AudioManager* manager = nullptr;
};
