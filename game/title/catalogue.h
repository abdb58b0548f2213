#pragma once
// What the title and the HUD read of the ships and of the power-up catalogue, in one place.
// Placeholder: the ship data and the catalogue come with issue 12 (PlayerSelectManager's
// playerDatas, PowerUpManager's allPowerUps, PowerUp's icon and info, GetSPName). Until it
// lands there are seven ships known by index, with no picture and no description, and no
// power-ups; the special weapons are named from the game's design.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprites.h"
#include "game/persistence/save_data.h"
#include "game/title/tips.h"

namespace engine {
class World;
}

namespace game {

struct PowerUp;

namespace catalogue {

int32_t ShipCount(const engine::World& world);
const engine::Sprite* ShipSprite(const engine::World& world, int32_t ship);
// The ship's description, and the one shown while it is locked (how to unlock it); none
// without ship data.
const Tips* ShipInfo(const engine::World& world, int32_t ship);
const Tips* ShipLockedInfo(const engine::World& world, int32_t ship);
// The name of the ship's special weapon ("Bomb", "H.Laser", ...).
std::string ShipSPName(const engine::World& world, int32_t ship);
// The display name of a special weapon kind; "Unknown" for a value outside the seven.
std::string SPName(int32_t spType);

// The catalogue in its authored order.
std::vector<const PowerUp*> AllPowerUps(const engine::World& world);
// The first power-up of the catalogue with this id, or none.
const PowerUp* GetPowerUp(const engine::World& world, std::string_view id);
const engine::Sprite* Icon(const PowerUp* powerUp);
const Tips* Info(const PowerUp* powerUp);
// The collection's entry for `id` says it has been found.
bool HasPowerUp(const SaveData& save, std::string_view id);

}  // namespace catalogue
}  // namespace game
