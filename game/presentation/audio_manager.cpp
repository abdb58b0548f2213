/*
 * Keeps a scene's music on one source and its effects on three, and rewrites their volumes every
 * frame from the user's settings and the manager's own levels. The music level also carries
 * fadeInLevel, while a fade-out takes over the music volume completely as long as isStoppingBGM is
 * set. Starting new music therefore has to cancel the running sequences and reset both of these.
 * Effects pass through a per-clip interval check before they reach their source. Stage tracks are
 * prepared for the current index and the next, and the others are released unless they still
 * sound.
 */
#include "game/presentation/audio_manager.h"

#include <algorithm>

#include "game/core/session.h"
#include "game/presentation/bgm_loader.h"

namespace game {

void AudioManager::describe(engine::Fields<AudioManager>& f) {
    f.field("bgms", &AudioManager::bgms);
    f.field("audioSource_SE_Explosion", &AudioManager::audioSource_SE_Explosion);
    f.field("audioSource_SE_Shot", &AudioManager::audioSource_SE_Shot);
    f.field("audioSource_SE_Coin", &AudioManager::audioSource_SE_Coin);
    f.field("audioSource_BGM", &AudioManager::audioSource_BGM);
    f.field("bgmVolume", &AudioManager::bgmVolume);
    f.field("seVolume", &AudioManager::seVolume);
    f.field("enemyHitSound", &AudioManager::enemyHitSound);
    f.field("enemyDeathSound", &AudioManager::enemyDeathSound);
    f.field("enemyShotSound", &AudioManager::enemyShotSound);
    f.field("bossAlarmSound", &AudioManager::bossAlarmSound);
    f.field("bossAlarmVolume", &AudioManager::bossAlarmVolume);
    f.field("cancelSound", &AudioManager::cancelSound);
    f.field("cancelVolume", &AudioManager::cancelVolume);
    f.field("fadeIn", &AudioManager::fadeIn);
    f.field("panHalfWidth", &AudioManager::panHalfWidth);
    f.field("panAtEdge", &AudioManager::panAtEdge);
    f.field("restartInterval", &AudioManager::restartInterval);
    f.field("restartIntervals", &AudioManager::restartIntervals);
}

void AudioManager::RestartInterval::describe(engine::Fields<RestartInterval>& f) {
    f.field("sound", &RestartInterval::sound);
    f.field("seconds", &RestartInterval::seconds);
}

float AudioManager::RestartIntervalOf(const engine::AudioClip* clip) const {
    // The first matching entry wins, and its value replaces the common interval even when it is 0,
    // which frees that clip from any limit.
    for (const RestartInterval& own : restartIntervals)
        if (own.sound == clip) return own.seconds;
    return restartInterval;
}

float AudioManager::UserBGMVolume() const {
    const Session* session = world().service<Session>();
    // Without a session the default settings apply, so a scene run on its own still has a user
    // volume.
    return session ? session->activeData.gameSettings.bgmVolume : GameSettings().bgmVolume;
}

float AudioManager::UserSEVolume() const {
    const Session* session = world().service<Session>();
    return session ? session->activeData.gameSettings.seVolume : GameSettings().seVolume;
}

void AudioManager::onStarted() {
    // The music plays on the source that survives scene loads, so a fade begun before a reload
    // and the next stage's music share one source.
    if (Session* session = world().service<Session>())
        if (BGMLoader* loader = session->bgmLoader.get())
            if (engine::AudioSource* kept = loader->source()) audioSource_BGM = kept;
    if (Session* session = world().service<Session>()) PrepareAround(session->stageIndex);
    // The kept source has to be in place before this, since the sequence waits for audioSource_BGM
    // to play. With no fade, fadeInLevel stays at 1.
    if (fadeIn > 0) startSequence("FadeInCorutine", FadeInCorutine());
}

engine::Sequence AudioManager::FadeInCorutine() {
    fadeInLevel = 0;
    // The loop may still be being made: the rise starts when it is heard.
    co_await engine::Until([this] { return audioSource_BGM && audioSource_BGM->isPlaying(); });
    // With fadeIn 2, the level is 0.25 after half a second. Unscaled time keeps the rise going
    // when play is slowed or frozen. The loop ends without having written 1, so the line after it
    // does.
    for (float t = 0; t < fadeIn; t += world().clock().unscaledDeltaTime) {
        fadeInLevel = t / fadeIn;
        co_await engine::NextFrame();
    }
    fadeInLevel = 1;
}

void AudioManager::onUpdate() {
    const float s = UserSEVolume(), b = UserBGMVolume();
    // With the user's volume and bgmVolume both 0.5 and no fade, this gives 0.5 * 2 * (0.5 * 0.6)
    // = 0.3. It is skipped during a fade-out, whose sequence writes the same volume and would be
    // overwritten here.
    if (audioSource_BGM && !isStoppingBGM) audioSource_BGM->volume = b * 2 * (bgmVolume * 0.6f) * fadeInLevel;
    for (engine::AudioSource* source :
         {audioSource_SE_Explosion.get(), audioSource_SE_Shot.get(), audioSource_SE_Coin.get()})
        if (source) source->volume = s * 2 * seVolume;
}

engine::AudioSource* AudioManager::SourceOf(SEType type) const {
    switch (type) {
        case SEType::Explosion:
            return audioSource_SE_Explosion.get();
        case SEType::Shot:
            return audioSource_SE_Shot.get();
        case SEType::Coin:
            return audioSource_SE_Coin.get();
    }
    return nullptr;
}

bool AudioManager::MayStart(const engine::AudioClip* clip) {
    const float interval = RestartIntervalOf(clip);
    if (interval <= 0) return true;
    const double now = world().clock().unscaledTime;
    auto last = lastStart_.find(clip);
    // Time is measured from the last start that was let through, not from dropped ones. With an
    // interval of 0.1, calls at 0, 0.06 and 0.12 give start, drop, start. The map is keyed by clip
    // alone, so all effect types share the interval.
    if (last != lastStart_.end() && now - last->second < interval) return false;
    lastStart_[clip] = now;
    return true;
}

void AudioManager::PlaySE(const engine::AudioClip* clip, SEType type, float volumeScale) {
    if (!clip) return;
    engine::AudioSource* source = SourceOf(type);
    // The source is tested first because MayStart notes a start; a missing source must not use up
    // the clip's interval.
    if (source && MayStart(clip)) source->PlayOneShot(clip, volumeScale);
}

void AudioManager::PlaySE(const engine::AudioClip* clip, SEType type, float volumeScale, float x) {
    if (!clip) return;
    engine::AudioSource* source = SourceOf(type);
    if (source && MayStart(clip)) source->PlayOneShot(clip, volumeScale, PanAt(x));
}

float AudioManager::PanAt(float x) const {
    // Also keeps the division below from a zero width. With the default 5.625 and 0.6, x = 2.8125
    // gives 0.3 and x = -9 is clamped to the edge, giving -0.6.
    if (panHalfWidth <= 0) return 0;
    return std::clamp(x / panHalfWidth, -1.0f, 1.0f) * std::clamp(panAtEdge, 0.0f, 1.0f);
}

bool AudioManager::Sounding(const engine::MusicTrack* track) const {
    const engine::AudioSource* music = audioSource_BGM.get();
    // Paused and waiting count as sounding too, so PrepareAround does not release a track that the
    // source is about to need.
    return music && music->music == track &&
           (music->isPlaying() || music->isPaused() || music->waitingForMusic());
}

void AudioManager::PrepareAround(int32_t bgmIndex) {
    const auto* device = world().service<engine::AudioDevice>();
    if (!device || !device->audible()) return;  // nobody would hear it (a headless run)
    for (size_t i = 0; i < bgms.size(); ++i) {
        if (!bgms[i]) continue;
        const auto index = static_cast<int32_t>(i);
        // For index 2 of six tracks this prepares 2 and 3 and releases 0, 1, 4 and 5, apart from
        // one still sounding. Index -1 prepares track 0, as the next one.
        if (index == bgmIndex || index == bgmIndex + 1)
            bgms[i]->prepare();
        else if (!Sounding(bgms[i]))
            bgms[i]->release();  // a minute of music is ten megabytes; rendered again when needed
    }
}

void AudioManager::PlayBGM(int32_t bgmIndex) {
    const bool known = bgmIndex >= 0 && static_cast<size_t>(bgmIndex) < bgms.size();
    // Stopping the sequences cuts a fade wherever it stands, so its leftovers are reset by hand: a
    // set isStoppingBGM would keep onUpdate off the volume, and a partial fadeInLevel would leave
    // the music too quiet.
    stopAllSequences();
    isStoppingBGM = false;
    fadeInLevel = 1;
    if (!audioSource_BGM) return;
    engine::AudioSource& music = *audioSource_BGM;
    music.Stop();
    // The source can hold either a clip or a track, so each PlayBGM clears the kind it does not
    // use.
    music.clip = nullptr;
    music.music = known ? bgms[static_cast<size_t>(bgmIndex)] : nullptr;
    music.loop = true;
    music.volume = bgmVolume;  // the next frame update scales it by the setting
    music.Play();
    // Comes after the new track is assigned, so that the previous one no longer counts as sounding
    // and can be released.
    PrepareAround(bgmIndex);
}

void AudioManager::PlayBGM(const engine::AudioClip* clip) {
    stopAllSequences();
    isStoppingBGM = false;
    fadeInLevel = 1;
    if (!audioSource_BGM) return;
    engine::AudioSource& music = *audioSource_BGM;
    music.Stop();
    music.music = nullptr;
    music.clip = clip;
    music.loop = true;
    music.volume = bgmVolume;
    music.Play();
}

void AudioManager::StopBGM() {
    // Only the source stops. A fade-out already running goes on to its end and clears
    // isStoppingBGM there.
    if (audioSource_BGM) audioSource_BGM->Stop();
}

void AudioManager::StopBGM(float time) {
    // A time of 0 must not reach the sequence, which divides by it.
    if (time <= 0) {
        StopBGM();
        return;
    }
    startSequence("StopBGMCorutine", StopBGMCorutine(time));
}

engine::Sequence AudioManager::StopBGMCorutine(float time) {
    if (isStoppingBGM) co_return;  // the running fade goes on as it was
    isStoppingBGM = true;
    float counter = time;
    // The user's volume is read once, so a setting changed during the fade has no effect on it.
    // With v = 1, bgmVolume 0.5 and half the time left, the volume is 0.15.
    const float v = UserBGMVolume() * 2;
    while (counter > 0) {
        if (audioSource_BGM) audioSource_BGM->volume = v * (bgmVolume * (counter / time) * 0.6f);
        co_await engine::NextFrame();
        counter -= world().clock().frameDeltaTime;
        if (!isStoppingBGM) co_return;  // a PlayBGM took the music over
    }
    if (audioSource_BGM) {
        audioSource_BGM->volume = 0;
        audioSource_BGM->Stop();
    }
    isStoppingBGM = false;
}

void AudioManager::PauseBGM() {
    if (!audioSource_BGM) return;
    audioSource_BGM->volume = bgmVolume;
    audioSource_BGM->Pause();
}

void AudioManager::ResumeBGM() {
    if (!audioSource_BGM) return;
    audioSource_BGM->volume = bgmVolume;
    audioSource_BGM->UnPause();
}

}  // namespace game
