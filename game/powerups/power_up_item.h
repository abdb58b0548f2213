#pragma once
// One pickup of a power-up choice (a child of its PowerUpSelector): it shows the power-up's
// icon on a base (the advanced base for advanced power-ups), and the ship's touch takes it:
// the ship records and applies it, the collection remembers it, the stage counts it, and the
// pickup goes, leaving its effect. The selector discards the pickups not taken.
#include "engine/render/components.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace game {

class GameManager;
struct PowerUp;

class PowerUpItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "PowerUpItem";
    static void describe(engine::Fields<PowerUpItem>& f);

    const PowerUp* powerUp = nullptr;  // set by its selector
    engine::Ref<engine::SpriteRenderer> powerUpIcon;
    engine::Ref<engine::SpriteRenderer> baseIcon;
    const engine::Sprite* sprite_normal = nullptr;
    const engine::Sprite* sprite_advanced = nullptr;
    ObjectPool::EffectType collectedEffect = ObjectPool::EffectType::None;
    ObjectPool::EffectType destroyEffect = ObjectPool::EffectType::None;
    GameManager* gameManager = nullptr;

    // The power-up it offers, shown at once.
    void SetPowerUp(const PowerUp* offered);
    // Discarded: its effect where it is, and the entity goes.
    void DestroyItem();

    void onStarted() override;
    void onContactBegin(const engine::Contact& contact) override;
    void hashState(engine::StateHash& hash) const override;

private:
    void ShowIcons();
    bool taken = false;
};

}  // namespace game
