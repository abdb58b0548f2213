#include "game/core/graze_counter.h"

#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/core/tag_names.h"

namespace game {

void GrazeCounter::describe(engine::Fields<GrazeCounter>& f) {
    f.field("range", &GrazeCounter::range);
    f.field("grazeEffect", &GrazeCounter::grazeEffect);
}

void GrazeCounter::onStarted() {
    gameManager = engine::Ref<GameManager>(GameManager::FindGameManager(world()));
}

void GrazeCounter::onUpdate() {
    timer += world().clock().frameDeltaTime;
    if (!(timer > kInterval)) return;
    if (const engine::PhysicsWorld* physics = world().service<engine::PhysicsWorld>())
        for (engine::Collider* c : physics->overlapCircle(transform().position().xy(), range))
            // Only enemy bullets carry the "Bullet" tag; the Bullet's own TargetTag ("Player")
            // is checked here as well once bullets exist.
            if (c->entity().compareTag(TagNames::Bullet)) Graze(c->entity());
    timer -= kInterval;
}

void GrazeCounter::Graze(engine::Entity&) {
    if (ScoreManager* score = gameManager ? gameManager->scoreManager.get() : nullptr) {
        score->AddScore(10, false);
        score->AddMultipliar(0.1f);
    }
    // With the pool and the ship: a grazeEffect effect at the counter, its up towards the
    // bullet, and RecoveryGauge(0.05) of an Overdrive special weapon.
}

}  // namespace game
