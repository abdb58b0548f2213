/*
 * Keeps a ship's power-up record and carries each change of it over to the ship's options, barrier
 * and guns. A power-up first turns the shot being replaced into an option, then changes the
 * record, and lastly has the guns rewritten from it, so that order matters. The authored starting
 * record takes a shorter path: guns first, then as many options as its counters say. Both paths
 * look up the player themselves and so do not depend on the component having started.
 */
#include "game/player/player_status_manager.h"

#include <iterator>
#include <string>

#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/tag_names.h"
#include "game/player/barrier.h"
#include "game/player/option.h"
#include "game/player/player_controller.h"

namespace game {

namespace {

bool IsShotPowerUp(PowerUpType type) {
    switch (type) {
        case PowerUpType::Shot_Sharp:
        case PowerUpType::Shot_Missile:
        case PowerUpType::Shot_Laser:
        case PowerUpType::Shot_Railgun:
        case PowerUpType::Shot_Fire:
            return true;
        // Shot_Normal lands here too, so going back to the Normal shot leaves no option of the
        // shot given up.
        default:
            return false;
    }
}

}  // namespace

void PlayerStatusManager::OptionTemplates::describe(engine::Fields<OptionTemplates>& f) {
    f.field("option_Normal", &OptionTemplates::option_Normal);
    f.field("option_Missile", &OptionTemplates::option_Missile);
    f.field("option_Laser", &OptionTemplates::option_Laser);
    f.field("option_Fire", &OptionTemplates::option_Fire);
    f.field("option_Railgun", &OptionTemplates::option_Railgun);
    f.field("option_Sharp", &OptionTemplates::option_Sharp);
}

// Rejects content by throwing a FieldError that names the faulty field. Row i must describe shot
// type i, so both the number of rows and each row's own type are checked. The rate test is written
// as !(rate > 0) so that NaN fails along with zero and negative values.
void PlayerStatusManager::checkContent(const PlayerStatusManager& manager) {
    const auto& rows = manager.playerShooters.shotRows;
    const auto& names = engine::EnumNames<ShotType>::names;
    // Checked before the loop because the loop indexes names with i, which stays in range once
    // both sizes agree.
    if (rows.size() != std::size(names))
        throw engine::FieldError("playerShooters.shotRows: " + std::to_string(rows.size()) +
                                 " rows; expected one for each of the " + std::to_string(std::size(names)) +
                                 " shot types, in order from Normal");
    for (size_t i = 0; i < rows.size(); ++i)
        if (static_cast<size_t>(rows[i].shotType) != i)
            throw engine::FieldError("playerShooters.shotRows[" + std::to_string(i) +
                                     "].shotType: expected " + names[i]);
    // The climb is divided by it.
    if (!(manager.playerShooters.tuning.variableRate > 0))
        throw engine::FieldError("playerShooters.tuning.variableRate: expected world units above 0");
}

void PlayerStatusManager::describe(engine::Fields<PlayerStatusManager>& f) {
    f.field("playerStatus", &PlayerStatusManager::playerStatus);
    f.field("playerShooters", &PlayerStatusManager::playerShooters);
    f.field("optionTemplates", &PlayerStatusManager::optionTemplates);
    f.field("player", &PlayerStatusManager::player);
    f.field("barrierHPPerLevel", &PlayerStatusManager::barrierHPPerLevel);
}

// Fills in what is still missing and keeps references already set, so it can be called repeatedly.
// The player comes from content first, then from the game manager, then from this component's own
// entity; it may still be null afterwards, and callers check for that.
void PlayerStatusManager::FindReferences() {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    if (!player && gameManager && gameManager->player) player = gameManager->player;
    if (!player) player = entity().getComponent<PlayerController>();
}

void PlayerStatusManager::onStarted() {
    FindReferences();
    playerShooters.SetTargetTags(TagNames::Enemy);
}

void PlayerStatusManager::onUpdate() {
    if (player) playerShooters.Update(playerStatus, *player);
}

// A count of zero or less adds nothing, and so does a missing player or a template left unset in
// content.
void PlayerStatusManager::AddOption(const engine::Ref<Option>& optionTemplate, int32_t times) {
    if (!player || !optionTemplate) return;
    for (int32_t i = 0; i < times; ++i) player->AddOption(*optionTemplate);
}

// Without a player the record still changes, but options, barrier and guns are left alone.
void PlayerStatusManager::PowerUp(const game::PowerUp& powerUp) {
    FindReferences();
    const PowerUpType type = powerUp.powerUpType;
    // The shot being replaced stays with the ship as an option (the Normal shot leaves none).
    if (IsShotPowerUp(type)) {
        // Reads the old shot type, so it has to run before the record is changed below. Taking the
        // shot already held counts as a replacement too: Laser on Laser adds a Laser option.
        // Options gained this way do not raise the option_ counters.
        switch (playerStatus.shotType) {
            case ShotType::Normal:
                break;
            case ShotType::Sharp:
                AddOption(optionTemplates.option_Sharp);
                break;
            case ShotType::Missile:
                AddOption(optionTemplates.option_Missile);
                break;
            case ShotType::Laser:
                AddOption(optionTemplates.option_Laser);
                break;
            case ShotType::Railgun:
                AddOption(optionTemplates.option_Railgun);
                break;
            case ShotType::Fire:
                AddOption(optionTemplates.option_Fire);
                break;
        }
    }
    playerStatus.PowerUp(type);
    // Adds the option itself for the kinds that have a template. Option_Parallel has none and
    // falls to the default; its counter reaches the guns through SetStatus.
    switch (type) {
        case PowerUpType::Option_Normal:
            AddOption(optionTemplates.option_Normal);
            break;
        case PowerUpType::Option_Missile:
            AddOption(optionTemplates.option_Missile);
            break;
        case PowerUpType::Option_Laser:
            AddOption(optionTemplates.option_Laser);
            break;
        case PowerUpType::Option_Fire:
            AddOption(optionTemplates.option_Fire);
            break;
        case PowerUpType::Option_Railgun:
            AddOption(optionTemplates.option_Railgun);
            break;
        case PowerUpType::Option_Sharp:
            AddOption(optionTemplates.option_Sharp);
            break;
        default:
            break;
    }
    // Runs for every type of power-up, so picking up anything refills a damaged barrier. With
    // barrier at 2 and 3 hit points per level, both maxHP and HP become 6; at level 0 both are 0.
    if (player && player->barrier) {
        player->barrier->maxHP = playerStatus.barrier * barrierHPPerLevel;
        player->barrier->HP = player->barrier->maxHP;
    }
    // Comes last so that the guns are written from the record as this power-up leaves it, with the
    // new options already on the ship.
    if (player) playerShooters.SetStatus(playerStatus, *player);
}

// Meant for a freshly loaded ship: the options are added on top of those present, so a second call
// would add them all again.
void PlayerStatusManager::SetDefaultStatus() {
    FindReferences();
    if (!player) return;
    playerShooters.SetStatus(playerStatus, *player);
    // An option_normal of 2 adds two Normal options. Here the counters are read as amounts to
    // create, whereas in PowerUp they merely follow the options added.
    AddOption(optionTemplates.option_Normal, playerStatus.option_normal);
    AddOption(optionTemplates.option_Missile, playerStatus.option_missile);
    AddOption(optionTemplates.option_Laser, playerStatus.option_laser);
    AddOption(optionTemplates.option_Fire, playerStatus.option_fire);
    AddOption(optionTemplates.option_Railgun, playerStatus.option_railgun);
    AddOption(optionTemplates.option_Sharp, playerStatus.option_sharp);
}

// Covers the shot type, all the counters and all the switches of the record, then the guns' own
// state. A new field of PlayerStatus must join the list of its kind, or two runs that differ in it
// alone would hash alike.
void PlayerStatusManager::hashState(engine::StateHash& hash) const {
    const PlayerStatus& s = playerStatus;
    hash.add(s.shotType);
    for (int32_t counter : {s.shotLine, s.shotWay, s.option_normal, s.option_missile, s.option_laser,
                            s.option_fire, s.option_railgun, s.option_sharp, s.option_parallel, s.field,
                            s.homingShot, s.lightning, s.satellite, s.barrier})
        hash.add(counter);
    for (bool flag : {s.variable, s.guided, s.lockOn, s.cloneOption, s.powerfulField, s.enhancedOptions,
                      s.doubleHomingShot, s.explosiveHomingShot, s.highVoltage})
        hash.add(flag);
    playerShooters.hashState(hash);
}

}  // namespace game
