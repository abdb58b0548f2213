#pragma once
// The run controller as pooled objects, guns and hit points see it: the freeze flag, the
// pool, the player's ship, the stage's enemies, sound effects and the score. Every read of the
// controller goes through here, so this file alone follows the controller when it changes.
// Its body is game/run_link.cpp, at the top of the game's folders beside the controller's
// own: it reaches the ship and the stage generator, which sit above this folder.
#include <optional>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {
class AudioClip;
}

namespace game {

class GameManager;
class ObjectPool;

struct RunLink {
    // The controller on the entity tagged "GameController", or null (tests, the title scene).
    static GameManager* FindGameManager(engine::World& world);
    // The short freeze: moving things stand still while it is set. False without a controller.
    static bool StopTime(const GameManager* gameManager);
    // The controller's pool, else the pool of the world (a scene or test without a controller).
    static ObjectPool* Pool(engine::World& world, const GameManager* gameManager);
    // The player's ship entity, or null when there is none.
    static engine::Entity* Player(engine::World& world, const GameManager* gameManager);
    // What is aimed at the player: the decoy while one is out, else the ship.
    static engine::Entity* PlayerAim(engine::World& world, const GameManager* gameManager);
    // The ship's position as its controller reports it (the decoy's while one is out).
    static std::optional<engine::Vec3> PlayerPosition(engine::World& world, const GameManager* gameManager);
    // The current stage generator's enemies; a scene without one (the sandbox) has its enemies
    // by their tag.
    static std::vector<engine::Entity*> StageEnemies(engine::World& world);
    // Sound effects through the controller's audio manager, panned by `x`, the world x where
    // they sound; nothing without a manager or a clip.
    static void PlayShotSE(const GameManager* gameManager, const engine::AudioClip* clip, float x);
    static void PlayExplosionSE(const GameManager* gameManager, const engine::AudioClip* clip,
                                float volumeScale, float x);
    // The scene's own sounds (AudioManager): the boss's alarm, bullets cancelled into coins.
    static void PlayBossAlarm(const GameManager* gameManager);
    static void PlayCancel(const GameManager* gameManager);
    // A coin taken: the coin channel, at a third of its volume.
    static void PlayCoinSE(const GameManager* gameManager, const engine::AudioClip* clip, float x);
    // The picture shaken by a large explosion (the camera effects' Shake); nothing without them.
    static void ShakeScreen(const GameManager* gameManager, float magnitude);
    // A kill: the multiplier first, so that it already applies to the kill's own points.
    static void CreditKill(GameManager* gameManager, float multipliar, int score);
    // Fills the controller's `objectPool` when the scene left it empty.
    static void OfferPool(GameManager* gameManager, ObjectPool& pool);
};

}  // namespace game
