// The audio manager: music levels from the settings, fades and their timing, a fade cancelled
// by new music, pause and resume, the three effect channels, and the stage music asked for
// ahead of time, and how often one effect may start again.
#include "tests/game/presentation/audio_world.h"

#include <nlohmann/json.hpp>

namespace {

using SEType = game::AudioManager::SEType;

TEST_F(AudioWorld, LevelsFollowTheSettingsEveryFrameAlsoWhilePaused) {
    const engine::AudioClip song = steady("song", 0.25f, 2);
    manager->PlayBGM(&song);
    struct Case {
        float bgm, se, music, effects;
    };
    // The manager's own levels are 0.5: a setting of 1 gives music at 0.6 and effects at 1.
    for (Case c : {Case{1, 1, 0.6f, 1}, Case{0.5f, 0.5f, 0.3f, 0.5f}, Case{0, 0.2f, 0, 0.2f}}) {
        settings().bgmVolume = c.bgm;
        settings().seVolume = c.se;
        frames(1);
        EXPECT_FLOAT_EQ(music().volume, c.music) << c.bgm;
        for (auto* effects : {manager->audioSource_SE_Explosion.get(), manager->audioSource_SE_Shot.get(),
                              manager->audioSource_SE_Coin.get()})
            EXPECT_FLOAT_EQ(effects->volume, c.effects) << c.se;
    }
    world.clock().timeScale = 0;
    manager->PauseBGM();
    EXPECT_FALSE(music().isPlaying());
    settings().bgmVolume = 1;
    frames(1);
    EXPECT_FLOAT_EQ(music().volume, 0.6f);  // the pause panel's slider is heard at once
    manager->ResumeBGM();                   // at the manager's own level until the next frame scales it
    EXPECT_TRUE(music().isPlaying());
    EXPECT_NEAR(level(), 0.25f * 0.5f, 0.01);
    frames(1);
    EXPECT_NEAR(level(), 0.25f * 0.6f, 0.01);
}

TEST_F(AudioWorld, AFadeFallsInAStraightLineAndASecondFadeChangesNothing) {
    settings().bgmVolume = 1;
    const engine::AudioClip song = steady("song", 0.25f, 2);
    manager->PlayBGM(&song);
    frames(1);
    ASSERT_FLOAT_EQ(music().volume, 0.6f);
    manager->StopBGM(2);
    EXPECT_TRUE(manager->isStoppingBGM);
    frames(30);
    manager->StopBGM(6);  // half a second in: ignored
    frames(30);
    EXPECT_NEAR(music().volume, 0.3f, 0.011f);  // half the level after 1 s
    EXPECT_TRUE(music().isPlaying());
    frames(59);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_LT(music().volume, 0.011f);  // the frame update never raised it meanwhile
    frames(2);
    EXPECT_FALSE(music().isPlaying());  // stopped at the 2-second mark
    EXPECT_FALSE(manager->isStoppingBGM);
    EXPECT_FLOAT_EQ(music().volume, 0);
    frames(300);
    EXPECT_FALSE(music().isPlaying());  // the ignored 6-second fade left nothing behind

    manager->PlayBGM(&song);
    manager->StopBGM(0);  // at once, in the same call
    EXPECT_FALSE(music().isPlaying());
}

// The title's loop rises from silence once it sounds (it may still be being made at the start).
TEST_F(AudioWorld, AFadeInRisesInAStraightLineFromWhenTheMusicSounds) {
    settings().bgmVolume = 1;
    manager->fadeIn = 2;
    frames(10);  // nothing plays yet
    const engine::AudioClip song = steady("song", 0.25f, 4);
    music().clip = &song;
    music().loop = true;
    music().Play();
    frames(1);
    EXPECT_LT(music().volume, 0.011f);
    frames(60);
    EXPECT_NEAR(music().volume, 0.3f, 0.011f);  // half the level after 1 s
    frames(70);
    EXPECT_FLOAT_EQ(music().volume, 0.6f);
}

TEST_F(AudioWorld, NewMusicDuringAFadeCancelsItAndPlaysAtTheNormalLevel) {
    settings().bgmVolume = 1;
    const engine::AudioClip first = steady("first", 0.25f, 2), second = steady("second", 0.125f, 2);
    manager->PlayBGM(&first);
    manager->StopBGM(2);
    frames(60);
    manager->PlayBGM(&second);
    EXPECT_FALSE(manager->isStoppingBGM);
    frames(1);
    EXPECT_FLOAT_EQ(music().volume, 0.6f);
    frames(120);  // well past where the old fade would have stopped it
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(music().clip, &second);
    EXPECT_NEAR(level(), 0.125f * 0.6f, 0.01);
}

TEST_F(AudioWorld, EffectsOverlapOnTheirChannelAndShotsNeverCutAnExplosion) {
    settings().seVolume = 0.5f;  // every effect source at 0.5
    frames(1);
    const engine::AudioClip boom = steady("boom", 0.2f, 1.5f), shot = steady("shot", 0.01f, 1.5f);
    manager->PlaySE(&boom, SEType::Explosion, 1);
    manager->PlaySE(&boom, SEType::Explosion, 0.5f);  // the channel is busy: it plays over
    EXPECT_NEAR(level(), (0.2f + 0.1f) * 0.5f, 0.01);
    // A storm of shots, more than the shot channel's voices: the oldest shots make way, the
    // explosions on their own channel sound on.
    for (int i = 0; i < 20; ++i) manager->PlaySE(&shot, SEType::Shot, 1);
    EXPECT_NEAR(level(), (0.3f + 8 * 0.01f) * 0.5f, 0.01);
    manager->PlaySE(nullptr, SEType::Coin, 1);          // no clip: nothing
    manager->PlaySE(&boom, static_cast<SEType>(7), 1);  // no such channel: nothing
    EXPECT_NEAR(level(), (0.3f + 8 * 0.01f) * 0.5f, 0.01);
}

// Hits and grazes come many times a second: one effect starts again only once its restart
// interval (unscaled) has passed, the default or its own, and other effects are not held up.
TEST_F(AudioWorld, AnEffectStartsAgainOnlyAfterItsRestartInterval) {
    settings().seVolume = 0.5f;
    frames(1);
    const engine::AudioClip hit = steady("hit", 0.2f, 1.5f), tick = steady("tick", 0.05f, 1.5f);
    manager->restartInterval = 0.1f;
    manager->restartIntervals = {{&tick, 0.5f}};
    for (int i = 0; i < 5; ++i) manager->PlaySE(&hit, SEType::Explosion, 1);  // one frame: one start
    manager->PlaySE(&tick, SEType::Explosion, 1);
    EXPECT_NEAR(level(), (0.2f + 0.05f) * 0.5f, 0.01);
    frames(3);  // 0.05 s: too soon for both
    manager->PlaySE(&hit, SEType::Explosion, 1);
    manager->PlaySE(&tick, SEType::Explosion, 1);
    EXPECT_NEAR(level(), (0.2f + 0.05f) * 0.5f, 0.01);
    frames(4);  // 0.12 s: the hit again, the tick (half a second) not yet
    manager->PlaySE(&hit, SEType::Explosion, 1);
    manager->PlaySE(&tick, SEType::Explosion, 1);
    EXPECT_NEAR(level(), (0.4f + 0.05f) * 0.5f, 0.01);
}

TEST_F(AudioWorld, StageMusicIsAskedForAheadAndTheRestIsLetGo) {
    engine::AudioLibrary library;
    std::vector<const engine::MusicTrack*> tracks;
    for (const char* id : {"one", "two", "three"})
        tracks.push_back(
            &library.add(engine::readMusicRecipe(id, {{"instruments", {{"i", {{"wave", "square"}}}}},
                                                      {"channels", {{{"name", "c"}, {"instrument", "i"}}}},
                                                      {"patterns", {{"A", {{"c", "A4 - - - C5 - - -"}}}}},
                                                      {"order", {"A"}}})));
    manager->bgms = tracks;
    session.stageIndex = 0;
    frames(1);  // started: this stage's music and the next are being made
    auto rendered = [&](size_t i) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!tracks[i]->clip() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return tracks[i]->clip() != nullptr;
    };
    EXPECT_TRUE(rendered(0));
    EXPECT_TRUE(rendered(1));
    EXPECT_EQ(tracks[2]->clip(), nullptr);

    manager->PlayBGM(1);
    frames(1);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(music().music, tracks[1]);
    EXPECT_TRUE(rendered(2));               // the next stage's, ahead of its start
    EXPECT_EQ(tracks[0]->clip(), nullptr);  // the last stage's is let go

    manager->PlayBGM(5);  // no such stage: silence, not a crash
    EXPECT_FALSE(music().isPlaying());
}

}  // namespace
