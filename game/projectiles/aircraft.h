#pragma once
// Hit points of every damageable ship: the player's, enemies, bosses and boss parts. It
// applies damage through a resistance, flashes the sprite, and on death plays its sound,
// leaves its explosion, credits score and multiplier and removes (or deactivates) its entity.
// What a ship does when hurt or killed is up to the other components of its entity, which
// get the notifications "OnDamaged" (every Damage call) and "OnDied" (every Die call).
//
//   if (Aircraft* a = entity.getComponent<Aircraft>()) a->Damage(10, false);
#include <vector>

#include "engine/render/components.h"
#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace engine {
class AudioClip;
}

namespace game {

class GameManager;

class Aircraft : public engine::Component {
public:
    static constexpr const char* kTypeName = "Aircraft";

    bool isInvisible = false;  // takes no damage (and bullets pass through)
    bool dontDestroyOnDied = false;
    float maxHP = 0;
    int score = 0;
    float multipliar = 0;
    ObjectPool::EffectType effectType = ObjectPool::EffectType::None;  // explosion on death
    engine::Ref<engine::SpriteRenderer> spriteRenderer;                // flashes when hit
    std::vector<engine::Ref<Aircraft>> childAircrafts;                 // die with this one, credit nothing
    const engine::AudioClip* damageSound = nullptr;
    const engine::AudioClip* dieSound = nullptr;
    float soundVolume = 1;
    float HP = 0;
    bool Alive = false;
    float damageResistance = 0;               // fraction of damage ignored, 0..1
    engine::Color flashColor{1, 1, 1, 0.7f};  // the sprite's colour for a moment when hit
    float flashSeconds = 0.02f;               // scaled seconds of that flash
    GameManager* gameManager = nullptr;
    bool isFlashing = false;

    static void describe(engine::Fields<Aircraft>& f);

    // A hit of `dam` points; may kill. `noPoint` is not read.
    void Damage(float dam, bool noPoint);
    // Kills at once, whatever the hit points; runs in full on a dead ship too.
    void Die();
    // Kills every child ship, crediting nothing for them.
    void KillAllChildren();
    void Flash();

    void onEnabled() override;
    void onDisabled() override;
    void onStarted() override;
    void onUpdate() override;
    void hashState(engine::StateHash& hash) const override;

private:
    engine::Sequence FlashEffectCorutine();
    engine::Color flashRestoreColor_;
};

}  // namespace game
