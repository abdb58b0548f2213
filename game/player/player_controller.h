#pragma once
// The player's ship: the entity tagged "Player" on layer Player. It moves inside a rectangle
// under gamepad, keyboard or touch (a finger or the dragged left mouse button) control, fires
// while the shot input is held, keeps a lock-on target, shows its attached displays, and is
// lost from one hit and revived from the run's stock.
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

namespace engine {
class Body;
class Collider;
}  // namespace engine

namespace game {

class GameManager;
class PlayerStatusManager;

class PlayerController : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerController";
    static void describe(engine::Fields<PlayerController>& f);

    // The rectangle the ship's position stays in, world units.
    struct MovementRange {
        engine::Vec2 lowerLeftPosition;
        engine::Vec2 upperRightPosition;
        static void describe(engine::Fields<MovementRange>& f);
    };
    struct MovementSpeed {
        float speed = 12;                   // world units per second
        float lowSpeedMultipliar = 0.333f;  // while slow movement is held
        static void describe(engine::Fields<MovementSpeed>& f);
    };

    enum class SPType : int32_t {
        Bomb = 0,
        HomingLaser = 1,
        Shield = 2,
        Blade = 3,
        Overdrive = 4,
        Hyper = 5,
        Decoy = 6
    };
    // The special weapon's kind and stock; the chosen ship's record replaces it at scene start.
    struct SpecialWeapon {
        SPType type = SPType::Bomb;
        int32_t maxStock = 0;
        float gaugeCapacity = 15;
        float itemRecovaryRate = 1;
        int32_t stock = 0;
        float gauge = 0;
        // Full stock; the gauge keeps its value.
        void Init() { stock = maxStock; }
        // Charge toward the next stock: a full gauge becomes one (the excess is lost); while
        // the stock is full the gauge stays empty.
        void RecoveryGauge(float value) {
            gauge = stock < maxStock ? std::clamp(gauge + value, 0.0f, gaugeCapacity) : 0.0f;
            if (gauge >= gaugeCapacity && stock < maxStock) {
                stock += 1;
                gauge = 0;
            }
        }
        static void describe(engine::Fields<SpecialWeapon>& f);
    };

    MovementRange movementRange;
    MovementSpeed movementSpeed;
    SpecialWeapon sp;
    float itemCollectRange = 1.2f;  // world units
    engine::Ref<PlayerStatusManager> playerStatusManager;
    engine::EntityRef shooter_homingLaser, shooter_overdrive, shooter_decoy;
    engine::EntityRef parallelOptionsParent;  // follows the ship with a lag
    engine::EntityRef lockOnObject;           // marker shown on the lock-on target
    engine::EntityRef shieldObject, bladeObject, hyperGaugeObject, decoyObject;
    engine::EntityRef fieldObject_1, fieldObject_2;
    ShipEffect bombEffect = ShipEffect::None, powerUpEffect = ShipEffect::None;
    const engine::AudioClip* bombSound = nullptr;
    const engine::AudioClip* powerUpSound = nullptr;
    const engine::AudioClip* reviveSound = nullptr;
    engine::EntityRef lockOnTarget;  // an enemy with hit points

    bool IsMouseUsed = false;  // from the controlling finger's touch-down until its touch-up

    // Gamepad and keyboard: the last physics step's velocity (units per second); touch: its
    // drag offset (world units); (0, 0) right after a touch begins or ends.
    engine::Vec2 GetMoveVector() const { return beforeMoveVector; }
    bool EnabledDecoy() const { return decoyCounter > 0; }
    // What enemies aim at: the decoy while one is out, else the ship.
    engine::Vec3 GetPosition() const;
    engine::Vec2 GetVelocity() const;
    engine::Entity* GetAircraft() { return &entity(); }
    engine::Collider* GetCollider() const { return _collider2D; }

    // Fires the ship's weapons once; they keep their own rates.
    void Shot();
    // Arrow keys and W, A, S, D, normalised, at the gamepad's speeds.
    void PlayerControllWithKeyboard();
    // Back into play at (0, -7) with 2 s of protection; the stage start and a lost ship's revival.
    void Revive();
    // Hides the attached displays (the frame update shows those that apply again).
    void DisableObjects();
    void DisablePlayer();
    // Half opacity, no collider, no damage for `time` seconds of scaled time. Sequences do not
    // stack: the first to end makes the ship vulnerable again.
    void Stealth(float time);

    void onCreated() override;
    void onStarted() override;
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
    engine::Sequence StealthSequence(float time);

    engine::Vec2 beforeMousePos;
    engine::Vec2 beforeMoveVector;
    bool isTouchDown = false, isTouching = false, isTouchUp = false, isSlowMoving = false;
    int32_t bombCounter = 0, collectItemCounter = 0, bladeCounter = 0, hyperCounter = 0, decoyCounter = 0;
    engine::Vec2 touchPosition;
    bool movedThisStep = false;  // a stick or a finger moved the ship in this physics step

    engine::Body* rb2d = nullptr;
    engine::Collider* _collider2D = nullptr;
    GameManager* gameManager = nullptr;
};

}  // namespace game
