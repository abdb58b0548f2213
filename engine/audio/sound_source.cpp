// A source's mixer channels: the first plays the main clip, the rest its one-shots.
//
// Music uses a chunk on the source's own channel rather than Mix_HookMusic: our music is PCM in the
// chunk format already, chunks loop without a gap, and per-channel pause, resume and volume are the
// mixer's own, so music and effects share one code path and one output meter.
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"

namespace engine {
namespace {

int mixerVolume(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SoundSource::SoundSource(AudioDevice& device, SoundSourceDef def)
    : device_(device),
      voices_(1 + std::max(0, def.oneShotVoices)),
      volume_(std::clamp(def.volume, 0.0f, 1.0f)),
      scale_(std::size_t(voices_), 1.0f),
      started_(std::size_t(voices_), 0) {
    firstChannel_ = device_.acquireChannels(voices_);
}

SoundSource::~SoundSource() {
    if (firstChannel_ >= 0) device_.releaseChannels(firstChannel_, voices_);
}

void SoundSource::applyVolume(int voice) {
    Mix_Volume(firstChannel_ + voice, mixerVolume(volume_ * scale_[std::size_t(voice)]));
}

void SoundSource::play(const AudioClip& clip, bool loop) {
    paused_ = false;
    if (firstChannel_ < 0) return;
    Mix_HaltChannel(firstChannel_);
    Mix_Resume(firstChannel_);
    if (!clip.chunk_) return;
    applyVolume(0);
    Mix_PlayChannel(firstChannel_, clip.chunk_, loop ? -1 : 0);
}

void SoundSource::stop() {
    paused_ = false;
    if (firstChannel_ < 0) return;
    for (int v = 0; v < voices_; ++v) {
        Mix_HaltChannel(firstChannel_ + v);
        Mix_Resume(firstChannel_ + v);
    }
}

void SoundSource::pause() {
    paused_ = true;
    for (int v = 0; firstChannel_ >= 0 && v < voices_; ++v) Mix_Pause(firstChannel_ + v);
}

void SoundSource::resume() {
    paused_ = false;
    for (int v = 0; firstChannel_ >= 0 && v < voices_; ++v) Mix_Resume(firstChannel_ + v);
}

bool SoundSource::isPlaying() const {
    return firstChannel_ >= 0 && !paused_ && Mix_Playing(firstChannel_) != 0;
}

void SoundSource::playOneShot(const AudioClip& clip, float volumeScale, float pan) {
    if (firstChannel_ < 0 || voices_ < 2 || !clip.chunk_) return;
    // A free voice, else the one started longest ago.
    int voice = 1;
    for (int v = 1; v < voices_; ++v) {
        if (Mix_Playing(firstChannel_ + v) == 0) {
            voice = v;
            break;
        }
        if (started_[std::size_t(v)] < started_[std::size_t(voice)]) voice = v;
    }
    const int channel = firstChannel_ + voice;
    Mix_HaltChannel(channel);
    Mix_Resume(channel);
    scale_[std::size_t(voice)] = std::max(0.0f, volumeScale);
    started_[std::size_t(voice)] = ++starts_;
    applyVolume(voice);
    // The far side falls as the sound moves over; the centre keeps both at full (the mixer then
    // takes the effect off the channel).
    pan = std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, Uint8(std::lround(255 * std::min(1.0f, 1 - pan))),
                   Uint8(std::lround(255 * std::min(1.0f, 1 + pan))));
    Mix_PlayChannel(channel, clip.chunk_, 0);
    if (paused_) Mix_Pause(channel);
}

void SoundSource::setVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    for (int v = 0; firstChannel_ >= 0 && v < voices_; ++v) applyVolume(v);
}

}  // namespace engine
