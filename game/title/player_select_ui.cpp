// The ship panel: the chosen ship's picture, name, special weapon and description, or how to
// unlock it.
#include "game/core/display_text.h"
#include "game/core/replay_texts.h"
#include "game/core/session.h"
#include "game/core/tips.h"
#include "game/powerups/player_select_manager.h"
#include "game/title/title_ui_manager.h"

namespace game {

void TitleUIManager::PlayerSelectUI::describe(engine::Fields<PlayerSelectUI>& f) {
    f.field("playerImage", &PlayerSelectUI::playerImage);
    f.field("typeText", &PlayerSelectUI::typeText);
    f.field("spText", &PlayerSelectUI::spText);
    f.field("infoText", &PlayerSelectUI::infoText);
    f.field("typeNumberText", &PlayerSelectUI::typeNumberText);
    f.field("gameModeText", &PlayerSelectUI::gameModeText);
    f.field("startButton", &PlayerSelectUI::startButton);
    f.field("lockedButton", &PlayerSelectUI::lockedButton);
    f.field("lockedIcon", &PlayerSelectUI::lockedIcon);
}

std::string TitleUIManager::PlayerSelectUI::GetPlayerName(int32_t selectedPlayer) {
    return ShipName(selectedPlayer);
}

// Redraws the whole panel from the session's selected ship, so it has to run again after the
// selection, the unlocked ships, the language or the mode changes.
void TitleUIManager::PlayerSelectUI::Refresh(TitleManager& titleManager) {
    engine::World& world = titleManager.world();
    const Session& s = Session::Of(world);
    const int32_t i = s.selectedPlayer;
    const auto& ships = s.activeData.ships;
    // An index outside the list counts as locked: with 3 ships, -1 and 3 both do. The sign is
    // tested first because -1 cast to size_t would be a huge number.
    bool unlocked = i >= 0 && static_cast<size_t>(i) < ships.size() && ships[static_cast<size_t>(i)];
    const PlayerSelectManager* shipCatalogue = titleManager.playerSelectManager.get();
    const PlayerData* data = shipCatalogue ? shipCatalogue->GetPlayerData(i) : nullptr;
    // A locked ship has its own text, the one telling how to unlock it. Without catalogue data
    // there is neither, and the info text is emptied.
    const Tips* info = data ? (unlocked ? &data->info : &data->info_locked) : nullptr;
    if (engine::ui::Image* image = playerImage.get()) {
        // An unlocked ship without catalogue data gets no sprite, not the lock icon.
        image->sprite = unlocked ? (data ? data->sprite : nullptr) : lockedIcon;
        image->setEnabled(image->sprite != nullptr);  // no white box where a picture is missing
    }
    if (infoText) infoText->text = info ? info->GetText(world).info : "";
    // Without catalogue data an unlocked ship passes -1, which stands for no weapon type, to the
    // name lookup.
    if (spText)
        spText->text = !unlocked
                           ? "????????"
                           : "SP: " + SpecialWeapon::GetSPName(data ? data->specialWeapon.type : SPType(-1));
    if (typeText) typeText->text = unlocked ? GetPlayerName(i) : "Locked";
    // Counts from one: index 0 of 3 ships reads "1/3". The total comes from the catalogue, not
    // from the unlock list, and is 0 without a catalogue.
    if (typeNumberText)
        typeNumberText->text = std::to_string(i + 1) + "/" +
                               std::to_string(shipCatalogue ? shipCatalogue->playerDatas.size() : 0);
    // A stage of -1 tells the caption that this is no practice run.
    if (gameModeText)
        gameModeText->text = RunModeCaption(ReplayTexts::Of(titleManager.world()),
                                            CurrentLanguage(titleManager.world()), s.selectedGameMode,
                                            s.customizedGame, s.practice ? s.practice->stage : -1, s.daily);

    // Of the two buttons only one shows; the focus goes with it, so keys keep a place.
    auto* events = engine::ui::EventSystem::current(world);
    engine::ui::Button* shown = unlocked ? startButton.get() : lockedButton.get();
    engine::ui::Button* hidden = unlocked ? lockedButton.get() : startButton.get();
    // Asked before either button is switched, so the answer does not depend on what hiding does to
    // the selection. The focus moves only if it was on the button now hidden; a focus elsewhere on
    // the panel stays.
    bool hadFocus = events && hidden && events->selected() == hidden;
    if (hidden) hidden->entity().setActive(false);
    if (shown) shown->entity().setActive(true);
    // Comes after the activation, so the focus goes to a button that is already showing.
    if (hadFocus && shown) events->setSelected(shown);
}

}  // namespace game
