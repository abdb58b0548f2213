#pragma once
// The player's ship: the entity tagged "Player" on layer Player. It moves inside a rectangle
// under gamepad, keyboard or touch (a finger or the dragged left mouse button) control, fires
// while the shot input is held, uses its special weapon on the special input, keeps a lock-on
// target, shows its attached displays, takes power-ups and options, and is lost from one hit
// (unless a full shield takes it) and revived from the run's stock. Nothing of this happens
// while play stands still (a time stop or the pause).
//
// The ship is a kinematic body: each physics step computes a target and moves the body there.
// Its Aircraft ignores damage points (damageResistance 1) and only reports "OnDamaged" and
// "OnDied" here. Enemies aim at GetPosition(); the weapons read GetMoveVector and IsMouseUsed.
// Guns and the lock-on target are named by their entities (the Shooter's, the Aircraft's).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/player/ship_links.h"
#include "game/player/sp_weapon.h"

namespace engine {
class Body;
class Collider;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Barrier;
class GameManager;
class Option;
class PlayerStatusManager;
struct PowerUp;

class PlayerController : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerController";
    static void describe(engine::Fields<PlayerController>& f);
    static void checkContent(const PlayerController& ship);

    // The rectangle the ship's position stays in, world units.
    struct MovementRange {
        engine::Vec2 lowerLeftPosition;
        engine::Vec2 upperRightPosition;
        static void describe(engine::Fields<MovementRange>& f);
    };
    // How play slows when the ship is lost: `timeScale` for `seconds` of unscaled time.
    struct LossSlowDown {
        float timeScale = 1;
        float seconds = 0;
        static void describe(engine::Fields<LossSlowDown>& f);
    };
    struct MovementSpeed {
        float speed = 12;                   // world units per second
        float lowSpeedMultipliar = 0.333f;  // while slow movement is held
        static void describe(engine::Fields<MovementSpeed>& f);
    };

    // The ship's loss and return.
    struct Revival {
        float delay = 1.5f;            // scaled seconds from a lost ship to its return from the stock
        float gameOverDelay = 2;       // scaled seconds from the last ship lost to the game over
        float protection = 2;          // scaled seconds of protection after a return
        engine::Vec2 position{0, -7};  // world units, above the bottom of the view
        static void describe(engine::Fields<Revival>& f);
    };
    // How the ship answers its controls and keeps its lock-on target and options.
    struct Handling {
        float stickDeadZone = 0.1f;   // share of a full push below which the stick does nothing
        float touchFollowRate = 4;    // per second: how fast the ship makes up a finger's drag
        float optionsFollowRate = 8;  // per second: how fast the parallel options catch up
        float lockOnRadius = 1.5f;    // world units: the width of the lock-on's cast
        float lockOnDistance = 40;    // world units straight up the lock-on reaches
        float optionSpacing = 3.5f;   // world units of trail between options
        float powerUpVolume = 0.25f;  // of the power-up sound
        static void describe(engine::Fields<Handling>& f);
    };
    // What the special weapons do. Frames are frame updates, 60 a second.
    struct SpecialWeaponTuning {
        int32_t bombClearFrames = 5;       // frames that clear enemy bullets
        float bombDamage = 50;             // to every enemy of the stage
        float protection = 1.5f;           // scaled seconds, bomb and hyper
        float volume = 0.3f;               // of the special weapon's sound
        float homingSpreadPerShot = 2.5f;  // degrees of fan per homing laser
        int32_t bladeFrames = 45;
        int32_t bladeHitEvery = 15;  // frames between the blade's hits (1 or more)
        float bladeReach = 4.5f;     // world units around the ship
        float bladeDamage = 40;      // each hit
        int32_t hyperFrames = 240;   // one hyper mode (its gauge shows the rest)
        int32_t decoyFrames = 300;
        // Frames the coins fly to the ship, by weapon (a hyper mode pulls for its whole length).
        int32_t pullBomb = 5, pullHomingLaser = 30, pullBlade = 45, pullOverdrive = 70;
        static void describe(engine::Fields<SpecialWeaponTuning>& f);
    };

    // The special weapon's kind and its record (stock and gauge); see sp_weapon.h.
    using SPType = game::SPType;
    using SpecialWeapon = game::SpecialWeapon;

