#include "game/projectiles/run_link.h"

#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/core/tag_names.h"
#include "game/projectiles/object_pool.h"

namespace game {

GameManager* RunLink::FindGameManager(engine::World& world) {
    return GameManager::FindGameManager(world);
}

bool RunLink::StopTime(const GameManager* gameManager) {
    return gameManager && gameManager->stopTime;
}

ObjectPool* RunLink::Pool(engine::World& world, const GameManager* gameManager) {
    // A controller whose pool is still empty falls through to the world's service too.
    if (gameManager)
        if (ObjectPool* pool = gameManager->objectPool.get()) return pool;
    return world.service<ObjectPool>();
}

void RunLink::OfferPool(GameManager* gameManager, ObjectPool& pool) {
    // A pool already set is kept, so a second pool does not displace it.
    if (gameManager && !gameManager->objectPool) gameManager->objectPool = &pool;
}

// The ship's controller is not part of the game yet: its entity is the one tagged "Player",
// and there is no decoy. When it lands, these read `player` of the controller, its decoy
// (EnabledDecoy, decoyObject) and GetPosition.
engine::Entity* RunLink::Player(engine::World& world, const GameManager*) {
    return world.findWithTag(TagNames::Player);
}

engine::Entity* RunLink::PlayerAim(engine::World& world, const GameManager* gameManager) {
    return Player(world, gameManager);
}

std::optional<engine::Vec3> RunLink::PlayerPosition(engine::World& world, const GameManager* gameManager) {
    engine::Entity* player = PlayerAim(world, gameManager);
    if (!player) return std::nullopt;
    return player->transform().position();
}

// The audio manager is not part of the game yet; sound effects wait for it.
void RunLink::PlayShotSE(const GameManager*, const engine::AudioClip*) {}

void RunLink::PlayExplosionSE(const GameManager*, const engine::AudioClip*, float) {}

void RunLink::CreditKill(GameManager* gameManager, float multipliar, int score) {
    ScoreManager* scores = gameManager ? gameManager->scoreManager.get() : nullptr;
    // Credits both or neither.
    if (!scores) return;
    scores->AddMultipliar(multipliar);
    scores->AddScore(score, true);
}

}  // namespace game
