#pragma once
// The ordinary enemy: it moves by one of eight fixed patterns, each split by two authored
// durations into a move phase, a wait phase and an after phase; turns toward its course or the
// player; fires its pattern guns by pattern and phase (only inside the firing window of the
// screen, unless told otherwise), fires its on-visible guns each time it comes into view and
// its shoot-back guns when it dies; hurts the ship on contact; and removes itself when it
// leaves the screen after its first half second.
//
// Phases, with c the phase clock (seconds of unfrozen scaled time since start), m moveTime and
// w waitTime: move c < m, wait m <= c < m + w, after c >= m + w.
//   ai           move phase          wait phase          after phase
//   Homing       facing              stop                facing         (never fires)
//   MoveDown     down, fire          stop, fire          down, fire
//   ReturnUp     down                slow down, fire     up
//   ReturnDown   down                slow down, fire     down
//   ReturnRight  down                stop, fire          right
//   ReturnLeft   down                stop, fire          left
//   Static       nothing             fire                nothing
//   Straight     facing, fire        slow facing, fire   facing, fire
#include <cstdint>
#include <vector>

#include "engine/render/camera.h"
#include "game/enemies/enemy.h"

namespace game {

class RotateManager;
class Shooter;

class NormalEnemy : public Enemy {
public:
    static constexpr const char* kTypeName = "NormalEnemy";
    static void describe(engine::Fields<NormalEnemy>& f);

    enum class AI : int32_t {
        Homing = 0,
        MoveDown = 1,
        ReturnUp = 2,
        ReturnDown = 3,
        ReturnRight = 4,
        ReturnLeft = 5,
        Static = 6,
        Straight = 7
    };

    // One mode's guns (Shooters on the enemy's children).
    struct Shooters {
        std::vector<engine::Ref<Shooter>> shooters;            // fired by the pattern
        std::vector<engine::Ref<Shooter>> shooters_onVisible;  // each time it comes into view
        std::vector<engine::Ref<Shooter>> shooters_shootBack;  // when it dies
        // Aims every gun of the three lists at the ship.
        void SetTargetTag();
        static void describe(engine::Fields<Shooters>& f);
    };

    AI ai = AI::Homing;
    float rotationSpeed = 10;                  // degrees per frame at time scale 1
    float speed = 0;                           // world units per second, move and after phases
    float speed_waiting = 0;                   // world units per second, wait phase of the drifting patterns
    float moveTime = 0;                        // seconds
    float waitTime = 0;                        // seconds
    Shooters shooters;                         // Normal play
    Shooters shooters_hard;                    // Hard play and Endless after its first loop
    engine::Ref<RotateManager> rotateManager;  // runs by itself; a boss owning this part switches it
    bool lookMoveDir = false;
    bool lookPlayer = false;
    bool dontTouch = false;
    bool dontShotBackNearPlayer = false;
    bool dontShotOnInvisible = true;
    bool dontDestroyOnInvisible = false;
    bool dontResetParent = false;
    bool isBoss = false;  // authored; nothing reads it
    bool useBombOnDied = false;
    float leaveGuard = 0.5f;  // seconds of play before leaving the screen removes the enemy
    // World units: with dontShotBackNearPlayer, no shoot-back when it dies less than this far
    // above the ship.
    float shootBackClearance = 5;
    engine::Vec2 moveDir;  // a Homing enemy's course, taken toward the ship at start
    // The firing window in viewport units: x in [-0.07, 1.0), y in [-0.05, 1.0).
    engine::Rect rect{-0.07f, -0.05f, 1.07f, 1.05f};
    Shooters* shooters_current = nullptr;  // the set for the mode, chosen at start
    float count = 0;                       // phase clock, seconds of unfrozen scaled time since start
    float counter2 = 0;                    // the same clock, guarding the removal on leaving the screen

    void Move(engine::Vec2 moveVector);
    void Wait(engine::Vec2 moveVector);
    // Fires the pattern guns, if the enemy is inside the firing window (or told to fire anyway).
    void Shot();
    // Turns toward `dir` by at most `speed` degrees, times the time scale.
    void LookAt(engine::Vec2 dir, float speed);
    // The set for the current mode, aimed at the ship.
    void SetShooterCurrent();
    Shooters* GetShooters() const { return shooters_current; }
    engine::Body* GetRigidbody() const { return rb2d; }
    void SetUp() {}

    void onStarted() override;
    void onUpdate() override;
    void onBecameVisible() override;
    void onBecameInvisible() override;
    void onContactBegin(const engine::Contact& contact) override;
    void OnDied() override;
    void hashState(engine::StateHash& hash) const override;

private:
    enum class Phase { Move, Wait, After };
    Phase CurrentPhase() const;
    void Pattern(Phase phase);
    static void FireAll(const std::vector<engine::Ref<Shooter>>& guns);
};

}  // namespace game

template <>
struct engine::EnumNames<game::NormalEnemy::AI> {
    static constexpr std::string_view names[] = {"Homing",      "MoveDown",   "ReturnUp", "ReturnDown",
                                                 "ReturnRight", "ReturnLeft", "Static",   "Straight"};
};