    MovementRange movementRange;
    MovementSpeed movementSpeed;
    SpecialWeapon sp;
    float itemCollectRange = 1.2f;  // world units
    Revival revival;
    Handling handling;
    SpecialWeaponTuning spTuning;
    engine::Ref<PlayerStatusManager> playerStatusManager;
    engine::EntityRef shooter_homingLaser, shooter_overdrive, shooter_decoy;
    engine::EntityRef parallelOptionsParent;  // follows the ship with a lag
    engine::EntityRef lockOnObject;           // marker shown on the lock-on target
    engine::EntityRef shieldObject, bladeObject, hyperGaugeObject, decoyObject;
    engine::EntityRef fieldObject_1, fieldObject_2;  // drawn at the field's reach
    engine::Ref<Barrier> barrier;
    ShipEffect bombEffect = ShipEffect::None, powerUpEffect = ShipEffect::None;
    const engine::AudioClip* bombSound = nullptr;
    const engine::AudioClip* powerUpSound = nullptr;
    const engine::AudioClip* reviveSound = nullptr;
    LossSlowDown lossSlowDown;
    std::vector<engine::Ref<Option>> options;  // in the order added
    engine::EntityRef lockOnTarget;            // an enemy with hit points

    bool IsMouseUsed = false;  // from the controlling finger's touch-down until its touch-up

    // Gamepad and keyboard: the last physics step's velocity (units per second); touch: its
    // drag offset (world units); (0, 0) right after a touch begins or ends.
    engine::Vec2 GetMoveVector() const { return beforeMoveVector; }
    bool EnabledDecoy() const { return decoyCounter > 0; }
    // The slow input is held in this frame (never under touch): the hit core shows.
    bool IsSlowMoving() const { return isSlowMoving; }
    // What enemies aim at: the decoy while one is out, else the ship.
    engine::Vec3 GetPosition() const;
    engine::Vec2 GetVelocity() const;
    engine::Entity* GetAircraft() { return &entity(); }
    engine::Collider* GetCollider() const { return _collider2D; }

    // Fires the ship's weapons and then its options once; they keep their own rates.
    void Shot();

    // ---- The special weapon (sp_weapons.cpp) ----
    // Spends stock on the special weapon (the special input; nothing without stock).
    void UseSP();
    // Clears the bullets aimed at the ship, hurts every enemy of the stage, protects the ship
    // for a while. Also what a full shield does when it takes a hit.
    void Bomb();
    // One volley of `value` homing lasers; `cancelBullets` also clears the bullets.
    void HomingLaser(int32_t value, bool cancelBullets);
    void Blade();
    void Hyper();
    void Decoy();
    void ResetAllSPCounters();

    // ---- What the ship takes in (player_intake.cpp) ----
    // A power-up taken: recorded in the run, applied to the guns, shown and heard.
    void PowerUp(const game::PowerUp& powerUp);
    // An option cloned from its template at the ship, handling.optionSpacing further back per
    // option held.
    Option* AddOption(const Option& optionTemplate);
    // Arrow keys and W, A, S, D, normalised, at the gamepad's speeds.
    void PlayerControllWithKeyboard();
    // Back into play at revival.position with its protection; the stage start and a lost ship's
    // revival.
    void Revive();
    // Hides the attached displays (the frame update shows those that apply again).
    void DisableObjects();
    void DisablePlayer();
    // Half opacity, no collider, no damage for `time` seconds of scaled time. Protections
    // overlap: the ship is vulnerable again when the last one running ends.
    void Stealth(float time);
    bool IsProtected() const { return stealthRemaining > 0; }

    void onCreated() override;
    void onStarted() override;
    void onDisabled() override;
    void onDestroyed() override;
    void onUpdate() override;
    void onPhysicsStep() override;
    void onMessage(std::string_view message) override;
    void hashState(engine::StateHash& hash) const override;

private:
    void SampleInput();
    void LockOn();
    void UpdateDisplays();
    void GamepadControl();
    void TouchControl();
    // Steps 4 to 7 of the gamepad's control for a direction of length 0 to 1.
    void MoveAtSpeed(engine::Vec2 direction);
    engine::Vec2 ClampToRange(engine::Vec2 p) const;
    void OnDamaged();
    void OnDied();
    engine::Sequence StealthSequence();
    // The five counters, once a frame update, in their order (sp_weapons.cpp).
    void ProcessSPCounters();
    // Play stands still: a time stop, or the pause (time scale 0).
    bool IsFrozen() const;

    engine::Vec2 beforeMousePos;
    engine::Vec2 beforeMoveVector;
    bool isTouchDown = false, isTouching = false, isTouchUp = false, isSlowMoving = false;
    int32_t bombCounter = 0, collectItemCounter = 0, bladeCounter = 0, hyperCounter = 0, decoyCounter = 0;
    engine::Vec2 touchPosition;
    bool movedThisStep = false;  // a stick or a finger moved the ship in this physics step
    float stealthRemaining = 0;  // scaled seconds of protection left; 0 unprotected
    engine::SpriteRenderer* hyperGaugeImage = nullptr;  // the fill inside hyperGaugeObject

    engine::Body* rb2d = nullptr;
    engine::Collider* _collider2D = nullptr;
    GameManager* gameManager = nullptr;
};

}  // namespace game
