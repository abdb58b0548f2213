/*
 * Notices child turrets that have gone inactive, counts each death and sets them active again
 * after a delay. An update queues the newly dead, runs down all the countdowns, then removes
 * finished entries. While a turret is queued, IsWaiting keeps the same death from being counted
 * again on the next frame.
 */
#include "game/sandbox/turret_respawner.h"

#include <algorithm>

#include "engine/scene/state_hash.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/run_link.h"

namespace game {

void TurretRespawner::describe(engine::Fields<TurretRespawner>& f) {
    f.field("respawnDelay", &TurretRespawner::respawnDelay)
        .field("respawnEffect", &TurretRespawner::respawnEffect);
}

bool TurretRespawner::IsWaiting(const engine::Entity& turret) const {
    return std::any_of(waiting.begin(), waiting.end(),
                       [&](const Waiting& w) { return w.turret.get() == &turret; });
}

void TurretRespawner::onUpdate() {
    for (engine::Transform* child : transform().children()) {
        engine::Entity& turret = child->entity();
        if (turret.activeSelf() || !turret.getComponent<Aircraft>() || IsWaiting(turret)) continue;
        ++turretsDestroyed;
        waiting.push_back({&turret, respawnDelay});
    }
    // A turret queued just above loses this frame's time too: a delay of 3 and a frame of 0.02
    // leave 2.98.
    const float dt = world().clock().frameDeltaTime;
    for (Waiting& w : waiting) {
        w.remaining -= dt;
        if (w.remaining <= 0 && w.turret) Respawn(*w.turret);
    }
    // Erased after the loop so that the iteration stays valid; entries whose turret no longer
    // exists go as well.
    std::erase_if(waiting, [](const Waiting& w) { return w.remaining <= 0 || !w.turret; });
}

void TurretRespawner::Respawn(engine::Entity& turret) {
    turret.setActive(true);  // the Aircraft's enabling restores its hit points
    if (respawnEffect == ObjectPool::EffectType::None) return;
    if (ObjectPool* pool = RunLink::Pool(world(), RunLink::FindGameManager(world())))
        if (Effect* effect = pool->InstantiateEffect(respawnEffect))
            effect->transform().setPosition(turret.transform().position());
}

void TurretRespawner::hashState(engine::StateHash& hash) const {
    hash.add(turretsDestroyed);
    for (const Waiting& w : waiting) hash.add(w.remaining);
}

}  // namespace game
