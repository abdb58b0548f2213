/*
 * Hooks itself to the button on its own entity and turns each click into one call on the game
 * manager, picked by the authored action.
 */
#include "game/hud/game_button.h"

#include "game/core/game_manager.h"

namespace game {

void GameButton::describe(engine::Fields<GameButton>& f) {
    f.field("action", &GameButton::action);
}

void GameButton::onCreated() {
    if (auto* button = entity().getComponent<engine::ui::Button>()) button->onClick = [this] { Click(); };
}

// The manager is looked up afresh at each click, and in a world without one the click does
// nothing.
void GameButton::Click() {
    GameManager* game = GameManager::FindGameManager(world());
    if (!game) return;
    switch (action) {
        case Action::Pause:
        case Action::Decline:
            // Pause is also the way back from the confirmation panel.
            game->Pause();
            break;
        case Action::Resume:
            game->Resume();
            break;
        case Action::Restart:
            game->Restart();
            break;
        case Action::Quit:
            game->Quit();
            break;
        case Action::Confirm:
            game->Confirm();
            break;
    }
}

}  // namespace game
