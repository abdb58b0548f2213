/*
 * Binds the fields of a power-up to the names they go by in its data asset, so the engine can
 * handle them by name; the whole file is this one table.
 */
#include "game/core/power_up.h"

#include "engine/render/sprites.h"

namespace game {

void PowerUp::describe(engine::Fields<PowerUp>& f) {
    // `id` is the id the asset is loaded under.
    f.field("icon", &PowerUp::icon);
    f.field("powerUpType", &PowerUp::powerUpType);
    f.field("maxLevel", &PowerUp::maxLevel);
    f.field("advancedPowerUp", &PowerUp::advancedPowerUp);
    f.field("necessaryPowerUps", &PowerUp::necessaryPowerUps);
    f.field("conflictingPowerUps", &PowerUp::conflictingPowerUps);
    f.field("conflictingShotTypes", &PowerUp::conflictingShotTypes);
    f.field("info", &PowerUp::info);
}

}  // namespace game
