#include "game/title/catalogue.h"

#include "game/powerups/power_up.h"

namespace game::catalogue {

// Placeholders until issue 12's ship data and power-up catalogue land (see the header).

int32_t ShipCount(const engine::World&) {
    return kShipCount;
}

const engine::Sprite* ShipSprite(const engine::World&, int32_t) {
    return nullptr;
}

const Tips* ShipInfo(const engine::World&, int32_t) {
    return nullptr;
}

const Tips* ShipLockedInfo(const engine::World&, int32_t) {
    return nullptr;
}

std::string ShipSPName(const engine::World&, int32_t ship) {
    // The ships carry the seven kinds in order (Type-A the bomb ... Unknown the decoy).
    return SPName(ship);
}

std::string SPName(int32_t spType) {
    static const char* const names[] = {"Bomb", "H.Laser", "Shield", "Blade", "Overdrive", "Hyper", "Decoy"};
    return spType >= 0 && spType < 7 ? names[spType] : "Unknown";
}

std::vector<const PowerUp*> AllPowerUps(const engine::World&) {
    return {};
}

const PowerUp* GetPowerUp(const engine::World& world, std::string_view id) {
    for (const PowerUp* p : AllPowerUps(world))
        if (p && p->id == id) return p;
    return nullptr;
}

const engine::Sprite* Icon(const PowerUp*) {
    return nullptr;
}

const Tips* Info(const PowerUp*) {
    return nullptr;
}

bool HasPowerUp(const SaveData& save, std::string_view id) {
    for (const Flag& f : save.collectionList)
        if (f.key == id) return f.value;
    return false;
}

}  // namespace game::catalogue
