#pragma once
// Brings the sandbox's turrets back: every child of its entity that carries an Aircraft and
// has died (its entity deactivated, as dontDestroyOnDied does) comes back where it stood, with
// full hit points, `respawnDelay` seconds of scaled time later. It also counts the deaths.
#include <cstdint>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace game {

class TurretRespawner : public engine::Component {
public:
    static constexpr const char* kTypeName = "TurretRespawner";
    static void describe(engine::Fields<TurretRespawner>& f);

    float respawnDelay = 3;  // scaled seconds
    ObjectPool::EffectType respawnEffect = ObjectPool::EffectType::None;
    int32_t turretsDestroyed = 0;  // deaths seen since the scene started

    void onUpdate() override;
    void hashState(engine::StateHash& hash) const override;

private:
    struct Waiting {
        engine::EntityRef turret;
        float remaining = 0;  // scaled seconds
    };
    bool IsWaiting(const engine::Entity& turret) const;
    void Respawn(engine::Entity& turret);
    std::vector<Waiting> waiting;
};

}  // namespace game
