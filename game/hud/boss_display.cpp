/*
 * Drives the boss banner and boss bar by polling the game each frame, so no other code has to
 * notify it. onStarted looks up the run controller once; onUpdate then asks the two static
 * queries, Warning and CurrentBoss, and switches the widgets by their answers. Both hang on the
 * boss component's enabled flag: while it is off the banner may show, and once it is on the bar
 * does. ShowBar fills the name, hit points and wave marks.
 */
#include "game/hud/boss_display.h"

#include "game/core/game_manager.h"
#include "game/core/tips.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/stage_generator.h"
#include "game/projectiles/aircraft.h"

namespace game {

void BossDisplay::describe(engine::Fields<BossDisplay>& f) {
    f.field("warning", &BossDisplay::warning);
    f.field("bar", &BossDisplay::bar);
    f.field("nameText", &BossDisplay::nameText);
    f.field("hpSlider", &BossDisplay::hpSlider);
    f.field("waveMarks", &BossDisplay::waveMarks);
}

BossController* BossDisplay::CurrentBoss(const GameManager* gameManager) {
    const StageGenerator* stage = gameManager ? gameManager->stageGenerator() : nullptr;
    if (!stage || !stage->isBoss) return nullptr;
    // Takes the first living enemy that carries a BossController; a dead one still in the list is
    // passed over.
    for (Aircraft* enemy : stage->GetAllEnemies())
        if (enemy->Alive)
            if (auto* boss = enemy->entity().getComponent<BossController>()) return boss;
    return nullptr;
}

bool BossDisplay::Warning(const GameManager* gameManager) {
    const StageGenerator* stage = gameManager ? gameManager->stageGenerator() : nullptr;
    if (!gameManager || gameManager->state != GameManager::State::Playing || !stage || !stage->isBoss)
        return false;
    // Its section waits to be cloned; then the boss comes down, its own component off until
    // the fight begins.
    if (const BossController* boss = CurrentBoss(gameManager)) return !boss->enabled();
    // With no living boss found, the area counter alone decides: the banner shows at 0 and stays
    // off at other values.
    return stage->stageAreaCounter == 0;
}

void BossDisplay::onStarted() {
    gameManager_ = GameManager::FindGameManager(world());
}

void BossDisplay::onUpdate() {
    const bool warn = Warning(gameManager_);
    if (warning) warning->setActive(warn);
    const BossController* boss = CurrentBoss(gameManager_);
    // A non-null boss implies a non-null gameManager_, since CurrentBoss returns null without one;
    // the order of this test relies on that.
    const bool fighting = boss && boss->enabled() && gameManager_->state != GameManager::State::TapToStart;
    if (bar) bar->setActive(fighting);
    if (fighting) ShowBar(*boss);
}

void BossDisplay::ShowBar(const BossController& boss) {
    if (nameText) nameText->text = boss.bossName.GetText(world()).name;
    if (engine::ui::Slider* hp = hpSlider.get())
        if (const Aircraft* hull = boss.aircraft) {
            hp->maxValue = hull->maxHP;
            hp->setValueWithoutNotify(hull->HP);
        }
    // A wave of L ends when the share (L - k) / L of the hit points (or of the parts) is left.
    const size_t waves = boss.waves.size();
    // With 4 waves the first three marks go to 0.25, 0.5 and 0.75 and the rest hide. Comparing i +
    // 1 with waves, not i with waves - 1, keeps the unsigned count from wrapping at 0 waves, where
    // all marks hide.
    for (size_t i = 0; i < waveMarks.size(); ++i) {
        engine::ui::RectTransform* mark = waveMarks[i].get();
        if (!mark) continue;
        const bool used = i + 1 < waves;
        mark->entity().setActive(used);
        if (!used) continue;
        const float x = static_cast<float>(i + 1) / static_cast<float>(waves);
        mark->anchorMin.x = mark->anchorMax.x = x;
    }
}

}  // namespace game
