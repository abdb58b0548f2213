#pragma once
// The main scene's interface: every frame the panels follow the run controller's state
// (the HUD in play, the prompt before a stage, the pause and confirmation panels, the
// game-over caption) and the HUD shows the score, multiplier, stock, the target's hit points,
// the special weapon and the power-ups collected. It owns the scene's two screen fades, the
// lower panel's canvas (on top while paused) and the buttons that get the focus when the
// pause or confirmation panel opens. It reads game state and changes only widgets.
#include <vector>

#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/core/game_manager.h"

namespace game {

class PlayerController;

class UIManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIManager";

    struct FirstButtons {
        engine::Ref<engine::ui::Button> button_pause;
        engine::Ref<engine::ui::Button> button_confirmtion;
        // Confirmation focuses button_confirmtion, Paused button_pause; other states nothing.
        void SelectFirstButton(GameManager::State state, engine::World& world) const;
        static void describe(engine::Fields<FirstButtons>& f);
    };

    FirstButtons firstButtons;
    engine::EntityRef panel_Playing, panel_TapToStart, panel_Paused, panel_Confirmation, panel_PowerUps;
    engine::Ref<engine::ui::Text> scoreText, multipliarText, stockText;
    engine::Ref<engine::ui::Slider> targetHPSlider;
    engine::Ref<engine::ui::Text> spText;
    engine::Ref<engine::ui::Slider> spGaugeSlider;
    engine::Ref<engine::ui::Text> seedText, gameOverText, stageNameText;
    engine::Ref<engine::ScreenFade> fadePanel, fadePanel_paused;
    engine::Ref<engine::ui::Canvas> lowerPanelCanvas;
    std::vector<engine::Ref<engine::ui::Image>> powerUpIcons;

    // The panels' active flags from the controller's state.
    void SetPanelsActive();

    void onCreated() override;
    void onUpdate() override;
    // The HUD only shows the run: the state hash leaves it out, with its fades (the controller
    // keeps the fades' time itself).
    HashRole hashRole() const override { return HashRole::Scenery; }
    static void describe(engine::Fields<UIManager>& f);

private:
    void RefreshHUD();

    engine::ui::Image* spSliderFill = nullptr;  // the gauge's fill
    GameManager* gameManager = nullptr;
    PlayerController* player = nullptr;
};

}  // namespace game
