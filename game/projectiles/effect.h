#pragma once
// A pooled visual effect (shot marks, hits, explosions): it plays its particles and
// animations from the start at every activation, freezes its animations while the game is
// frozen, and returns itself to the pool when its particles stop, its own animation ends,
// or 2 seconds of unfrozen scaled time have passed. A large one shakes the picture as it goes
// off (`shake`, a magnitude of the camera effects' shake; 0 none).
#include <vector>

#include "engine/render/components.h"
#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace game {

class GameManager;

class Effect : public engine::Component {
public:
    static constexpr const char* kTypeName = "Effect";
    ObjectPool::EffectType effectType = ObjectPool::EffectType::None;  // set by the pool
    float lifetime = 2;  // the longest it lasts, seconds of unfrozen scaled frame time
    float shake = 0;
    GameManager* gameManager = nullptr;
    engine::ParticleSystem* _particleSystem = nullptr;  // on the effect's own entity
    engine::Animator* animator = nullptr;               // on the effect's own entity
    std::vector<engine::Animator*> childrenAnimators;   // own and descendants'

    static void describe(engine::Fields<Effect>& f);

    // The pool has handed it out: it goes off now (the shake; its particles play on enabling).
    void GoOff();

    void onCreated() override;
    void onStarted() override;
    void onEnabled() override;
    void onUpdate() override;

private:
    engine::Sequence DestroyEffectCorutine(float time);
    void DestroyEffect();
};

}  // namespace game
