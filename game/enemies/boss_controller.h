#pragma once
// A stage's boss, the last area of every stage. It enters from above while nothing can hurt
// it or its parts, waits a moment, then fights in numbered waves: each wave fires its own guns
// and the boss moves on to the next by one of three rules (its hit points fall below the
// wave's share, enough of its parts are gone, or a fixed clock). Guns that are always on fire
// beside them, and berserk guns once it is close to defeat; a wave may end with a bomb that
// turns every enemy bullet into a coin. It dies by damage or when its time limit runs out, and
// its death asks the run controller to clear the stage four seconds later. Its death is seen:
// the screen flashes, its explosion shakes the picture, and every enemy bullet becomes a spark
// and a coin.
//
// Its parts are ordinary enemies (NormalEnemy) listed in its Aircraft's childAircrafts; they
// die with it and credit nothing.
//
// The fight is one sequence that reads as it plays (Fight): each wave fires until its rule ends
// it, a pause, the next wave; every frame of it also fires the guns that always fire.
//
// Clocks: the wave clock `counter2` counts scaled frame time from the end of the entrance
// (reset at every wave change, except for PartDestruction and the TimeElapsed cycle); the
// movement clock `counter1` counts physics-step time.
#include <cstdint>
#include <vector>

#include "game/core/tips.h"
#include "game/enemies/enemy.h"
#include "game/projectiles/object_pool.h"

namespace engine {
class AudioClip;
}

namespace game {

class RotateManager;
class Shooter;

class BossController : public Enemy {
public:
    static constexpr const char* kTypeName = "BossController";
    static void describe(engine::Fields<BossController>& f);
    static void checkContent(const BossController& boss);

    enum class WaveType : int32_t { RemainingHP = 0, PartDestruction = 1, TimeElapsed = 2 };
    enum class MoveType : int32_t { Normal = 0, MoveFigure8 = 1, Static = 2 };

    struct Wave {
        std::vector<engine::Ref<Shooter>> shooters;       // Normal play
        std::vector<engine::Ref<Shooter>> shooters_hard;  // Hard play, Endless after its first loop
        float waveTime = 0;                               // seconds: the time limit of a RemainingHP wave
        bool useBombOnWaveEnded = false;
        static void describe(engine::Fields<Wave>& f);
    };

    Tips bossName;  // what the HUD calls it, in both languages (the name; info unused)
    WaveType waveType = WaveType::RemainingHP;
    std::vector<Wave> waves;  // wave k is waves[k - 1]
    std::vector<engine::Ref<Shooter>> shooters_always;
    std::vector<engine::Ref<Shooter>> shooters_berserk;
    std::vector<engine::Ref<Shooter>> shooters_always_hard;
    std::vector<engine::Ref<Shooter>> shooters_berserk_hard;
    MoveType moveType = MoveType::Normal;
    bool dontWait = false;
    float speed = 0;   // world units per second while it enters
    float time = 100;  // seconds: the time limit (see the clocks above)
    bool invisibleWhileChildrenLive = false;
    ObjectPool::EffectType bombEffect = ObjectPool::EffectType::None;
    engine::Ref<RotateManager> rotateManager;
    const engine::AudioClip* bombSound = nullptr;
    const engine::AudioClip* explosionSound = nullptr;  // authored; nothing reads it
    int32_t state = 1;                                  // the wave running; 0 between waves
    float counter1 = 0;                                 // movement clock
    float counter2 = 0;                                 // wave clock
    float defRotationCycle = 0;
    float defChildCount = 0;   // parts at start
    engine::Vec2 defPosition;  // where the entrance ended
    engine::Vec3 defScale;     // nothing reads it
    // The fight's timing, scaled seconds: the descent and the pause after it unless dontWait,
    // the pause after a RemainingHP wave, the TimeElapsed clock's wave (half of it the pause
    // between), and from the boss's death to the stage clear.
    float entranceSeconds = 1.5f;
    float entrancePause = 1.3f;
    float hpWavePause = 1.5f;
    float timeElapsedCycle = 5;
    float clearDelay = 4;
    float berserkShare = 0.5f;  // of its hit points, below which a RemainingHP boss goes berserk
    float swaySpeed = 0.4f;     // world units per second at the top of the Normal sway

    void Move(engine::Vec2 moveVector);
    static void ShotShooters(const std::vector<engine::Ref<Shooter>>& shooters);
    static void StopShooters(const std::vector<engine::Ref<Shooter>>& shooters);
    // Parts still alive.
    int32_t PartsLeft() const;
    // The hard sets fire in Hard play and in Endless after its first loop.
    bool UsesHardSets() const;

    void onStarted() override;
    void onPhysicsStep() override;
    void onBecameVisible() override;
    void onBecameInvisible() override;
    void onContactBegin(const engine::Contact& contact) override;
    void OnDamaged() override;
    void OnDied() override;
    void hashState(engine::StateHash& hash) const override;

private:
    engine::Sequence Appear();
    // The fight from the end of the entrance to the boss's death, wave after wave.
    engine::Sequence Fight();
    // One frame of the fight: the running wave's guns (its rule checked first), those that
    // always fire, the berserk ones near defeat, the time limit and the wave clock; nothing
    // while the game is frozen, the boss is dead or hidden behind its parts. True when the
    // running wave ended in it.
    bool FightFrame();
    // Whether the running wave's share of hit points or parts is gone (a RemainingHP wave whose
    // waveTime has run out is pushed just under its share first).
    bool WaveRuleEnds(const Wave& wave, int32_t parts);
    // A wave's end: its bomb, its guns stopped, the parts silenced for `delay`, then the next.
    engine::Sequence ChangeState(int32_t newState, float delay);
    // The TimeElapsed clock: waves 1, 2, ..., L, 1, ... each `cycle` long with pauses between.
    engine::Sequence ChangeState(float cycle);
    void SetPartsActive(bool fighting);
    // The fight is over (a death, or leaving the view alive): every enemy bullet becomes a
    // coin for the ship, and the run controller clears the stage clearDelay later.
    void EndFight();
    const std::vector<engine::Ref<Shooter>>& WaveShooters(const Wave& wave) const;
};

}  // namespace game

template <>
struct engine::EnumNames<game::BossController::WaveType> {
    static constexpr std::string_view names[] = {"RemainingHP", "PartDestruction", "TimeElapsed"};
};
template <>
struct engine::EnumNames<game::BossController::MoveType> {
    static constexpr std::string_view names[] = {"Normal", "MoveFigure8", "Static"};
};
