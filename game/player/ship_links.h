#pragma once
// What the ship asks of the hit points, the pool, the camera, the guns and the sound, each in
// one call. The ship's calls into those parts go through here, so this file alone follows
// them when they change (an option fires the guns it holds itself). Guns and hit points are
// named by the entity that carries them (its Shooter, its Aircraft); each call does nothing
// for a missing one.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace engine {
class AudioClip;
}  // namespace engine

namespace game {

using ShipEffect = ObjectPool::EffectType;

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

    // A hit of `damage` points on an enemy's hull; nothing without one.
    static void DamageHull(engine::Entity* enemy, float damage);
    // The enemies of the stage in play, for the bomb: every active entity tagged Enemy.
    static std::vector<engine::Entity*> StageEnemies(engine::World& world);

    // An effect of the pool placed at `position`; nothing for None.
    static void SpawnEffect(engine::World& world, ShipEffect effect, engine::Vec3 position);
    // Every bullet aimed at the player is removed: each leaves a small coin (dropCoins) or a
    // spark.
    static void ClearBulletsAimedAtPlayer(engine::World& world, bool dropCoins = false);
    // A small coin of the pool placed at `position`.
    static void SpawnCoin(engine::World& world, engine::Vec3 position);
    // Every coin in play flies to the ship.
    static void CollectAllItems(engine::World& world);
    // The bullet of this entity goes back to the pool; nothing for another entity.
    static void RemoveBullet(engine::Entity* bullet);
    static void SetTargetTag(engine::Entity* gun, std::string_view tag);
    // Shot() of the entity's gun; with `numOfShots`, the ways and their fan set first.
    static void Fire(engine::Entity* gun);
    static void FireFan(engine::Entity* gun, int32_t numOfShots, float spreadAngle);

    // The scene's screen flash, over the whole picture; nothing without camera effects.
    static void FlashScreen(engine::World& world);

    // The main camera's view: the world points of its corners (0, 0) and (1, 1).
    static void ViewArea(const engine::World& world, engine::Vec2& low, engine::Vec2& high);

    // Window pixels (top-left origin, y down) to world units through the main camera.
    static engine::Vec2 WindowToWorld(const engine::World& world, engine::Vec2 pixels);
    // A one-shot sound of the ship, at `volume` times its source's volume.
    static void PlaySE(engine::Entity& ship, const engine::AudioClip* clip, float volume);
};

}  // namespace game
