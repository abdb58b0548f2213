#include "game/player/graze_counter.h"

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/core/tag_names.h"
#include "game/player/player_controller.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/bullet_store.h"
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
    const engine::Vec2 here = transform().position().xy();
    if (const engine::PhysicsWorld* physics = world().service<engine::PhysicsWorld>())
        for (engine::Collider* c : physics->overlapCircle(here, range)) {
            if (!c->entity().compareTag(TagNames::Bullet)) continue;
            // Pooled bullets serve both sides; only those flying at the ship count.
            const Bullet* bullet = c->entity().getComponent<Bullet>();
            if (bullet && bullet->TargetTag == TagNames::Player) {
                Graze(c->transform().position().xy());
                grazed = true;
            }
        }
    // The bullets of the pool's store, which are no colliders, by the same rule.
    if (ObjectPool* pool = RunLink::Pool(world(), gameManager.get())) {
        const BulletStore& store = pool->Store();
        std::vector<StoredBullet> near;
        store.In(here, range, engine::kAllLayers, near);
        for (StoredBullet b : near)
            if (store.TagOf(b.kind) == TagNames::Bullet && store.TargetTagOf(b) == TagNames::Player) {
                Graze(store.PositionOf(b));
                grazed = true;
            }
    }
    // One sound a check, however many bullets: a crowd of them must not drown the channel.
    if (grazed)
        RunLink::PlayExplosionSE(gameManager.get(), grazeSound, grazeSoundVolume, transform().position().x);
    timer -= interval;
}

void GrazeCounter::Graze(engine::Vec2 bullet) {
    if (ScoreManager* score = gameManager ? gameManager->scoreManager.get() : nullptr) {
        score->AddScore(10, false);
        score->AddMultipliar(0.1f);
        score->Graze += 1;
        score->CountGraze();
    }
    ObjectPool* pool = gameManager ? gameManager->objectPool.get() : nullptr;
    if (Effect* spark = pool && grazeEffect != ObjectPool::EffectType::None
                            ? pool->InstantiateEffect(grazeEffect)
                            : nullptr) {
        engine::Vec2 at = transform().position().xy();
        spark->transform().setPosition(at);
        spark->transform().setUp(bullet - at);
    }
    // An Overdrive's gauge fills from grazes alone.
    if (PlayerController* ship = gameManager ? gameManager->player.get() : nullptr)
        if (ship->sp.type == SPType::Overdrive) ship->sp.RecoveryGauge(overdriveGaugePerGraze);
}

void GrazeCounter::hashState(engine::StateHash& hash) const {
    hash.add(timer);
}

}  // namespace game
