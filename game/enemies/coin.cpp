/*
 * Pays out a collected coin: its value to the coin count and the score, a charge to the special
 * weapon's gauge, then its return to the pool.
 */
#include "game/enemies/coin.h"

#include "engine/audio/audio.h"
#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/player/player_controller.h"
#include "game/projectiles/run_link.h"

namespace game {

void Coin::describe(engine::Fields<Coin>& f) {
    describeItem(f);
    f.field("value", &Coin::value).field("collectSound", &Coin::collectSound);
    f.field("gaugePerCoin", &Coin::gaugePerCoin).field("pointsPerCoin", &Coin::pointsPerCoin);
}

// Written as "not above 0" so that NaN is refused too.
void Coin::checkContent(const Coin& coin) {
    if (!(coin.carrySeconds > 0)) throw engine::FieldError("carrySeconds: expected seconds above 0");
    if (!(coin.farCarrySeconds > 0)) throw engine::FieldError("farCarrySeconds: expected seconds above 0");
}

// The loop is tested first, so the mode matters only in loop 0.
float Coin::ItemRecovaryRate(const Session& session) {
    if (session.loop > 1) return 0;
    if (session.loop == 1) return 0.5f;
    const GameMode mode = session.activeRunData ? session.activeRunData->gameMode : session.selectedGameMode;
    return mode == GameMode::Hard ? 0.5f : 1.0f;
}

void Coin::GetItem() {
    ScoreManager* score = gameManager ? gameManager->scoreManager.get() : nullptr;
    if (score) score->AddCoin(value);
    RunLink::PlayCoinSE(gameManager, collectSound, transform().position().x);
    // A coin of value 5 scores 50 at the default rate, yet charges the gauge no more than one of
    // value 1.
    if (score) score->AddScore(value * pointsPerCoin, true);
    if (player && player->sp.type != PlayerController::SPType::Overdrive)
        if (const Session* session = world().service<Session>())
            player->sp.RecoveryGauge(player->sp.itemRecovaryRate * gaugePerCoin * ItemRecovaryRate(*session));
    // Last, as the steps above still use the coin.
    DestroyItem();
}

void Coin::DestroyItem() {
    if (ObjectPool* pool = RunLink::Pool(world(), gameManager)) pool->DestroyCoin(this);
}

}  // namespace game
