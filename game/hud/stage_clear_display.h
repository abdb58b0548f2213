#pragma once
// "Stage clear" and the stage's tally (score gained, enemies destroyed, grazes, coins), shown
// from `delay` scaled seconds after the boss's death until the next stage begins (or the
// scene goes), in play only: a game over in the meantime takes it away. The caption's words
// are content (both languages); this fills in the numbers.
#include "engine/ui/ui.h"

namespace game {

class GameManager;

class StageClearDisplay : public engine::Component {
public:
    static constexpr const char* kTypeName = "StageClearDisplay";
    static void describe(engine::Fields<StageClearDisplay>& f);

    engine::EntityRef panel;
    engine::Ref<engine::ui::Text> scoreText, enemiesText, grazesText, coinsText;
    float delay = 1;  // scaled seconds after the boss's death: its explosion first

    // The stage's boss is down, `delay` has passed, and play goes on.
    static bool Showing(const GameManager* gameManager, float delay);

    void onStarted() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    GameManager* gameManager_ = nullptr;
};

}  // namespace game
