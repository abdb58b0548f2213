/*
 * Gives enemies their shared setup and their shared reactions to damage and death. Creation takes
 * the components on the entity itself; the start hook then finds the game manager and, through it,
 * the player and the default sounds. Damage and death arrive as text messages and are passed on to
 * virtual methods.
 */
#include "game/enemies/enemy.h"

#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/player/player_controller.h"
#include "game/presentation/audio_manager.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/shooter.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/pooled_coin.h"
#include "game/projectiles/run_link.h"

namespace game {

// Linear, not compounding: 100 points at stage index 2 in loop 1 count as 7 stages, so at 0.4 per
// stage they become 380.
float Enemy::ScaledHP(float authored, int32_t stageIndex, int32_t loop, float hpPerStage) {
    const int32_t stages = stageIndex + loop * kStagesPerLoop;
    return authored * (1 + static_cast<float>(stages) * hpPerStage);
}

void Enemy::onCreated() {
    rb2d = entity().getComponent<engine::Body>();
    aircraft = entity().getComponent<Aircraft>();
    entity().setTag(std::string(TagNames::Untagged));
}

// Needs gameManager to be set; without an audio manager the clips stay as they are.
void Enemy::FillSounds() {
    const AudioManager* audio = gameManager ? gameManager->audioManager.get() : nullptr;
    if (!audio) return;
    if (aircraft) {
        if (!aircraft->damageSound) aircraft->damageSound = audio->enemyHitSound;
        if (!aircraft->dieSound) aircraft->dieSound = audio->enemyDeathSound;
    }
    for (Shooter* gun : entity().getComponentsInChildren<Shooter>(true))
        if (!gun->shotSound) gun->shotSound = audio->enemyShotSound;
}

void Enemy::onStarted() {
    gameManager = GameManager::FindGameManager(world());
    FillSounds();
    if (auto* render = world().service<engine::RenderSystem>()) mainCamera = &render->camera();
    player = gameManager ? gameManager->player.get() : nullptr;
    thisTransform = &transform();
    if (aircraft) {
        const Session* session = world().service<Session>();
        // The scaled value replaces the authored one, so running this hook twice would scale it
        // twice.
        aircraft->maxHP = ScaledHP(aircraft->maxHP, session ? session->stageIndex : 0,
                                   session ? session->loop : 0, hpPerStage);
        aircraft->HP = aircraft->maxHP;
    }
}

// Other messages are ignored.
void Enemy::onMessage(std::string_view message) {
    if (message == "OnDamaged")
        OnDamaged();
    else if (message == "OnDied")
        OnDied();
}

void Enemy::OnDamaged() {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    if (gameManager && aircraft) gameManager->target = aircraft;
}

// Without a pool no coins fall, but the power-up choice is still cloned.
void Enemy::DropCoins(bool dropBigCoin) {
    const engine::Vec3 here = transform().position();
    if (ObjectPool* pool = Pool()) {
        auto drop = [&](ObjectPool::CoinType kind, int32_t count) {
            for (int32_t i = 0; i < count; ++i) {
                PooledCoin* coin = pool->InstantiateCoin(kind);
                // A pool that returns no coin ends this kind's drop early.
                if (!coin) return;
                const engine::Vec2 offset = world().random().insideUnitCircle() * dropCoinRange;
                coin->transform().setPosition(engine::Vec3(here.xy() + offset, here.z));
            }
        };
        if (dropBigCoin) {
            // 13 coins become two M and three S.
            drop(ObjectPool::CoinType::M, dropCoins / 5);
            drop(ObjectPool::CoinType::S, dropCoins % 5);
        } else {
            drop(ObjectPool::CoinType::S, dropCoins);
        }
    }
    if (engine::Entity* choice = powerUpSelectorTemplate.get()) world().clone(*choice, here, 0);
}

engine::Vec2 Enemy::WorldToViewport(engine::Vec2 point) const {
    if (mainCamera) return mainCamera->worldToViewport(point);
    const engine::Camera view;  // the game's view: 11.25 × 20 world units about the origin
    return view.worldToViewport(point);
}

// `out` is left untouched when the result is false.
bool Enemy::PlayerPosition(engine::Vec3& out) const {
    if (player) {
        out = player->transform().position();
        return true;
    }
    // Reached when no player was found at the start; the ship is then looked up on each call.
    engine::Entity* ship = RunLink::Player(world(), gameManager);
    if (!ship) return false;
    out = ship->transform().position();
    return true;
}

ObjectPool* Enemy::Pool() const {
    return RunLink::Pool(world(), gameManager);
}

Aircraft* Enemy::PlayerHullOf(engine::Entity& other) {
    return other.compareTag(TagNames::Player) ? other.getComponent<Aircraft>() : nullptr;
}

}  // namespace game
