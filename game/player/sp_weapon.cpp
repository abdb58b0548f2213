/*
 * Turns elapsed time, passed from Update to RecoveryGauge, and other gauge gains into charges of
 * the special weapon, which the ship's UseSP later spends.
 */
#include "game/player/sp_weapon.h"

#include <algorithm>

namespace game {

void SpecialWeapon::describe(engine::Fields<SpecialWeapon>& f) {
    f.field("type", &SpecialWeapon::type);
    f.field("maxStock", &SpecialWeapon::maxStock);
    f.field("gaugeCapacity", &SpecialWeapon::gaugeCapacity);
    f.field("itemRecovaryRate", &SpecialWeapon::itemRecovaryRate);
    f.field("stock", &SpecialWeapon::stock);
    f.field("gauge", &SpecialWeapon::gauge);
}

void SpecialWeapon::Update(float scaledSeconds) {
    // A full stock skips the call, because RecoveryGauge would then zero the gauge, including one
    // carried over from the previous load.
    if (stock < maxStock && type != SPType::Overdrive) RecoveryGauge(scaledSeconds);
}

void SpecialWeapon::RecoveryGauge(float value) {
    if (stock < maxStock)
        gauge = std::clamp(gauge + value, 0.0f, gaugeCapacity);
    else
        gauge = 0;
    // With a capacity of 15, a gauge of 14 plus 3 is clamped to 15 and gives one charge; a single
    // call never gives two.
    if (gauge >= gaugeCapacity && stock < maxStock) {
        stock += 1;
        gauge = 0;
    }
}

std::string SpecialWeapon::GetSPName(SPType type) {
    switch (type) {
        case SPType::Bomb:
            return "Bomb";
        case SPType::HomingLaser:
            return "H.Laser";
        case SPType::Shield:
            return "Shield";
        case SPType::Blade:
            return "Blade";
        case SPType::Overdrive:
            return "Overdrive";
        case SPType::Hyper:
            return "Hyper";
        case SPType::Decoy:
            return "Decoy";
    }
    return "Unknown";
}

}  // namespace game
