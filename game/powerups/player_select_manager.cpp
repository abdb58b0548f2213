/*
 * Puts the sprite and special weapon of a chosen ship index onto the player's ship. GetPlayerData
 * checks the index against the list that onCreated completes, and Apply does the copying for two
 * callers. onStarted applies the run's ship with the carried gauge, while SetPlayer switches ships
 * in play without it.
 */
#include "game/powerups/player_select_manager.h"

#include "engine/content/content.h"
#include "engine/render/components.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/player/player_controller.h"

namespace game {

void PlayerSelectManager::describe(engine::Fields<PlayerSelectManager>& f) {
    f.field("playerDatas", &PlayerSelectManager::playerDatas);
}

void PlayerSelectManager::onCreated() {
    if (!playerDatas.empty()) return;
    if (const auto* assets = world().service<engine::Assets>()) playerDatas = assets->all<PlayerData>();
}

const PlayerData* PlayerSelectManager::GetPlayerData(int32_t playerType) const {
    if (playerType < 0 || static_cast<size_t>(playerType) >= playerDatas.size()) return nullptr;
    return playerDatas[static_cast<size_t>(playerType)];
}

void PlayerSelectManager::SetPlayerPowerUps() {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    Session::Of(world()).carriedSPGauge.reset();
}

void PlayerSelectManager::onStarted() {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    if (!gameManager) return;  // the title scene
    const RunData* run = Session::Of(world()).activeRunData.get();
    // With no active run or an index out of range nothing is applied, and the ship keeps what it
    // had.
    if (const PlayerData* data = run ? GetPlayerData(run->playerType) : nullptr) Apply(*data, true);
}

void PlayerSelectManager::SetPlayer(int32_t playerType) {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    const PlayerData* data = GetPlayerData(playerType);
    Session& session = Session::Of(world());
    // Tested before the writes below, so a bad index leaves the session, the run and the ship as
    // they were.
    if (!data || !gameManager) return;
    session.selectedPlayer = playerType;
    if (RunData* run = session.activeRunData.get()) run->playerType = playerType;
    Apply(*data, false);
    // Has to follow Apply, which replaces the whole weapon: Init fills the stock from the new
    // maxStock.
    if (PlayerController* ship = gameManager->player.get()) {
        ship->ResetAllSPCounters();
        ship->sp.Init();
    }
}

void PlayerSelectManager::Apply(const PlayerData& data, bool carryGauge) {
    PlayerController* ship = gameManager ? gameManager->player.get() : nullptr;
    if (!ship) return;
    if (auto* sprite = ship->entity().getComponent<engine::SpriteRenderer>()) sprite->sprite = data.sprite;
    // This overwrites the gauge as well, so a carried gauge can only be put back afterwards.
    ship->sp = data.specialWeapon;
    const std::optional<float>& carried = Session::Of(world()).carriedSPGauge;
    if (carryGauge && carried) ship->sp.gauge = *carried;
}

}  // namespace game
