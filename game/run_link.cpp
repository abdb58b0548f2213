/*
 * Gives the projectile code its view of the run: whether time stands still, the bullet pool, the
 * ship, the enemies, and the sounds, shakes and score a hit causes. Callers usually pass the
 * GameManager they found through FindGameManager, and it may be null. Lookups then turn to the
 * world's services or tags, while effects and credits are dropped silently. Nothing is cached
 * here, so each call sees the manager's present references.
 */
#include "game/projectiles/run_link.h"

#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/core/tag_names.h"
#include "game/enemies/stage_generator.h"
#include "game/player/player_controller.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/camera_effect_manager.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/object_pool.h"

namespace game {

GameManager* RunLink::FindGameManager(engine::World& world) {
    return GameManager::FindGameManager(world);
}

// Without a manager time counts as running, so projectiles still move in a scene that has none.
bool RunLink::StopTime(const GameManager* gameManager) {
    return gameManager && gameManager->stopTime;
}

ObjectPool* RunLink::Pool(engine::World& world, const GameManager* gameManager) {
    // The manager's pool wins over the world's service, so the two can differ when a scene holds
    // more than one.
    if (gameManager)
        if (ObjectPool* pool = gameManager->objectPool.get()) return pool;
    return world.service<ObjectPool>();
}

void RunLink::OfferPool(GameManager* gameManager, ObjectPool& pool) {
    // The first pool offered stays: a later offer is ignored while the manager still has one.
    if (gameManager && !gameManager->objectPool) gameManager->objectPool = &pool;
}

// The ship: `player` of the controller, else the entity tagged "Player" (scenes and tests
// without a controller).
namespace {

PlayerController* ShipOf(const GameManager* gameManager) {
    return gameManager ? gameManager->player.get() : nullptr;
}

}  // namespace

engine::Entity* RunLink::Player(engine::World& world, const GameManager* gameManager) {
    if (PlayerController* ship = ShipOf(gameManager)) return &ship->entity();
    return world.findWithTag(TagNames::Player);
}

// What homing and aimed fire should follow. A decoy stands in for the ship only while it is
// enabled and its object exists; otherwise the ship itself is the target.
engine::Entity* RunLink::PlayerAim(engine::World& world, const GameManager* gameManager) {
    if (PlayerController* ship = ShipOf(gameManager)) {
        if (ship->EnabledDecoy())
            if (engine::Entity* decoy = ship->decoyObject.get()) return decoy;
        return &ship->entity();
    }
    return world.findWithTag(TagNames::Player);
}

std::optional<engine::Vec3> RunLink::PlayerPosition(engine::World& world, const GameManager* gameManager) {
    // With a controller this is the ship's own position, even while a decoy draws the aim.
    // PlayerAim below is reached only without a ship, where it amounts to the tag lookup.
    if (PlayerController* ship = ShipOf(gameManager)) return ship->GetPosition();
    engine::Entity* player = PlayerAim(world, gameManager);
    if (!player) return std::nullopt;
    return player->transform().position();
}

std::vector<engine::Entity*> RunLink::StageEnemies(engine::World& world) {
    GameManager* controller = GameManager::FindGameManager(world);
    // A stage's list is final even when empty; the tag search serves only worlds without a stage
    // generator.
    if (StageGenerator* stage = controller ? controller->stageGenerator() : nullptr) {
        std::vector<engine::Entity*> enemies;
        for (Aircraft* enemy : stage->GetAllEnemies()) enemies.push_back(&enemy->entity());
        return enemies;
    }
    return world.findAllWithTag(TagNames::Enemy);
}

void RunLink::PlayShotSE(const GameManager* gameManager, const engine::AudioClip* clip, float x) {
    if (AudioManager* audio = gameManager ? gameManager->audioManager.get() : nullptr)
        audio->PlaySE(clip, AudioManager::SEType::Shot, 1, x);
}

void RunLink::PlayExplosionSE(const GameManager* gameManager, const engine::AudioClip* clip,
                              float volumeScale, float x) {
    if (AudioManager* audio = gameManager ? gameManager->audioManager.get() : nullptr)
        audio->PlaySE(clip, AudioManager::SEType::Explosion, volumeScale, x);
}

void RunLink::PlayBossAlarm(const GameManager* gameManager) {
    // Clip and volume come from the AudioManager itself, and no x is passed, unlike the shot and
    // coin sounds.
    if (AudioManager* audio = gameManager ? gameManager->audioManager.get() : nullptr)
        audio->PlaySE(audio->bossAlarmSound, AudioManager::SEType::Explosion, audio->bossAlarmVolume);
}

void RunLink::PlayCancel(const GameManager* gameManager) {
    if (AudioManager* audio = gameManager ? gameManager->audioManager.get() : nullptr)
        audio->PlaySE(audio->cancelSound, AudioManager::SEType::Explosion, audio->cancelVolume);
}

void RunLink::PlayCoinSE(const GameManager* gameManager, const engine::AudioClip* clip, float x) {
    if (AudioManager* audio = gameManager ? gameManager->audioManager.get() : nullptr)
        audio->PlaySE(clip, AudioManager::SEType::Coin, 0.33f, x);
}

void RunLink::ShakeScreen(const GameManager* gameManager, float magnitude) {
    if (CameraEffectManager* camera = gameManager ? gameManager->cameraEffectManager.get() : nullptr)
        camera->Shake(magnitude);
}

void RunLink::CreditKill(GameManager* gameManager, float multipliar, int score) {
    ScoreManager* scores = gameManager ? gameManager->scoreManager.get() : nullptr;
    // Without a ScoreManager neither multiplier nor score changes. Otherwise the multiplier is
    // raised first, before this kill's score is added.
    if (!scores) return;
    scores->AddMultipliar(multipliar);
    scores->AddScore(score, true);
}

}  // namespace game
