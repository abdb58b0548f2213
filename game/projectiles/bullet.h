#pragma once
// A projectile: the ship's shots, enemy bullets, homing lasers and bullets that burst into
// further bullets. A Shooter takes it from the pool, places and configures it and starts its
// lifetime; it then flies, steers, hits what carries its TargetTag and returns itself.
//
// Normal bullets fly along their up axis at Speed (world units/s), optionally spinning at
// RotateSpeed (degrees/s) and steering to the nearest target for their first 1.2 s (guided).
// Homing lasers follow a path that reaches homingTarget after `period` seconds (0.4, or 0.8
// aimed at the player) and resolve their hit by a ray at that moment.
#include <cstdint>
#include <string>

#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace game {

class GameManager;
class RotateManager;
class Shooter;

class Bullet : public engine::Component {
public:
    static constexpr const char* kTypeName = "Bullet";
    enum class MoveType : uint8_t { Normal, HomingLaser };

    // Read by every bullet on every frame and step, so kept together at the front: the
    // physics step reads the first two cache lines of the component, the frame update three.
    float Speed = 0;  // world units/s
    GameManager* gameManager = nullptr;
    float RotateSpeed = 0;  // degrees/s
    MoveType moveType = MoveType::Normal;
    bool isRotating = false;
    bool guided = false;
    engine::Body* rb2d = nullptr;
    float guidedCounter = 0;  // seconds of unfrozen scaled frame time since enabled
    engine::Color bulletColor;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // on a child, turned apart from the bullet
private:
    // The sprite's transform as last seen, only to ask for its line ahead of the frame update.
    const engine::Transform* spriteTransform_ = nullptr;

public:
    engine::Ref<RotateManager> rotateManager;  // spins the sprite while isRotating

    ObjectPool::EffectType destroyedEffect = ObjectPool::EffectType::None;
    engine::Ref<engine::TrailRenderer> trailRenderer;  // or none
    engine::Ref<Shooter> shooter;                      // bursts at the bullet's end
    // Set by the shooter at every firing.
    std::string TargetTag;
    float Damage = 0;
    float SplashRange = 0;  // world units; 0 hits one target
    int Penetration = 0;    // further targets it may pass through
    bool dontDestroyOnInvisible = false;
    float guidedSpeed = 20;  // degrees per frame update
    float guidedRange = 0;   // world units
    bool penetrateWall = false;
    ObjectPool::BulletType bulletType = ObjectPool::BulletType::Type1;  // set by the pool
    ObjectPool::EffectType overrideEffect = ObjectPool::EffectType::None;
    engine::EntityRef homingTarget;
    bool isDestroyed = false;
    engine::Transform* thisTransform = nullptr;
    engine::EntityRef guidedTarget;
    engine::Vec3 homingVelocity;      // world units/s
    engine::Vec3 homingAcceleration;  // world units/s², this frame's
    engine::Vec3 homingPosition;
    float period = 0.4f;  // seconds until the laser reaches its target
    bool wasHitten = false;
    float destroyDelay = 0;  // seconds given to the running lifetime timer; 0 when none runs
    bool bulletEnabled = true;
    // How homing and guided bullets steer, as authored on the kind's template. Read only by
    // those, so kept at the back.
    float homingPeriodToEnemy = 0.4f;   // seconds a laser at the enemies takes to its target
    float homingPeriodToPlayer = 0.8f;  // the same for lasers aimed at the ship
    float homingRayToEnemy = 999;       // world units the arriving laser looks ahead for its hit
    float homingRayToPlayer = 1;        // the same for lasers aimed at the ship
    float maxHomingAcceleration = 80;   // world units/s², lasers aimed at the ship
    float guidedSeconds = 1.2f;         // of unfrozen game time a guided bullet keeps looking

    static void describe(engine::Fields<Bullet>& f);

    void SetUp();
    void InitHomingLaser();
    // Starts the lifetime timer (seconds of unfrozen scaled frame time) unless one runs; at
    // its end the bullet bursts, splashes and returns. 0 or less ends it now.
    void InvokeDestroyBullet(float delay);
    // A hit on what `collision` belongs to: damage, a wall stop, or nothing.
    void HitBullet(engine::Collider* collision);
    void Explosion();
    void InstantiateEffect();
    // Hands the bullet back to the pool, once per use.
    void DestroyBullet();
    void ShotShooter(engine::Vec2 position);
    void EnableBullet() { bulletEnabled = true; }
    void DisableBullet() { bulletEnabled = false; }

    void onEnabled() override;
    void onDisabled() override;
    void onStarted() override;
    void onUpdate() override;
    void onPhysicsStep() override;
    void onPrefetch() const override;
    void onContactBegin(const engine::Contact& contact) override;
    void onContactEnd(const engine::Contact& contact) override;
    void hashState(engine::StateHash& hash) const override;

private:
    friend class ObjectPool;
    engine::Sequence DestroyBulletCorutine();
    void UpdateHomingLaser(float dt);
    void UpdateGuided();
    void ResolveHomingHit();
    bool IsStopTime() const;
    size_t activeSlot_ = SIZE_MAX;     // place in the pool's active list
    engine::SequenceHandle lifetime_;  // the lifetime timer, the bullet's only sequence
};

}  // namespace game

template <>
struct engine::EnumNames<game::Bullet::MoveType> {
    static constexpr std::string_view names[] = {"Normal", "HomingLaser"};
};
