// The AudioSource component: a SoundSource made on first use from the world's AudioDevice.
#include "engine/audio/audio.h"

namespace engine {

void AudioSource::describe(Fields<AudioSource>& f) {
    f.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnStart", &AudioSource::playOnStart)
        .field("oneShotVoices", &AudioSource::oneShotVoices);
}

SoundSource* AudioSource::source() {
    if (!source_) {
        AudioDevice* device = world().service<AudioDevice>();
        if (!device) return nullptr;
        source_ = std::make_unique<SoundSource>(*device, SoundSourceDef{volume, oneShotVoices});
    }
    source_->setVolume(volume);
    return source_.get();
}

void AudioSource::Play() {
    if (SoundSource* s = source(); s && clip) s->play(*clip, loop);
}

void AudioSource::Stop() {
    if (source_) source_->stop();
}

void AudioSource::Pause() {
    if (SoundSource* s = source()) s->pause();
}

void AudioSource::UnPause() {
    if (SoundSource* s = source()) s->resume();
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (SoundSource* s = source(); s && oneShot) s->playOneShot(*oneShot, volumeScale);
}

void AudioSource::onStarted() {
    if (playOnStart) Play();
}

// After every frame update and sequence, so a volume set anywhere in the frame applies this frame.
void AudioSource::onLateUpdate() {
    if (source_) source_->setVolume(volume);
}

void AudioSource::onDisabled() {
    Stop();
}

}  // namespace engine
