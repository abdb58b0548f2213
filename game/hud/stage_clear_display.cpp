/*
 * Shows the result panel for a cleared stage and fills in its figures. Showing decides from the
 * controller's state and the score manager's tally alone, so it holds no timer of its own;
 * onUpdate applies that answer to the panel and rewrites the numbers each frame while it is up.
 */
#include "game/hud/stage_clear_display.h"

#include "game/core/display_text.h"
#include "game/core/game_manager.h"
#include "game/core/score_manager.h"

namespace game {

void StageClearDisplay::describe(engine::Fields<StageClearDisplay>& f) {
    f.field("panel", &StageClearDisplay::panel);
    f.field("scoreText", &StageClearDisplay::scoreText);
    f.field("enemiesText", &StageClearDisplay::enemiesText);
    f.field("grazesText", &StageClearDisplay::grazesText);
    f.field("coinsText", &StageClearDisplay::coinsText);
    f.field("delay", &StageClearDisplay::delay);
}

bool StageClearDisplay::Showing(const GameManager* gameManager, float delay) {
    const ScoreManager* score = gameManager ? gameManager->scoreManager.get() : nullptr;
    if (!score || gameManager->state != GameManager::State::Playing || !score->tally.cleared) return false;
    // With a delay of 1 and a clear at time 42, the answer is false at 42.5 and true from 43 on.
    return gameManager->world().clock().time - score->tally.clearedAt >= delay;
}

void StageClearDisplay::onStarted() {
    gameManager_ = GameManager::FindGameManager(world());
}

void StageClearDisplay::onUpdate() {
    const bool show = Showing(gameManager_, delay);
    if (panel) panel->setActive(show);
    if (!show) return;
    // Both dereferences rely on Showing, which returns true only when the manager and its score
    // manager exist.
    const ScoreManager& score = *gameManager_->scoreManager;
    auto set = [](const engine::Ref<engine::ui::Text>& text, int64_t value) {
        if (text) text->text = GroupedNumber(value);
    };
    set(scoreText, score.StageScore());
    set(enemiesText, score.tally.enemiesDestroyed);
    set(grazesText, score.tally.grazes);
    set(coinsText, score.StageCoins());
}

}  // namespace game
