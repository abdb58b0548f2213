// What the ship takes in: power-ups from pickups (and the sandbox), and the options its
// status adds.
#include "engine/render/components.h"
#include "game/core/power_up.h"
#include "game/core/session.h"
#include "game/player/option.h"
#include "game/player/player_controller.h"
#include "game/player/player_status_manager.h"

namespace game {

void PlayerController::PowerUp(const game::PowerUp& powerUp) {
    if (RunData* run = Session::Of(world()).activeRunData.get())
        run->collectedPowerUpList.push_back(&powerUp);
    if (PlayerStatusManager* status = playerStatusManager.get()) status->PowerUp(powerUp);
    ShipLinks::SpawnEffect(world(), powerUpEffect, transform().position());
    ShipLinks::PlaySE(entity(), powerUpSound, handling.powerUpVolume);
}

Option* PlayerController::AddOption(const Option& optionTemplate) {
    engine::Entity& clone = world().clone(optionTemplate.entity(), transform().position());
    Option* option = clone.getComponent<Option>();
    if (!option) {
        world().destroy(clone);
        return nullptr;
    }
    options.emplace_back(option);
    option->SetInterval(handling.optionSpacing * static_cast<float>(options.size()));
    // Options of a ship not yet in play wait with it; its revival brings them out.
    if (!entity().activeInHierarchy()) clone.setActive(false);
    return option;
}

}  // namespace game
