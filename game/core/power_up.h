#pragma once
// A power-up of the catalogue (a data asset, content/assets/power_ups.json): what taking it
// does to the ship (its type), how often a run may take it, and when it is offered. The run
// records, the rankings and the save record's collection name power-ups by their id.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/fields.h"
#include "game/core/shot_type.h"
#include "game/core/tips.h"

namespace engine {
struct Sprite;
}

namespace game {

enum class PowerUpType : int32_t {
    WideShot = 0,
    ShotLine = 1,
    VariableShot = 2,
    Option_Normal = 3,
    Option_Missile = 4,
    Option_Laser = 5,
    Option_Parallel = 6,
    Shot_Normal = 7,
    Shot_Sharp = 8,
    Shot_Missile = 9,
    Shot_Laser = 10,
    Shot_Railgun = 11,
    Shot_Fire = 12,
    DamageField = 13,
    LockOn = 14,
    Guided = 15,
    PowerfulField = 16,
    EnhancedOptions = 17,
    HomingShot = 18,
    DoubleHomingShot = 19,
    ExplosiveHomingShot = 20,
    Option_Fire = 21,
    Option_Railgun = 22,
    Barrier = 23,
    Lightning = 24,
    Satellite = 25,
    HighVoltage = 26,
    Option_Sharp = 27,
    CloneOption = 28
};

struct PowerUp {
    static constexpr const char* kTypeName = "PowerUp";

    std::string id;
    const engine::Sprite* icon = nullptr;  // 16 x 16: the pickup, the HUD, the collection
    PowerUpType powerUpType = PowerUpType::WideShot;
    int32_t maxLevel = 1;          // how many times one run may take it
    bool advancedPowerUp = false;  // shown on the advanced pickup base
    // Offered only once one of these is collected; empty needs nothing.
    std::vector<const PowerUp*> necessaryPowerUps;
    // Never offered once one of these is collected.
    std::vector<const PowerUp*> conflictingPowerUps;
    // Never offered while the ship's shot is one of these.
    std::vector<ShotType> conflictingShotTypes;
    Tips info;  // name and description in both languages

    static void describe(engine::Fields<PowerUp>& f);
};

}  // namespace game

template <>
struct engine::EnumNames<game::PowerUpType> {
    static constexpr const char* names[] = {"WideShot",        "ShotLine",         "VariableShot",
                                            "Option_Normal",   "Option_Missile",   "Option_Laser",
                                            "Option_Parallel", "Shot_Normal",      "Shot_Sharp",
                                            "Shot_Missile",    "Shot_Laser",       "Shot_Railgun",
                                            "Shot_Fire",       "DamageField",      "LockOn",
                                            "Guided",          "PowerfulField",    "EnhancedOptions",
                                            "HomingShot",      "DoubleHomingShot", "ExplosiveHomingShot",
                                            "Option_Fire",     "Option_Railgun",   "Barrier",
                                            "Lightning",       "Satellite",        "HighVoltage",
                                            "Option_Sharp",    "CloneOption"};
};
