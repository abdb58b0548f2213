/*
 * Plays boss fights frame by frame: the entrance, the three ways waves change, the time limit,
 * leaving the view, hard mode, wave-end bombs and the effects of a death. The boss helper builds a
 * complete boss whose guns and parts the fixture remembers, and the tests then deal damage, kill
 * parts or let time pass. In the checks, state is the number of the current wave counted from 1,
 * and 0 during the pause between waves. Most tests first wait kEntrance, since damage and wave
 * logic take effect only after the entrance.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/coin.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/camera_effect_manager.h"
#include "game/projectiles/effect.h"
#include "tests/game/enemies/enemy_world.h"

namespace {

using game::BossController;
using WaveType = game::BossController::WaveType;
using AI = game::NormalEnemy::AI;

// The entrance: 1.5 s of descent and 1.3 s of pause, with a frame to spare.
constexpr float kEntrance = 2.85f;

// Adds a boss builder to EnemyWorld and keeps pointers to what it built, so tests can ask which
// gun set is firing and destroy parts in order.
class BossTest : public EnemyWorld {
protected:
    // Each wave has one normal and one hard gun at the same index. The pointers are plain, so they
    // may be read only while their boss exists.
    struct Guns {
        std::vector<game::Shooter*> wave, waveHard;
        game::Shooter *always = nullptr, *alwaysHard = nullptr, *berserk = nullptr;
    };
    Guns guns;
    // Held as Ref because a dead part is destroyed at the end of the frame; a Ref then tests
    // false, where a plain pointer would dangle.
    std::vector<engine::Ref<game::Aircraft>> parts;  // parts that die are destroyed

    // A boss at (0, 6) in view, `waves` waves each with its own gun, `partCount` parts.
    BossController& boss(WaveType type, int waves, float hp, int partCount = 0,
                         const std::function<void(BossController&)>& configure = {}) {
        engine::Entity& e = world.createEntity("boss");
        // Kept inactive until everything is attached, so the boss does not begin its entrance with
        // half its waves, guns or parts.
        e.setActive(false);
        e.setLayer(game::Layers::Enemy);
        e.transform().setPosition(engine::Vec3(0, 6, 0));
        e.addComponent<engine::SpriteRenderer>();
        e.addComponent<engine::Body>();
        e.addComponent<engine::BoxCollider>().setSize({3, 1});
        auto& a = e.addComponent<game::Aircraft>();
        a.maxHP = hp;
        a.score = 5000;
        auto& b = e.addComponent<BossController>();
        b.waveType = type;
        for (int k = 0; k < waves; ++k) {
            BossController::Wave w;
            guns.wave.push_back(&gun(e, "Wave"));
            guns.waveHard.push_back(&gun(e, "Wave Hard"));
            w.shooters = {guns.wave.back()};
            w.shooters_hard = {guns.waveHard.back()};
            // Long enough that a wave does not run out of time by itself; tests of the wave clock
            // set a shorter one.
            w.waveTime = 100;
            b.waves.push_back(w);
        }
        guns.always = &gun(e, "Always");
        guns.alwaysHard = &gun(e, "Always Hard");
        guns.berserk = &gun(e, "Berserk");
        b.shooters_always = {guns.always};
        b.shooters_always_hard = {guns.alwaysHard};
        b.shooters_berserk = {guns.berserk};
        for (int i = 0; i < partCount; ++i) {
            engine::Entity& p = world.createEntity("part", &e.transform());
            // Parts stand 0.6 apart from x = -1.5, so six of them span -1.5 to 1.5, the width of
            // the boss's own collider.
            p.transform().setLocalPosition(engine::Vec3(-1.5f + static_cast<float>(i) * 0.6f, 0, 0));
            p.addComponent<engine::SpriteRenderer>();
            p.addComponent<engine::Body>();
            auto& hull = p.addComponent<game::Aircraft>();
            hull.maxHP = 5;
            auto& n = p.addComponent<game::NormalEnemy>();
            n.ai = AI::Static;
            // The parts must stay children of the boss and survive being out of view, so that they
            // vanish only when a test kills them or the boss dies.
            n.dontResetParent = n.dontDestroyOnInvisible = true;
            parts.emplace_back(&hull);
            a.childAircrafts.emplace_back(&hull);
        }
        // Runs after the defaults and before activation, so a test can override them before the
        // entrance starts.
        if (configure) configure(b);
        e.setActive(true);
        return b;
    }
    static bool firing(const game::Shooter* gun) { return gun->IsShooting; }
    // Kills up to n living parts in the order they were made, skipping those dead or already
    // destroyed. 100 damage far exceeds their 5 HP, but parts still invisible during the entrance
    // survive it.
    void killParts(int n) {
        for (const auto& p : parts)
            if (n > 0 && p && p->Alive) {
                p->Damage(100, false);
                --n;
            }
    }
};

TEST_F(BossTest, EntersUntouchableAndFightsOnceTheEntranceIsOver) {
    BossController& b = boss(WaveType::RemainingHP, 3, 300, 2, [](BossController& c) { c.speed = 2; });
    frame();
    // While it comes in, the boss's component and its parts' enemy components are disabled, the
    // tag is not yet "Enemy" and hits take no HP.
    EXPECT_FALSE(b.enabled());
    EXPECT_EQ(b.entity().tag(), "Untagged");
    EXPECT_TRUE(parts[0]->isInvisible);
    EXPECT_FALSE(parts[0]->entity().getComponent<game::NormalEnemy>()->enabled());
    b.aircraft->Damage(50, false);
    EXPECT_FLOAT_EQ(b.aircraft->HP, 300);
    EXPECT_EQ(gm->target.get(), b.aircraft) << "hit or not, it is the HUD's target";
    parts[0]->Damage(50, false);
    EXPECT_TRUE(parts[0]->Alive);
    wait(1.5f);
    EXPECT_NEAR(b.transform().position().y, 3, 0.1f) << "1.5 s down at 2 units/s";
    EXPECT_FALSE(firing(guns.wave[0]));
    // The rest of the entrance is the pause; afterwards the first wave and the permanent guns
    // start together, and the same hit of 50 now counts.
    wait(kEntrance - 1.5f);
    EXPECT_TRUE(b.enabled());
    EXPECT_EQ(b.state, 1);
    EXPECT_EQ(b.entity().tag(), "Enemy");
    EXPECT_EQ(parts[1]->entity().tag(), "Enemy");
    EXPECT_TRUE(firing(guns.wave[0]));
    EXPECT_TRUE(firing(guns.always));
    EXPECT_FALSE(firing(guns.waveHard[0]));
    b.aircraft->Damage(50, false);
    EXPECT_FLOAT_EQ(b.aircraft->HP, 250);
}

TEST_F(BossTest, HitPointWavesChangeOneAndAHalfSecondsAfterEachShareIsShotAway) {
    // Three waves over 300 HP change at 200 and 100 HP; the berserk guns join below half, 150 HP.
    BossController& b = boss(WaveType::RemainingHP, 3, 300);
    wait(kEntrance);
    b.aircraft->Damage(99, false);
    frame();
    EXPECT_EQ(b.state, 1) << "201 is still above two thirds";
    EXPECT_FALSE(firing(guns.berserk));
    // 199 is under two thirds, so wave 1 ends and state drops to 0 for the pause.
    b.aircraft->Damage(2, false);
    frame();
    EXPECT_EQ(b.state, 0);
    wait(0.3f);
    EXPECT_FALSE(firing(guns.wave[0]));
    EXPECT_FALSE(firing(guns.wave[1])) << "no wave fires during the pause";
    EXPECT_TRUE(firing(guns.always));
    // With the 0.3 s already waited this makes 1.55 s, just past the pause of 1.5 s.
    wait(1.25f);
    EXPECT_EQ(b.state, 2);
    EXPECT_TRUE(firing(guns.wave[1]));
    b.aircraft->Damage(60, false);  // 139: below half
    frame();
    EXPECT_TRUE(firing(guns.berserk));
    // 99 is under the last third, so wave 2 ends and the third follows after the same pause.
    b.aircraft->Damage(40, false);  // 99
    wait(1.55f);
    EXPECT_EQ(b.state, 3);
    EXPECT_TRUE(firing(guns.wave[2]));
}

TEST_F(BossTest, AWaveWhoseTimeRunsOutIsPushedJustUnderItsShare) {
    BossController& b = boss(WaveType::RemainingHP, 3, 300);
    // Without a hit the wave ends after 2 s: HP is set to 199, one below the 200 at which this
    // wave would have ended by damage, so the next wave starts from the same place either way.
    b.waves[0].waveTime = 2;
    wait(kEntrance + 2.1f);
    EXPECT_FLOAT_EQ(b.aircraft->HP, 199);
    EXPECT_EQ(b.state, 0);
    wait(1.55f);
    EXPECT_EQ(b.state, 2);
    // About 1.65 s have passed since the wave ended; a clock that had not been restarted would
    // read over 3.6.
    EXPECT_LT(b.counter2, 1.8f) << "the wave clock started again at the wave's end";
}

TEST_F(BossTest, PartWavesFollowThePartsLeftAndAHiddenBossWaitsForAllOfThem) {
    // Six parts over three waves give two parts to a wave: wave 1 ends at four left and wave 2 at
    // two left. Losing one part changes nothing.
    BossController& b = boss(WaveType::PartDestruction, 3, 300, 6);
    wait(kEntrance);
    EXPECT_EQ(b.defChildCount, 6);
    killParts(1);
    frames(2);
    EXPECT_EQ(b.state, 1) << "five parts left";
    killParts(1);
    frame();
    EXPECT_EQ(b.state, 0);
    frames(2);
    EXPECT_EQ(b.state, 2) << "a pause of one frame";
    killParts(2);
    frames(3);
    EXPECT_EQ(b.state, 3);
    EXPECT_FALSE(firing(guns.berserk));
    // Here the berserk guns wait for the last part, while in hit point waves they start at half
    // HP.
    killParts(2);
    frames(2);
    EXPECT_TRUE(firing(guns.berserk)) << "no part left";

    // The second boss appends to the same lists, so they are emptied first; otherwise index 0 and
    // killParts would still mean the first boss.
    parts.clear();
    guns = {};
    BossController& hidden = boss(WaveType::PartDestruction, 3, 300, 2,
                                  [](BossController& c) { c.invisibleWhileChildrenLive = true; });
    wait(kEntrance);
    // With the entrance over, the hit still does nothing, because the boss stays invisible as long
    // as its parts live.
    hidden.aircraft->Damage(50, false);
    EXPECT_FLOAT_EQ(hidden.aircraft->HP, 300);
    EXPECT_FALSE(firing(guns.wave[0]));
    EXPECT_EQ(hidden.counter2, 0) << "its clock stands still";
    killParts(2);
    // With no parts left each wave's share is already used up, so it passes 1, 0, 2, 0, 3, and
    // eight frames leave room for the pauses. Only now does a hit take HP.
    frames(8);
    EXPECT_EQ(hidden.state, 3) << "then it passes its waves one after another";
    hidden.aircraft->Damage(50, false);
    EXPECT_FLOAT_EQ(hidden.aircraft->HP, 250);
}

TEST_F(BossTest, TimeWavesCycleOnAFiveSecondClockWithPausesBetween) {
    BossController& b = boss(WaveType::TimeElapsed, 2, 300);
    // The waves' own waveTime of 100 plays no part in this mode.
    wait(kEntrance);
    // Wave 1 for 5 s, a pause of 2.5 s, wave 2 for 5 s, a pause, wave 1 again.
    const std::pair<float, int> timeline[] = {{2.5f, 1}, {6.25f, 0}, {10, 2}, {13.75f, 0}, {17.5f, 1}};
    float at = 0;
    // The times count from the end of the entrance and lie in the middle of each phase, so a frame
    // more or less does not matter: wave 2 runs from 7.5 to 12.5 and is looked at near 10.
    for (auto [t, state] : timeline) {
        wait(t - at);
        at = t;
        EXPECT_EQ(b.state, state) << t;
    }
}

TEST_F(BossTest, TheTimeLimitKillsItWithItsScoreAndItsDeathClearsTheStageFourSecondsLater) {
    // A Ref, because the limit destroys the boss while the test still looks at it.
    engine::Ref<BossController> b(
        &boss(WaveType::RemainingHP, 1, 300, 2, [](BossController& c) { c.time = 3; }));
    // Stops just short of the 3 s limit, so the fight must still be on; the loop below then covers
    // the last moments a frame at a time.
    wait(kEntrance + 2.9f);
    ASSERT_TRUE(b);
    float clock = 0;  // the wave clock as last seen alive
    for (int i = 0; i < 12 && b; ++i) {
        clock = b->counter2;
        frame();  // a death destroys the boss at the end of its frame
    }
    EXPECT_FALSE(b);
    EXPECT_GT(clock, 2.9f);
    EXPECT_EQ(points(), 5000);
    // The part may already be destroyed or only dead; both count.
    EXPECT_FALSE(parts[0] && parts[0]->Alive) << "its parts die with it";
    EXPECT_EQ(session.activeData.playData.bossesDefeated, 1);
    EXPECT_TRUE(gm->isInvoking("ClearStage"));
    // The loop ended with the frame of the death, so 3.9 s is still before the clear and 0.15 s
    // more carries past 4 s.
    wait(3.9f);
    EXPECT_EQ(session.activeRunData->stagesCleared, 0);
    wait(0.15f);
    EXPECT_EQ(session.activeRunData->stagesCleared, 1);
}

// A boss moved out of the view used to be destroyed there with no clear, so the run could
// only end in a game over. Leaving ends its fight as a death does, without the score.
TEST_F(BossTest, ABossThatLeavesTheViewAliveClearsTheStageWithoutItsScore) {
    engine::Ref<BossController> b(&boss(WaveType::RemainingHP, 1, 300, 2));
    wait(kEntrance + 0.5f);
    ASSERT_TRUE(b);
    // Far above the view, which the boss should notice within a few frames; the clear is then
    // scheduled as after a death, but no score and no defeated boss are recorded.
    b->transform().setPosition(engine::Vec3(0, 30, 0));
    for (int i = 0; i < 5 && b; ++i) frame();
    EXPECT_FALSE(b) << "gone from the scene";
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(session.activeData.playData.bossesDefeated, 0);
    ASSERT_TRUE(gm->isInvoking("ClearStage"));
    wait(4.1f);
    EXPECT_EQ(session.activeRunData->stagesCleared, 1);
}

// Heard through the mixer of SDL's disk driver: the alarm as the boss comes in, and the
// cancel sound when its wave-end bomb turns the bullets into coins.
TEST_F(BossTest, TheAlarmSoundsAsTheBossComesInAndCancelledBulletsAreHeard) {
    // Both variables must be set before the device is opened, because SDL reads them when it picks
    // its driver. The mixed sound goes to /dev/null, so the test needs no sound card.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    constexpr int kBuffer = 512;
    engine::AudioDevice device(engine::AudioDeviceDef{.bufferFrames = kBuffer});
    ASSERT_TRUE(device.audible());
    world.setService(&device);
    // The mixer's level once it has mixed two buffers after now.
    auto level = [&] {
        // The mixer runs on its own in real time, so waiting for two more buffers makes sure the
        // level includes what was just started. The deadline keeps a stalled mixer from hanging
        // the test.
        const std::uint64_t from = device.outputLevel().framesMixed;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (device.outputLevel().framesMixed < from + 2 * kBuffer && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return device.outputLevel().rms;
    };
    auto steady = [](const char* id, float value) {
        // A constant sample value has the same level at whatever moment it is measured; 0.6 s
        // outlasts the wait for two buffers.
        return engine::AudioClip::fromMono(id, std::vector<float>(std::size_t(0.6f * engine::kSampleRate), value));
    };
    const engine::AudioClip alarm = steady("alarm", 0.2f), cancel = steady("cancel", 0.3f);
    engine::Entity& audio = world.createEntity("Audio");
    auto& manager = audio.addComponent<game::AudioManager>();
    manager.audioSource_SE_Explosion = &world.createEntity("Explosion", &audio.transform()).addComponent<engine::AudioSource>();
    manager.bossAlarmSound = &alarm;
    manager.bossAlarmVolume = 1;
    manager.cancelSound = &cancel;
    manager.cancelVolume = 1;
    gm->audioManager = engine::Ref<game::AudioManager>(&manager);
    frame();
    // The level before the boss exists, to show that what follows comes from the alarm.
    EXPECT_LT(level(), 0.01f);

    BossController& b = boss(WaveType::RemainingHP, 2, 300);
    b.waves[0].useBombOnWaveEnded = true;
    frame();
    const float alarmLevel = level();
    EXPECT_GT(alarmLevel, 0.05f) << "the alarm as it comes in";
    wait(kEntrance);  // in a few milliseconds: the alarm may sound on
    game::Bullet* bullet = pool->InstantiateBullet(game::ObjectPool::BulletType::Type2);
    // The target tag makes it an enemy bullet, the kind the bomb cancels.
    bullet->TargetTag = "Player";
    b.aircraft->Damage(160, false);  // wave 1 ends with its bomb
    frame();
    // The clips are 0.2 and 0.3 strong, so the cancel sound alone would give 1.5 times the alarm's
    // level; the check holds whether or not the alarm has ended.
    EXPECT_GT(level(), alarmLevel * 1.4f) << "the cancel sound over it";

    // The fixture's world outlives the device and the clips, which are locals here. Ending the
    // frame carries out the destruction while they still exist.
    world.destroy(audio);
    world.endFrame();
}

TEST_F(BossTest, HardPlayFiresOnlyTheHardSets) {
    // The mode is set before the boss is made, since it decides which of the two gun sets fires.
    setMode(game::GameMode::Hard);
    boss(WaveType::RemainingHP, 2, 300);
    wait(kEntrance + 0.1f);
    EXPECT_TRUE(firing(guns.waveHard[0]));
    EXPECT_TRUE(firing(guns.alwaysHard));
    EXPECT_FALSE(firing(guns.wave[0]));
    EXPECT_FALSE(firing(guns.always));
    EXPECT_EQ(guns.waveHard[0]->targetTag, "Player");
}

TEST_F(BossTest, AWaveEndBombTurnsEveryEnemyBulletIntoACoinForTheShip) {
    BossController& b = boss(WaveType::RemainingHP, 2, 300);
    b.waves[0].useBombOnWaveEnded = true;
    // Emptied after boss() returns but before a frame has run, so no gun has fired yet.
    b.waves[0].shooters.clear();  // only the bullets placed here are on screen
    b.shooters_always.clear();
    b.shooters_berserk.clear();
    wait(kEntrance);
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        game::Bullet* bullet = pool->InstantiateBullet(game::ObjectPool::BulletType::Type2);
        bullet->TargetTag = "Player";
        bullet->transform().setPosition(engine::Vec3(x, 0, 0));
    }
    // Two waves change at 150 HP, so 300 - 160 = 140 ends wave 1 and sets off its bomb.
    b.aircraft->Damage(160, false);
    frame();
    EXPECT_EQ(bulletsOut(), 0u);
    ASSERT_EQ(coinsOut(), 3u);
    // A coin made from a bullet is marked collected from the start, so it goes to the ship without
    // having to be touched.
    for (const auto& c : pool->activeCoinList) EXPECT_TRUE(static_cast<game::Coin*>(c.get())->collected);
}

// Its death is seen: the screen flashes at once, every enemy bullet becomes a spark and a coin
// that flies to the ship, and the stage's tally has its clear.
TEST_F(BossTest, ItsDeathFlashesAndLeavesASparkAndACoinForEveryEnemyBullet) {
    engine::Entity& spark = world.createPrototype("spark");
    // Gives the pool a prototype for the spark, so that cancelled bullets leave effects that can
    // be counted.
    pool->Row(game::ObjectPool::EffectType::Type5).prototype = &spark.addComponent<game::Effect>();
    auto& camera = world.createEntity("Camera Effects").addComponent<game::CameraEffectManager>();
    camera.flashEffect = &world.createEntity("Flash", &camera.transform()).addComponent<engine::ScreenFade>();
    gm->cameraEffectManager = &camera;
    // Opens the stage's tally, whose cleared mark is checked after the death.
    score->BeginStage();
    BossController& b = boss(WaveType::RemainingHP, 1, 300);
    b.waves[0].shooters.clear();
    b.shooters_always.clear();
    b.shooters_berserk.clear();
    wait(kEntrance);
    for (float x : {-2.0f, 0.0f, 2.0f, 4.0f}) {
        game::Bullet* bullet = pool->InstantiateBullet(game::ObjectPool::BulletType::Type2);
        bullet->TargetTag = "Player";
        bullet->transform().setPosition(engine::Vec3(x, 0, 0));
    }
    b.aircraft->Damage(1000, false);
    // Read before a frame is stepped: the flash and the clear mark are set within the Damage call
    // itself, and a single frame later the cover is already fading.
    EXPECT_EQ(camera.flashEffect->cover, 1);
    EXPECT_TRUE(score->tally.cleared);
    frame();
    EXPECT_EQ(bulletsOut(), 0u);
    ASSERT_EQ(coinsOut(), 4u);
    for (const auto& c : pool->activeCoinList) EXPECT_TRUE(static_cast<game::Coin*>(c.get())->collected);
    int sparks = 0;
    for (const engine::Entity* e : world.roots())
        if (const auto* effect = e->getComponent<game::Effect>(); effect && e->activeSelf())
            sparks += effect->effectType == game::ObjectPool::EffectType::Type5;
    EXPECT_EQ(sparks, 4);
    EXPECT_LT(camera.flashEffect->cover, 1) << "a short flash";
}

}  // namespace
