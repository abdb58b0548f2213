#pragma once
// The barrier power-up around the ship: a trigger area that takes enemy bullets one point of
// strength at a time, regains a point every 5 s of scaled time without a hit, and may hurt
// enemies that touch it (`meeleDamage`, which costs it nothing). The ship keeps it active
// while its status holds a barrier level; the status sets `maxHP` to 3 per level and refills
// it after every power-up. Broken (HP 0) it stays, faint, and lets bullets through.
// Its strength survives being switched off and on.
#include <cstdint>
#include <vector>

#include "engine/render/components.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace game {

class GameManager;

class Barrier : public engine::Component {
public:
    static constexpr const char* kTypeName = "Barrier";
    static void describe(engine::Fields<Barrier>& f);

    int32_t meeleDamage = 0;  // to an enemy that touches it; 0 deals none
    int32_t maxHP = 3;
    ObjectPool::EffectType brokenEffect = ObjectPool::EffectType::None;
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;  // the first one's colour is the base
    float recoverySeconds = 5;  // scaled seconds without a hit for one point back
    int32_t HP = 0;

    // Loses `dam` points and starts the wait for the next point over.
    void Damage(int32_t dam);

    void onCreated() override;
    void onUpdate() override;
    void onContactBegin(const engine::Contact& contact) override;
    void hashState(engine::StateHash& hash) const override;

private:
    GameManager* gameManager = nullptr;
    engine::Color defColor;
    float counter = 0;  // scaled seconds towards the next point
};

}  // namespace game
