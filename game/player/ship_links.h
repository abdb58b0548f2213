#pragma once
// What the ship asks of the hit points, the pool, the camera, the guns and the sound, each in
// one call. Every call of this folder into those parts goes through here, so this file alone
// follows them when they change. Guns and hit points are named by the entity that carries
// them (its Shooter, its Aircraft); each call does nothing for a missing one.
#include <cstdint>
#include <string_view>

#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace engine {
class AudioClip;
}  // namespace engine

namespace game {

using ShipEffect = ObjectPool::EffectType;
using ShipBullet = ObjectPool::BulletType;

// What the ship's status writes on a gun.
struct GunSettings {
    ShipBullet bulletType = ShipBullet::Type1;
    ShipEffect shotEffect = ShipEffect::None;
    float shotPower = 0;     // world units per second
    float lineSpace = 0.5f;  // world units
    float damage = 0;
    int32_t penetration = 0;
    float splashDamageRange = 0;  // world units
    float spreadAngle = 0;        // half-width of the fan, degrees
    float cycle = 0;              // seconds between volleys
    float range = 10;             // bullet lifetime, seconds
    int32_t line = 1;
    int32_t numOfShots = 1;
    int32_t burstTimes = 1;
    float burstCycle = 0;  // seconds
    bool guided = false;
    float guidedSpeed = 0;
};

struct ShipLinks {
    // Hit points (an Aircraft) on this entity?
    static bool HasHull(const engine::Entity* ship);
    // The hull ignores damage points; hits act through its notifications only.
    static void MakeImmune(engine::Entity* ship);
    // Full hit points and alive again.
    static void Restore(engine::Entity* ship);
    // Sound, "OnDied", effect, deactivation.
    static void Kill(engine::Entity* ship);
    static bool Alive(const engine::Entity* ship);
    static bool Invisible(const engine::Entity* ship);
    static void SetInvisible(engine::Entity* ship, bool invisible);
    // The opacity of the sprite the hull flashes (colour kept).
    static void SetOpacity(engine::Entity* ship, float alpha);

    // An effect of the pool placed at `position`; nothing for None.
    static void SpawnEffect(engine::World& world, ShipEffect effect, engine::Vec3 position);
    // Every bullet aimed at the player is removed (a spark, no coin).
    static void ClearBulletsAimedAtPlayer(engine::World& world);
    static void SetTargetTag(engine::Entity* gun, std::string_view tag);
    static void Configure(engine::Entity* gun, const GunSettings& settings);
    static float SpreadAngle(const engine::Entity* gun);
    static void Fire(engine::Entity* gun);

    // Window pixels (top-left origin, y down) to world units through the main camera.
    static engine::Vec2 WindowToWorld(const engine::World& world, engine::Vec2 pixels);
    // A one-shot sound of the ship, at `volume` times its source's volume.
    static void PlaySE(engine::Entity& ship, const engine::AudioClip* clip, float volume);
};

}  // namespace game
