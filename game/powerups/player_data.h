#pragma once
// A selectable ship (a data asset, content/assets/ships.json): its name, its pixel sprite, its
// special weapon (kind, stock and gauge tuning) and its descriptions for the title's ship
// panel, one for while it is locked.
#include <string>

#include "engine/scene/fields.h"
#include "game/core/tips.h"
#include "game/player/sp_weapon.h"

namespace engine {
struct Sprite;
}

namespace game {

struct PlayerData {
    static constexpr const char* kTypeName = "PlayerData";

    std::string playerName;
    const engine::Sprite* sprite = nullptr;
    SpecialWeapon specialWeapon;
    Tips info;
    Tips info_locked;  // says how to unlock it

    static void describe(engine::Fields<PlayerData>& f);
};

}  // namespace game
