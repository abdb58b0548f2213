/*
 * Fills the catalogue at creation if it is still empty, and finds entries in it by id.
 */
#include "game/powerups/power_up_manager.h"

#include "engine/content/content.h"

namespace game {

void PowerUpManager::describe(engine::Fields<PowerUpManager>& f) {
    f.field("allPowerUps", &PowerUpManager::allPowerUps);
}

void PowerUpManager::onCreated() {
    if (!allPowerUps.empty()) return;
    // Without the asset service the list stays empty and GetPowerUp returns null for every id.
    if (const auto* assets = world().service<engine::Assets>()) allPowerUps = assets->all<PowerUp>();
}

const PowerUp* PowerUpManager::GetPowerUp(std::string_view id) const {
    for (const PowerUp* p : allPowerUps)
        if (p && p->id == id) return p;
    return nullptr;
}

}  // namespace game
