// The AudioSource component: a SoundSource made on first use from the world's AudioDevice.
#include "engine/audio/audio.h"

namespace engine {

void AudioSource::describe(Fields<AudioSource>& f) {
    f.field("clip", &AudioSource::clip)
        .field("music", &AudioSource::music)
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

void AudioSource::startMain(const AudioClip& main) {
    SoundSource* s = source();
    if (!s) return;
    s->play(main, loop);
    // A pause that came while the music was rendered holds it at its start.
    if (paused_) s->pause();
}

void AudioSource::Play() {
    waiting_ = nullptr;
    paused_ = false;
    if (music) {
        // Nothing to render for a world where nobody would hear it.
        const AudioDevice* device = world().service<AudioDevice>();
        if (!device || !device->audible()) return;
        music->prepare();
        if (const AudioClip* ready = music->clip())
            startMain(*ready);
        else {
            waiting_ = music;
            if (source_) source_->stop();  // what played before gives way at once
        }
        return;
    }
    if (clip) startMain(*clip);
}

void AudioSource::Stop() {
    waiting_ = nullptr;
    paused_ = false;
    if (source_) source_->stop();
}

void AudioSource::Pause() {
    paused_ = true;
    if (SoundSource* s = source()) s->pause();
}

void AudioSource::UnPause() {
    paused_ = false;
    if (SoundSource* s = source()) s->resume();
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale, float pan) {
    if (SoundSource* s = source(); s && oneShot) s->playOneShot(*oneShot, volumeScale, pan);
}

void AudioSource::onStarted() {
    if (playOnStart) Play();
}

// After every frame update and sequence, so a volume set anywhere in the frame applies this frame.
void AudioSource::onLateUpdate() {
    if (waiting_)
        if (const AudioClip* ready = waiting_->clip()) {
            waiting_ = nullptr;
            startMain(*ready);
        }
    if (source_) source_->setVolume(volume);
}

void AudioSource::onDisabled() {
    Stop();
}

}  // namespace engine
