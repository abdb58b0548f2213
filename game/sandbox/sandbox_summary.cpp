/*
 * Reports the death count of the first TurretRespawner met along the world's roots and stops
 * there, so counts are not summed over several.
 */
#include "game/sandbox/sandbox_summary.h"

#include <nlohmann/json.hpp>

#include "game/sandbox/turret_respawner.h"

namespace game {

void SummarizeSandbox(engine::World& world, engine::Json& summary) {
    for (engine::Entity* root : world.roots())
        if (auto* respawner = root->getComponentInChildren<TurretRespawner>(true)) {
            summary["turretsDestroyed"] = respawner->turretsDestroyed;
            return;
        }
}

}  // namespace game
