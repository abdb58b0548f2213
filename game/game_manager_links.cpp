// What the run controller asks of the ship and of the managers that come with other parts
// of the game. Each call reads its reference and does nothing while it is empty; the calls
// whose manager is not part of the game yet are marked with what they will do.
#include <map>

#include "engine/ui/ui.h"
#include "game/core/game_manager.h"
#include "game/core/power_up.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/enemies/stage_generator.h"
#include "game/hud/ui_manager.h"
#include "game/player/player_controller.h"
#include "game/player/player_status_manager.h"
#include "game/powerups/player_select_manager.h"
#include "game/powerups/power_up_manager.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/camera_effect_manager.h"

namespace game {

void GameManager::CoverScreen(Fade panel, float seconds, bool unscaled, std::function<void()> then) {
    startSequence(panel == Fade::Play ? "Fade" : "FadePaused",
                  CoverScreenSequence(panel, seconds, unscaled, std::move(then)));
}

engine::Sequence GameManager::CoverScreenSequence(Fade panel, float seconds, bool unscaled,
                                                  std::function<void()> then) {
    // The HUD's overlay shows it; this sequence keeps the time, so the moment of the action is
    // part of the state hash.
    if (UIManager* ui = uiManager.get()) {
        engine::ScreenFade* overlay = panel == Fade::Play ? ui->fadePanel.get() : ui->fadePanel_paused.get();
        if (overlay) overlay->Cover(seconds, unscaled);
    }
    if (unscaled)
        co_await engine::UnscaledSeconds(seconds);
    else
        co_await engine::Seconds(seconds);
    then();
}

// No ship shows before the start input.
void GameManager::HidePlayer() {
    if (!player) return;
    player->entity().setActive(false);
    player->DisableObjects();
}
// Every entry of the catalogue into the run's powerUpPool, in order.
void GameManager::FillPowerUpPool() {
    RunData* run = session().activeRunData.get();
    if (run && powerUpManager) run->powerUpPool = powerUpManager->allPowerUps;
}
void GameManager::GiveLoadout(const std::vector<std::string>& ids) {
    RunData* run = session().activeRunData.get();
    if (!run || !powerUpManager) return;
    std::map<const PowerUp*, int32_t> taken;
    for (const std::string& id : ids)
        if (const PowerUp* p = powerUpManager->GetPowerUp(id); p && ++taken[p] <= p->maxLevel)
            run->collectedPowerUpList.push_back(p);
}
// A run begins with the chosen ship.
void GameManager::ChooseShip() {
    if (playerSelectManager) playerSelectManager->SetPlayerPowerUps();
}
// The ship's guns and options from its authored status.
void GameManager::GiveStartingEquipment() {
    if (player && player->playerStatusManager) player->playerStatusManager->SetDefaultStatus();
}
// The current stageGenerator's StartStage(), if its entity is active; the stage's tally
// begins.
void GameManager::StartStageGenerator() {
    if (scoreManager) scoreManager->BeginStage();
    if (StageGenerator* generator = stageGenerator(); generator && generator->entity().activeInHierarchy())
        generator->StartStage();
}
// At its start position, protected for a moment.
void GameManager::RevivePlayer() {
    if (player) player->Revive();
}
// Every power-up the run has taken, in order, on the freshly loaded ship.
void GameManager::ReapplyPowerUps() {
    const RunData* run = session().activeRunData.get();
    PlayerStatusManager* status = player ? player->playerStatusManager.get() : nullptr;
    if (!run || !status) return;
    for (const PowerUp* p : run->collectedPowerUpList)
        if (p) status->PowerUp(*p);
}
void GameManager::PlayBGM(int32_t index) {
    if (audioManager) audioManager->PlayBGM(index);
}
// A fade-out over `seconds` of scaled time.
void GameManager::StopBGM(float seconds) {
    if (audioManager) audioManager->StopBGM(seconds);
}
void GameManager::PauseBGM() {
    if (audioManager) audioManager->PauseBGM();
}
void GameManager::ResumeBGM() {
    if (audioManager) audioManager->ResumeBGM();
}
// Keyboard and gamepad focus for the panel of that state.
void GameManager::SelectFirstButton(State forState) {
    if (uiManager) uiManager->firstButtons.SelectFirstButton(forState, world());
}
// No widget keeps the focus while playing.
void GameManager::ClearWidgetFocus() {
    if (auto* events = engine::ui::EventSystem::current(world())) events->clearSelected();
}

// The camera manager blends the stages' looks over `seconds` while the controller counts the
// same frames itself: the transition lasts as long whether the looks are shown or not, so
// drawing never changes play.
engine::Sequence GameManager::ChangeStage(int32_t from, int32_t to, float seconds) {
    if (CameraEffectManager* camera = cameraEffectManager.get())
        camera->startSequence("ChangeStage", camera->ChangeStage(from, to, seconds));
    for (float counter = 0; counter < seconds; counter += world().clock().frameDeltaTime)
        co_await engine::NextFrame();
}

}  // namespace game
