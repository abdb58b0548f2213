// The status record: its fields, and what each power-up type raises in it.
#include "game/player/player_status_manager.h"

namespace game {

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

void PlayerStatusManager::PlayerStatus::PowerUp(PowerUpType type) {
    using T = PowerUpType;
    switch (type) {
        case T::WideShot:
            shotWay += 2;
            break;
        case T::ShotLine:
            shotLine += 1;
            break;
        case T::VariableShot:
            variable = true;
            shotWay += 1;
            break;
        case T::Option_Normal:
            option_normal += 1;
            break;
        case T::Option_Missile:
            option_missile += 1;
            break;
        case T::Option_Laser:
            option_laser += 1;
            break;
        case T::Option_Parallel:
            option_parallel += 1;
            break;
        case T::Shot_Normal:
            shotType = ShotType::Normal;
            break;
        case T::Shot_Sharp:
            shotType = ShotType::Sharp;
            break;
        case T::Shot_Missile:
            shotType = ShotType::Missile;
            break;
        case T::Shot_Laser:
            shotType = ShotType::Laser;
            break;
        case T::Shot_Railgun:
            shotType = ShotType::Railgun;
            break;
        case T::Shot_Fire:
            shotType = ShotType::Fire;
            break;
        case T::DamageField:
            field += 1;
            break;
        case T::LockOn:
            lockOn = true;
            break;
        case T::Guided:
            guided = true;
            break;
        case T::PowerfulField:
            powerfulField = true;
            break;
        case T::EnhancedOptions:
            enhancedOptions = true;
            break;
        case T::HomingShot:
            homingShot += 1;
            break;
        case T::DoubleHomingShot:
            doubleHomingShot = true;
            break;
        case T::ExplosiveHomingShot:
            explosiveHomingShot = true;
            break;
        case T::Option_Fire:
        case T::Option_Railgun:
            break;  // the option itself is what the manager adds
        case T::Barrier:
            barrier += 1;
            break;
        case T::Lightning:
            lightning += 1;
            break;
        case T::Satellite:
            satellite += 1;
            break;
        case T::HighVoltage:
            highVoltage = true;
            break;
        case T::Option_Sharp:
            option_sharp += 1;
            break;
        case T::CloneOption:
            cloneOption = true;
            break;
    }
}

}  // namespace game
