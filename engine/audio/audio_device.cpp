// SDL audio and SDL_mixer: opening, the channel pool shared by sources, and the output meter.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "engine/audio/audio.h"

namespace engine {

// Written on the audio thread by the post-mix hook, read by anyone.
struct AudioDevice::Meter {
    std::atomic<float> rms{0};
    std::atomic<std::uint64_t> framesMixed{0};
    // Guards the observer only; the two numbers are atomics, so reading them takes no lock.
    std::mutex observerMutex;
    std::function<void(std::span<const std::int16_t>)> observer;

    static void postMix(void* self, Uint8* stream, int bytes) {
        auto& meter = *static_cast<Meter*>(self);
        const std::span<const std::int16_t> samples(reinterpret_cast<const std::int16_t*>(stream),
                                                    std::size_t(bytes) / sizeof(std::int16_t));
        double sum = 0;
        for (std::int16_t s : samples) sum += double(s) * s;
        // For samples that are all 16384 or -16384 the root of this is 16384, and the stored level
        // 16384 / 32768 = 0.5. An empty buffer gives 0 instead of a division by zero.
        const double meanSquare = samples.empty() ? 0 : sum / double(samples.size());
        meter.rms.store(float(std::sqrt(meanSquare) / 32768.0));
        meter.framesMixed.fetch_add(samples.size() / 2);
        // Held while the observer runs, so once setOutputObserver returns the old one is no longer
        // running; an observer must not call it itself.
        std::lock_guard lock(meter.observerMutex);
        if (meter.observer) meter.observer(samples);
    }
};

AudioDevice::AudioDevice(AudioDeviceDef def) : def_(std::move(def)), meter_(std::make_unique<Meter>()) {
    if (!def_.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, def_.driver.c_str());
    const int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // The hint is SDL's global; a later device must not inherit this one's driver.
    if (!def_.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initialised != 0) {
        log(std::string("audio: no sound device (") + SDL_GetError() + "); playing silence");
        return;
    }
    // Set before the mixer is tried, so the destructor balances SDL_InitSubSystem even when a
    // later step leaves this device silent.
    ownsSdlAudio_ = true;
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        log("audio: the mixer is already open for another device; this one plays silence");
        return;
    }
    // No allowed changes: SDL converts for the hardware, so clips stay in one known format.
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, def_.bufferFrames, nullptr, 0) != 0) {
        log(std::string("audio: no sound device (") + Mix_GetError() + "); playing silence");
        return;
    }
    open_ = true;
    // Asked of SDL rather than taken from the definition, because the environment can override the
    // hint.
    const char* driver = SDL_GetCurrentAudioDriver();
    dummy_ = driver && std::string_view(driver) == "dummy";
    // Every channel belongs to a source, which picks its own; nothing plays on "any free channel".
    Mix_AllocateChannels(def_.channels);
    channelTaken_.assign(std::size_t(def_.channels), false);
    Mix_SetPostMix(&Meter::postMix, meter_.get());
}

// The hook holds a raw pointer to the meter, so it is removed before the members are destroyed. A
// silent device leaves the mixer alone, since another device may have it open.
AudioDevice::~AudioDevice() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
    }
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::setHeld(bool held) {
    if (!open_) return;
    // A second hold keeps the first list, whose channels are paused by now and would be missed by
    // a new scan. Mix_Playing is also true for a paused channel, hence the second test below.
    if (held && heldChannels_.empty()) {
        for (int c = 0; c < static_cast<int>(channelTaken_.size()); ++c)
            if (Mix_Playing(c) && !Mix_Paused(c)) {
                Mix_Pause(c);
                heldChannels_.push_back(c);
            }
    } else if (!held) {
        for (int c : heldChannels_) Mix_Resume(c);
        heldChannels_.clear();
    }
}

OutputLevel AudioDevice::outputLevel() const {
    return {meter_->rms.load(), meter_->framesMixed.load()};
}

void AudioDevice::setOutputObserver(std::function<void(std::span<const std::int16_t>)> observer) {
    std::lock_guard lock(meter_->observerMutex);
    meter_->observer = std::move(observer);
}

// Takes the first long enough run of free channels, or else lengthens the free tail of the pool.
// With 16 channels, 0 to 13 taken and 9 wanted, run ends at 2, first is 16 - 2 = 14 and the pool
// grows to 23.
int AudioDevice::acquireChannels(int count) {
    if (!open_ || count <= 0) return -1;
    const std::size_t n = std::size_t(count);
    std::size_t first = 0, run = 0;
    for (std::size_t i = 0; i < channelTaken_.size() && run < n; ++i) {
        run = channelTaken_[i] ? 0 : run + 1;
        if (run == 1) first = i;
    }
    if (run < n) {
        first = channelTaken_.size() - run;
        channelTaken_.resize(first + n, false);
        Mix_AllocateChannels(int(channelTaken_.size()));
    }
    for (std::size_t i = first; i < first + n; ++i) channelTaken_[i] = true;
    return int(first);
}

void AudioDevice::releaseChannels(int first, int count) {
    for (int c = first; c >= 0 && c < first + count; ++c) {
        Mix_HaltChannel(c);
        Mix_Resume(c);
        // A channel keeps its volume after its sound ends, so the next owner would otherwise start
        // at this one's level.
        Mix_Volume(c, MIX_MAX_VOLUME);
        channelTaken_[std::size_t(c)] = false;
    }
}

void AudioDevice::log(const std::string& line) const {
    if (def_.log)
        def_.log(line);
    else
        std::fprintf(stderr, "warning: %s\n", line.c_str());
}

}  // namespace engine
