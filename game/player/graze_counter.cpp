/*
 * Polls for near misses instead of waiting for contacts: the frame update saves up scaled time,
 * and once that exceeds the interval one circle query around the counter hands each bullet aimed
 * at the player to Graze. Graze pays out through the score manager, object pool and ship that it
 * reaches from the game manager, testing each for null, so a missing one costs only its own share
 * of the reward. The game manager is looked up once, at start.
 */
#include "game/player/graze_counter.h"

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/core/tag_names.h"
#include "game/player/player_controller.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/run_link.h"

namespace game {

void GrazeCounter::describe(engine::Fields<GrazeCounter>& f) {
    f.field("range", &GrazeCounter::range);
    f.field("grazeEffect", &GrazeCounter::grazeEffect);
    f.field("grazeSound", &GrazeCounter::grazeSound);
    f.field("grazeSoundVolume", &GrazeCounter::grazeSoundVolume);
    f.field("interval", &GrazeCounter::interval);
    f.field("overdriveGaugePerGraze", &GrazeCounter::overdriveGaugePerGraze);
}

void GrazeCounter::onStarted() {
    gameManager = engine::Ref<GameManager>(GameManager::FindGameManager(world()));
}

void GrazeCounter::onUpdate() {
    timer += world().clock().frameDeltaTime;
    if (!(timer > interval)) return;
    bool grazed = false;
    if (const engine::PhysicsWorld* physics = world().service<engine::PhysicsWorld>())
        for (engine::Collider* c : physics->overlapCircle(transform().position().xy(), range)) {
            if (!c->entity().compareTag(TagNames::Bullet)) continue;
            // Pooled bullets serve both sides; only those flying at the ship count.
            const Bullet* bullet = c->entity().getComponent<Bullet>();
            // The tag alone does not promise a Bullet component, so the pointer is tested before
            // its target is read.
            if (bullet && bullet->TargetTag == TagNames::Player) {
                Graze(c->entity());
                grazed = true;
            }
        }
    // One sound a check, however many bullets: a crowd of them must not drown the channel.
    if (grazed)
        RunLink::PlayExplosionSE(gameManager.get(), grazeSound, grazeSoundVolume, transform().position().x);
    // Subtracting keeps the remainder, where zeroing would lose it: at an interval of 0.05 a timer
    // of 0.0625 goes on from 0.0125. A long frame still makes one check, and what is left over can
    // trigger the next frame's.
    timer -= interval;
}

void GrazeCounter::Graze(engine::Entity& bullet) {
    if (ScoreManager* score = gameManager ? gameManager->scoreManager.get() : nullptr) {
        score->AddScore(10, false);
        score->AddMultipliar(0.1f);
        score->CountGraze();
    }
    ObjectPool* pool = gameManager ? gameManager->objectPool.get() : nullptr;
    if (Effect* spark = pool && grazeEffect != ObjectPool::EffectType::None
                            ? pool->InstantiateEffect(grazeEffect)
                            : nullptr) {
        engine::Vec2 at = transform().position().xy();
        spark->transform().setPosition(at);
        // The spark sits on the counter and its up axis points at the bullet: from (0, 0) to a
        // bullet at (0.3, 0.4) it turns towards the upper right.
        spark->transform().setUp(bullet.transform().position().xy() - at);
    }
    // An Overdrive's gauge fills from grazes alone.
    if (PlayerController* ship = gameManager ? gameManager->player.get() : nullptr)
        if (ship->sp.type == SPType::Overdrive) ship->sp.RecoveryGauge(overdriveGaugePerGraze);
}

void GrazeCounter::hashState(engine::StateHash& hash) const {
    hash.add(timer);
}

}  // namespace game
