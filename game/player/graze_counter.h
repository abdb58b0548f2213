#pragma once
// Rewards flying close to enemy bullets: every 0.05 s of scaled time (at most once a
// frame) each enemy bullet within `range` of the counter gives 10 points, unmultiplied,
// and 0.1 multiplier (and 0.05 of an Overdrive special weapon's gauge). A bullet counts again
// at every check while it stays inside. A check that finds any plays `grazeSound` once, on the
// audio manager's Explosion channel.
#include <cstdint>

#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace engine {
class AudioClip;
}

namespace game {

class GameManager;

class GrazeCounter : public engine::Component {
public:
    static constexpr const char* kTypeName = "GrazeCounter";
    static void describe(engine::Fields<GrazeCounter>& f);

    float range = 0;  // world units around the counter
    ObjectPool::EffectType grazeEffect = ObjectPool::EffectType::None;
    const engine::AudioClip* grazeSound = nullptr;
    float grazeSoundVolume = 0.5f;         // factor on the effect channel's volume
    float interval = 0.05f;                // scaled seconds between checks
    float overdriveGaugePerGraze = 0.05f;  // an Overdrive ship's gauge, per bullet grazed

    void onStarted() override;
    void onUpdate() override;
    void hashState(engine::StateHash& hash) const override;

private:
    void Graze(engine::Entity& bullet);

    engine::Ref<GameManager> gameManager;
    float timer = 0;  // scaled seconds towards the next check
};

}  // namespace game
