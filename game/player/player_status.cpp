// The status record: its fields, and what each power-up type raises in it.
#include "game/player/player_status_manager.h"

#include <iterator>

namespace game {

// The strings are the names under which the record's fields are handed to the engine, one line per
// member. A field added to the struct has to be added here and to the lists in
// PlayerStatusManager::hashState by hand; the defaulted operator== picks it up without help.
void PlayerStatusManager::PlayerStatus::describe(engine::Fields<PlayerStatus>& f) {
    f.field("shotType", &PlayerStatus::shotType);
    f.field("shotLine", &PlayerStatus::shotLine);
    f.field("shotWay", &PlayerStatus::shotWay);
    f.field("option_normal", &PlayerStatus::option_normal);
    f.field("option_missile", &PlayerStatus::option_missile);
    f.field("option_laser", &PlayerStatus::option_laser);
    f.field("option_fire", &PlayerStatus::option_fire);
    f.field("option_railgun", &PlayerStatus::option_railgun);
    f.field("option_sharp", &PlayerStatus::option_sharp);
    f.field("option_parallel", &PlayerStatus::option_parallel);
    f.field("field", &PlayerStatus::field);
    f.field("homingShot", &PlayerStatus::homingShot);
    f.field("lightning", &PlayerStatus::lightning);
    f.field("satellite", &PlayerStatus::satellite);
    f.field("barrier", &PlayerStatus::barrier);
    f.field("variable", &PlayerStatus::variable);
    f.field("guided", &PlayerStatus::guided);
    f.field("lockOn", &PlayerStatus::lockOn);
    f.field("cloneOption", &PlayerStatus::cloneOption);
    f.field("powerfulField", &PlayerStatus::powerfulField);
    f.field("enhancedOptions", &PlayerStatus::enhancedOptions);
    f.field("doubleHomingShot", &PlayerStatus::doubleHomingShot);
    f.field("explosiveHomingShot", &PlayerStatus::explosiveHomingShot);
    f.field("highVoltage", &PlayerStatus::highVoltage);
}

namespace {

using Status = PlayerStatusManager::PlayerStatus;
using T = PowerUpType;

// What one power-up of each type raises in the record.
struct PowerUpEntry {
    T type;
    // A plain function pointer is enough because the lambdas below capture nothing, and it keeps
    // the whole table constexpr so the order check can run at compile time.
    void (*raise)(Status& s);
};

// Counters add up with each copy taken and have no upper limit here, switches stay on once set,
// and the Shot_ entries overwrite the previous shot type. From a shotWay of 0, two WideShots and
// one VariableShot give 2 + 2 + 1 = 5, which is 6 ways per line.
constexpr PowerUpEntry kPowerUps[] = {
    {T::WideShot, [](Status& s) { s.shotWay += 2; }},
    {T::ShotLine, [](Status& s) { s.shotLine += 1; }},
    {T::VariableShot,
     [](Status& s) {
         // A second VariableShot finds the switch already on but still adds its one way.
         s.variable = true;
         s.shotWay += 1;
     }},
    {T::Option_Normal, [](Status& s) { s.option_normal += 1; }},
    {T::Option_Missile, [](Status& s) { s.option_missile += 1; }},
    {T::Option_Laser, [](Status& s) { s.option_laser += 1; }},
    {T::Option_Parallel, [](Status& s) { s.option_parallel += 1; }},
    {T::Shot_Normal, [](Status& s) { s.shotType = ShotType::Normal; }},
    {T::Shot_Sharp, [](Status& s) { s.shotType = ShotType::Sharp; }},
    {T::Shot_Missile, [](Status& s) { s.shotType = ShotType::Missile; }},
    {T::Shot_Laser, [](Status& s) { s.shotType = ShotType::Laser; }},
    {T::Shot_Railgun, [](Status& s) { s.shotType = ShotType::Railgun; }},
    {T::Shot_Fire, [](Status& s) { s.shotType = ShotType::Fire; }},
    {T::DamageField, [](Status& s) { s.field += 1; }},
    {T::LockOn, [](Status& s) { s.lockOn = true; }},
    {T::Guided, [](Status& s) { s.guided = true; }},
    {T::PowerfulField, [](Status& s) { s.powerfulField = true; }},
    {T::EnhancedOptions, [](Status& s) { s.enhancedOptions = true; }},
    {T::HomingShot, [](Status& s) { s.homingShot += 1; }},
    {T::DoubleHomingShot, [](Status& s) { s.doubleHomingShot = true; }},
    {T::ExplosiveHomingShot, [](Status& s) { s.explosiveHomingShot = true; }},
    // The option itself is what the manager adds; the record keeps no count of these.
    {T::Option_Fire, [](Status&) {}},
    {T::Option_Railgun, [](Status&) {}},
    {T::Barrier, [](Status& s) { s.barrier += 1; }},
    {T::Lightning, [](Status& s) { s.lightning += 1; }},
    {T::Satellite, [](Status& s) { s.satellite += 1; }},
    {T::HighVoltage, [](Status& s) { s.highVoltage = true; }},
    {T::Option_Sharp, [](Status& s) { s.option_sharp += 1; }},
    {T::CloneOption, [](Status& s) { s.cloneOption = true; }},
};

constexpr bool OneEntryPerTypeInOrder() {
    // The loop below sees just the entries that exist, so a type missing at the end of the table
    // would slip past it. Comparing with the number of enum names catches that case.
    if (std::size(kPowerUps) != std::size(engine::EnumNames<T>::names)) return false;
    // Entry i must carry the type whose value is i. Two swapped entries fail at the first of them,
    // as does an entry inserted in the wrong place.
    for (size_t i = 0; i < std::size(kPowerUps); ++i)
        if (static_cast<size_t>(kPowerUps[i].type) != i) return false;
    return true;
}
// PowerUp looks up by position and never compares the type field, so a table out of order would
// silently raise the wrong thing. This turns such a slip into a build error.
static_assert(OneEntryPerTypeInOrder(), "kPowerUps is indexed by type: one entry each, in order");

}  // namespace

void PlayerStatusManager::PlayerStatus::PowerUp(PowerUpType type) {
    // Content may write a type as a number: one past the table changes nothing.
    const auto index = static_cast<size_t>(type);
    // A negative value turns into a huge index when cast to size_t, so this one comparison rejects
    // numbers below the table as well as those past its end.
    if (index < std::size(kPowerUps)) kPowerUps[index].raise(*this);
}

}  // namespace game
