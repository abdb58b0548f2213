#pragma once
// The ship's special weapon: its kind, its stock of charges and the gauge that refills the
// stock. A ship's data holds one record; when the main scene starts the chosen ship's record
// becomes the ship's `sp` (PlayerController::SpecialWeapon names this type).
//
// The gauge fills with scaled time (1 a second) while the stock is not full, from collected
// coins (RecoveryGauge from the coin) and, for Overdrive alone, from grazes. While the stock
// is full the gauge stays 0.
#include <cstdint>
#include <string>

#include "engine/scene/fields.h"

namespace game {

enum class SPType : int32_t {
    Bomb = 0,
    HomingLaser = 1,
    Shield = 2,
    Blade = 3,
    Overdrive = 4,
    Hyper = 5,
    Decoy = 6
};

struct SpecialWeapon {
    SPType type = SPType::Bomb;
    int32_t maxStock = 0;
    float gaugeCapacity = 15;    // gauge that yields one charge
    float itemRecovaryRate = 1;  // factor on the gauge a coin gives
    int32_t stock = 0;
    float gauge = 0;  // 0 to gaugeCapacity

    // Full stock; the gauge keeps its value. Once per load of the main scene.
    void Init() { stock = maxStock; }
    // Once every frame update of the ship: time refills the gauge, except an Overdrive's.
    void Update(float scaledSeconds);
    // Adds `value` to the gauge while the stock is not full (else the gauge becomes 0); a
    // full gauge turns into one charge and starts again at 0, whatever it overflowed by.
    void RecoveryGauge(float value);

    // What the HUD and the title call the kind: "Bomb", "H.Laser", ... "Unknown" for others.
    static std::string GetSPName(SPType type);
    static void describe(engine::Fields<SpecialWeapon>& f);
};

}  // namespace game

template <>
struct engine::EnumNames<game::SPType> {
    static constexpr const char* names[] = {"Bomb",      "HomingLaser", "Shield", "Blade",
                                            "Overdrive", "Hyper",       "Decoy"};
};
