/*
 * Waits out fireDelay in play time, then calls Shot() on its guns every frame and leaves the
 * rhythm to them.
 */
#include "game/sandbox/turret.h"

#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/projectiles/shooter.h"

namespace game {

void Turret::describe(engine::Fields<Turret>& f) {
    f.field("fireDelay", &Turret::fireDelay);
}

void Turret::onStarted() {
    gameManager = GameManager::FindGameManager(world());
    // Guns are gathered only here, so one added later stays silent; one that is gone is skipped
    // when firing.
    for (Shooter* gun : entity().getComponentsInChildren<Shooter>(true)) guns.emplace_back(gun);
}

void Turret::onUpdate() {
    if (!gameManager || gameManager->state != GameManager::State::Playing) return;
    waited += world().clock().frameDeltaTime;
    if (waited < fireDelay) return;
    for (const engine::Ref<Shooter>& gun : guns)
        if (gun) gun->Shot();
}

void Turret::hashState(engine::StateHash& hash) const {
    hash.add(waited);
}

}  // namespace game
