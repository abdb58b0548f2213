#pragma once
// Stage practice and the daily run on the title. The mode panel's Practice and Daily buttons
// are wired here; the practice panel picks Normal or Hard and one of the stages reached in it
// (the first stage always), shows the power-ups its practice starts with (those the best run
// had when it entered the stage) and goes on to the ship.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/core/game_mode.h"

namespace game {

class PracticeUI : public engine::Component {
public:
    static constexpr const char* kTypeName = "PracticeUI";
    using ButtonRef = engine::Ref<engine::ui::Button>;
    using TextRef = engine::Ref<engine::ui::Text>;

    ButtonRef practiceButton, dailyButton;  // on the mode panel
    TextRef dailyText;                      // the daily run's date, beside its button
    ButtonRef modeLeft, modeRight, stageLeft, stageRight, nextButton, backButton;
    TextRef modeText, stageText, loadoutText;

    GameMode mode = GameMode::Normal;  // Normal or Hard
    int32_t stage = 0;                 // the index of the stage shown

    // The stage indices of `mode` that practice offers, ascending.
    std::vector<int32_t> Stages(GameMode of) const;
    void ChangeMode();
    void ChangeStage(int32_t by);
    // The names of the loadout's power-ups, "Wide Shot ×2, Barrier".
    std::string LoadoutText() const;

    void onCreated() override;
    void onUpdate() override;
    static void describe(engine::Fields<PracticeUI>& f);
};

}  // namespace game
