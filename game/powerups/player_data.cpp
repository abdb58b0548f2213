/*
 * Lists the ship record's fields for the engine's field system, with the special weapon and both
 * descriptions as nested records.
 */
#include "game/powerups/player_data.h"

#include "engine/render/sprites.h"

namespace game {

void PlayerData::describe(engine::Fields<PlayerData>& f) {
    f.field("playerName", &PlayerData::playerName);
    f.field("sprite", &PlayerData::sprite);
    f.field("specialWeapon", &PlayerData::specialWeapon);
    f.field("info", &PlayerData::info);
    f.field("info_locked", &PlayerData::info_locked);
}

}  // namespace game
