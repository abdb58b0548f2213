/*
 * Turns the run controller's state and the run's data into what the main scene's panels display.
 * onCreated finds the controller and the ship and starts the opening fade; after that onUpdate
 * polls every frame, first switching panels by state, then updating the texts that belong to that
 * state. RefreshHUD does the in-play readouts and runs only while Playing, so in other states the
 * HUD keeps its last values. SelectFirstButton stands apart from this loop and is called by the
 * controller to give a panel's button the focus.
 */
#include "game/hud/ui_manager.h"

#include "game/core/display_text.h"
#include "game/core/power_up.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/enemies/boss_controller.h"
#include "game/hud/boss_display.h"
#include "game/player/player_controller.h"
#include "game/powerups/power_up_icons.h"
#include "game/projectiles/aircraft.h"

namespace game {

using State = GameManager::State;

void UIManager::FirstButtons::describe(engine::Fields<FirstButtons>& f) {
    f.field("button_pause", &FirstButtons::button_pause);
    f.field("button_confirmtion", &FirstButtons::button_confirmtion);
}

void UIManager::FirstButtons::SelectFirstButton(State state, engine::World& world) const {
    // Confirmation and Paused are the two states with a button to focus; for the others first
    // stays null and the current selection is left as it was.
    const engine::Ref<engine::ui::Button>* first = state == State::Confirmation ? &button_confirmtion
                                                   : state == State::Paused     ? &button_pause
                                                                                : nullptr;
    auto* events = engine::ui::EventSystem::current(world);
    if (events && first && *first) events->setSelected(first->get());
}

void UIManager::describe(engine::Fields<UIManager>& f) {
    f.field("firstButtons", &UIManager::firstButtons);
    f.field("panel_Playing", &UIManager::panel_Playing);
    f.field("panel_TapToStart", &UIManager::panel_TapToStart);
    f.field("panel_Paused", &UIManager::panel_Paused);
    f.field("panel_Confirmation", &UIManager::panel_Confirmation);
    f.field("panel_PowerUps", &UIManager::panel_PowerUps);
    f.field("scoreText", &UIManager::scoreText);
    f.field("multipliarText", &UIManager::multipliarText);
    f.field("stockText", &UIManager::stockText);
    f.field("targetHPSlider", &UIManager::targetHPSlider);
    f.field("spText", &UIManager::spText);
    f.field("spGaugeSlider", &UIManager::spGaugeSlider);
    f.field("seedText", &UIManager::seedText);
    f.field("gameOverText", &UIManager::gameOverText);
    f.field("stageNameText", &UIManager::stageNameText);
    f.field("fadePanel", &UIManager::fadePanel);
    f.field("fadePanel_paused", &UIManager::fadePanel_paused);
    f.field("lowerPanelCanvas", &UIManager::lowerPanelCanvas);
    f.field("powerUpIcons", &UIManager::powerUpIcons);
}

void UIManager::onCreated() {
    gameManager = GameManager::FindGameManager(world());
    // The ship is looked up once, here. If the controller has none at this moment, player stays
    // null and RefreshHUD skips the special weapon's readouts.
    player = gameManager ? gameManager->player.get() : nullptr;
    if (spGaugeSlider && spGaugeSlider->fillRect)
        spSliderFill = spGaugeSlider->fillRect->entity().getComponent<engine::ui::Image>();
    if (fadePanel_paused) fadePanel_paused->cover = 0;
    if (fadePanel) {
        // The cover is set to full before uncovering starts, so the scene opens hidden and fades
        // in. The paused overlay is cleared instead, or it would lie over the scene from the
        // start.
        fadePanel->cover = 1;
        fadePanel->Uncover(1, true);
    }
}

void UIManager::SetPanelsActive() {
    // Without a controller the scene is treated as waiting for the start input, here and in
    // onUpdate, so the tap-to-start panel shows.
    State state = gameManager ? gameManager->state : State::TapToStart;
    auto show = [](const engine::EntityRef& panel, bool active) {
        if (panel) panel->setActive(active);
    };
    // The playing panel and the power-up panel stay up in every state but TapToStart, so they
    // remain visible behind the pause and confirmation panels and after a game over.
    show(panel_Playing, state != State::TapToStart);
    show(panel_TapToStart, state == State::TapToStart);
    show(panel_Paused, state == State::Paused);
    show(panel_Confirmation, state == State::Confirmation);
    show(panel_PowerUps, state != State::TapToStart);
}

void UIManager::onUpdate() {
    SetPanelsActive();
    State state = gameManager ? gameManager->state : State::TapToStart;
    if (gameOverText) gameOverText->entity().setActive(state == State::GameOver);
    const Session& s = Session::Of(world());
    switch (state) {
        case State::TapToStart:
            if (stageNameText) stageNameText->text = StageCaption(s.stageIndex);
            break;
        case State::Paused:
            if (seedText && s.activeRunData) seedText->text = "Seed " + std::to_string(s.activeRunData->seed);
            break;
        case State::Playing:
            RefreshHUD();
            break;
        case State::GameOver:
        case State::Confirmation:
            break;
    }
    // Assigned every frame, so leaving Paused for any other state, Confirmation included, puts the
    // canvas back at 10 without a separate reset.
    if (lowerPanelCanvas) lowerPanelCanvas->sortingOrder = state == State::Paused ? 1001 : 10;
}

void UIManager::RefreshHUD() {
    const RunData* run = Session::Of(world()).activeRunData.get();
    // With no active run the widgets are left as they are, not cleared.
    if (!run) return;
    if (scoreText) scoreText->text = "Score " + GroupedNumber(run->totalScore);
    if (multipliarText) {
        // Without a score manager the multiplier reads as 1, the value that changes nothing.
        float multiplier =
            gameManager && gameManager->scoreManager ? gameManager->scoreManager->Multipliar : 1;
        multipliarText->text = "x" + OneDecimal(multiplier);
    }
    if (stockText) stockText->text = "Stock " + std::to_string(run->stock);
    if (engine::ui::Slider* hp = targetHPSlider.get()) {
        Aircraft* target = gameManager ? gameManager->target.get() : nullptr;
        // The boss's own hull has its bar under the boss's name; a second bar of the same
        // hit points would only crowd the top band. Its parts keep this one.
        const BossController* boss = BossDisplay::CurrentBoss(gameManager);
        // Hidden only when the target is the boss's own hull. With no target at all the slider
        // stays active and the branch below sets it to 0, so an empty bar shows.
        hp->entity().setActive(!(target && boss && boss->aircraft == target));
        if (target) {
            hp->maxValue = target->maxHP;
            hp->setValueWithoutNotify(target->HP);
        } else {
            hp->setValueWithoutNotify(0);
        }
    }
    if (player) {
        const PlayerController::SpecialWeapon& sp = player->sp;
        if (spText)
            spText->text = SpecialWeapon::GetSPName(sp.type) + "\n" + std::to_string(sp.stock) + " /" +
                           std::to_string(sp.maxStock);
        if (engine::ui::Slider* gauge = spGaugeSlider.get()) {
            // The maximum is set before the value, and the fill's brightness below compares the
            // two, so this order has to stay.
            gauge->maxValue = sp.gaugeCapacity;
            // At full stock the gauge is drawn full whatever it holds. With a capacity of 100 and
            // a gauge of 20, a stock of 2 out of 3 shows 20 with the fill at alpha 0.3, while 3
            // out of 3 shows 100 at alpha 0.8.
            gauge->setValueWithoutNotify(sp.stock < sp.maxStock ? sp.gauge : sp.gaugeCapacity);
            if (spSliderFill)
                spSliderFill->color = {1, 1, 1, gauge->value() >= gauge->maxValue ? 0.8f : 0.3f};
        }
    }
    // Passes the run's whole list on each refresh, so a power-up taken since the last frame needs
    // no separate signal to reach the icons.
    ShowPowerUpIcons(powerUpIcons, run->collectedPowerUpList);
}

}  // namespace game
