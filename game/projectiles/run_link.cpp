#include "game/projectiles/run_link.h"

#include "game/projectiles/object_pool.h"
#include "game/projectiles/sides.h"

namespace game {

// Until the run controller exists these answer as a scene without one does.

GameManager* RunLink::FindGameManager(engine::World&) {
    return nullptr;
}

bool RunLink::StopTime(const GameManager*) {
    return false;
}

ObjectPool* RunLink::Pool(engine::World& world, const GameManager*) {
    return world.service<ObjectPool>();
}

engine::Entity* RunLink::Player(engine::World& world, const GameManager*) {
    return world.findWithTag(sides::kPlayerTag);
}

engine::Entity* RunLink::PlayerAim(engine::World& world, const GameManager* gameManager) {
    return Player(world, gameManager);
}

std::optional<engine::Vec3> RunLink::PlayerPosition(engine::World& world, const GameManager* gameManager) {
    engine::Entity* player = PlayerAim(world, gameManager);
    if (!player) return std::nullopt;
    return player->transform().position();
}

void RunLink::PlayShotSE(const GameManager*, const engine::AudioClip*) {}

void RunLink::PlayExplosionSE(const GameManager*, const engine::AudioClip*, float) {}

void RunLink::CreditKill(GameManager*, float, int) {}

}  // namespace game
