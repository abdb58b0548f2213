#pragma once
// The music and sound effects of a scene. One music source and three effect sources, one per
// SEType, so that a storm of shot sounds cannot cut off explosions or coin pickups. Every frame
// each source is scaled by the user's volume settings; the stage music is chosen by stage index,
// paused and resumed with the game, and faded out at stage ends and game over.
//
//   audioManager->PlaySE(clip, AudioManager::SEType::Shot, 1);
//
// Music is synthesised when first asked for (MusicTrack): when the manager starts and whenever it
// plays a stage's track it asks for that stage's and the next one's and lets the others go, so a
// track is ready when its stage starts (none is made for a device nobody hears).
// Scenery for the state hash: keep it on an entity of its own, with its sources as children.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene/scene.h"

namespace game {

class AudioManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "AudioManager";
    static void describe(engine::Fields<AudioManager>& f);

    // The kind chooses the source, nothing else; every sound that is neither a shot nor a coin
    // (hits, deaths, bombs, power-ups, revival, menu buttons) is an Explosion.
    enum class SEType : int32_t { Explosion = 0, Shot = 1, Coin = 2 };

    std::vector<const engine::MusicTrack*> bgms;  // stage music, by stage index
    engine::Ref<engine::AudioSource> audioSource_SE_Explosion;
    engine::Ref<engine::AudioSource> audioSource_SE_Shot;
    engine::Ref<engine::AudioSource> audioSource_SE_Coin;
    // The music; the source kept across scene loads (BGMLoader) when there is one.
    engine::Ref<engine::AudioSource> audioSource_BGM;
    float bgmVolume = 0.5f;      // music level of this manager, 0..1
    float seVolume = 0.5f;       // sound-effect level of this manager, 0..1
    bool isStoppingBGM = false;  // a music fade-out is running
    // What an enemy or a boss plays where its content names no sound of its own (its hull's
    // hit and death, its guns), so that nothing goes silent; set by the scene's content.
    const engine::AudioClip* enemyHitSound = nullptr;
    const engine::AudioClip* enemyDeathSound = nullptr;
    const engine::AudioClip* enemyShotSound = nullptr;
    // When a boss is announced (its entrance begins), and when enemy bullets are cancelled
    // into coins (a bomb, a boss's death, a wave-end bomb): Explosion sounds at these factors.
    const engine::AudioClip* bossAlarmSound = nullptr;
    float bossAlarmVolume = 1;
    const engine::AudioClip* cancelSound = nullptr;
    float cancelVolume = 0.5f;
    // Seconds of unscaled time over which the scene's music rises from silence once it sounds
    // (the title's loop); 0 starts it at its level.
    float fadeIn = 0;
    // Effects are panned by where they sound: at panHalfWidth world units from the middle (the
    // play area's side) a sound goes panAtEdge of the way to that side (0 keeps every sound in
    // the middle, 1 puts one at the edge on its side only).
    float panHalfWidth = 5.625f;
    float panAtEdge = 0.6f;

    // The least time between two starts of one effect, unscaled seconds (0: none), so that
    // many hits or grazes a second sound as a quick patter, not a buzz: a start that comes
    // sooner is dropped. One effect may take an interval of its own.
    struct RestartInterval {
        const engine::AudioClip* sound = nullptr;
        float seconds = 0;
        static void describe(engine::Fields<RestartInterval>& f);
    };
    float restartInterval = 0;
    std::vector<RestartInterval> restartIntervals;

    // `clip` once on the source of `type`, at volumeScale times that source's volume, over
    // whatever it already plays; nothing for no clip or an unknown type, or when the same clip
    // started less than its restart interval ago.
    void PlaySE(const engine::AudioClip* clip, SEType type, float volumeScale);
    // The same, panned by `x`, the world x where the sound is (the middle at 0).
    void PlaySE(const engine::AudioClip* clip, SEType type, float volumeScale, float x);
    // The pan of a sound at world x: -1 left .. 1 right.
    float PanAt(float x) const;
    // bgms[bgmIndex] from its start; a running fade ends. An index outside bgms stops the music.
    void PlayBGM(int32_t bgmIndex);
    void PlayBGM(const engine::AudioClip* clip);
    void StopBGM();
    // Fades the music out over `time` seconds of scaled time (at once for 0 or less); ignored
    // while an earlier fade runs.
    void StopBGM(float time);
    void PauseBGM();
    void ResumeBGM();

    void onStarted() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    engine::Sequence StopBGMCorutine(float time);
    engine::Sequence FadeInCorutine();
    float fadeInLevel = 1;  // 0..1, on the music's level while it fades in
    engine::AudioSource* SourceOf(SEType type) const;
    float UserBGMVolume() const;
    float UserSEVolume() const;
    // The music source plays (or holds paused, or waits for) `track`.
    bool Sounding(const engine::MusicTrack* track) const;
    // Asks for the track of `bgmIndex` and the next one, and lets go of the others.
    void PrepareAround(int32_t bgmIndex);
    float RestartIntervalOf(const engine::AudioClip* clip) const;
    // Whether `clip` may start now (its restart interval has passed); a start is noted.
    bool MayStart(const engine::AudioClip* clip);

    std::unordered_map<const engine::AudioClip*, double> lastStart_;  // unscaled clock time
};

}  // namespace game
