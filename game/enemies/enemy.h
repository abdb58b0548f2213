#pragma once
// The common base of every enemy behaviour (NormalEnemy, BossController). It takes the
// references an enemy needs, scales the authored hit points with the stage and the loop,
// drops coins and the power-up choice where the enemy dies, and makes a damaged enemy the
// target the HUD shows.
//
// An enemy entity carries its Aircraft (hit points), one component derived from Enemy and a
// physics body with a trigger collider. It is untagged until it first comes into view, so the
// ship's weapons (which look for "Enemy") leave it alone until then.
#include <cstdint>
#include <string_view>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace engine {
class Body;
class Camera;
}  // namespace engine

namespace game {

class Aircraft;
class GameManager;
class ObjectPool;
class PlayerController;

class Enemy : public engine::Component {
public:
    enum class ShakeInsensity : int32_t { None = 0, Low = 1, Medium = 2 };

    // The regular stages of one loop, stages 1 to 5: a loop adds as many to the hit points'
    // scaling. It follows the stage list rather than tuning it.
    static constexpr int32_t kStagesPerLoop = 5;

    // The power-up choice cloned where the enemy dies: a PowerUpSelector template ("@id").
    engine::EntityRef powerUpSelectorTemplate;
    int32_t dropCoins = 0;
    float dropCoinRange = 0;  // world units: radius of the disc the coins scatter in
    ShakeInsensity shakeInsensity = ShakeInsensity::None;  // authored; nothing reads it
    float hpPerStage = 0.4f;       // share of the authored hit points each further stage adds
    engine::Body* rb2d = nullptr;  // own body, taken when created
    Aircraft* aircraft = nullptr;  // own hit points, taken when created
    engine::Transform* thisTransform = nullptr;
    GameManager* gameManager = nullptr;
    engine::Camera* mainCamera = nullptr;  // null in a world that draws nothing
    PlayerController* player = nullptr;

    // Authored hit points scaled for the stage and loop:
    // maxHP × (1 + (stage + loop × 5) × hpPerStage).
    static float ScaledHP(float authored, int32_t stageIndex, int32_t loop, float hpPerStage);

    // Scatters the coins (dropBigCoin: one M for every five) and clones the power-up choice.
    void DropCoins(bool dropBigCoin);
    // Makes this enemy's hit points the HUD's target.
    virtual void OnDamaged();
    virtual void OnDied() {}

    // The creation hook: own body and hit points, tag Untagged.
    void onCreated() override;
    // The start hook: the references, and the hit points scaled.
    void onStarted() override;
    void onMessage(std::string_view message) override;

protected:
    template <class T>
    static void describeEnemy(engine::Fields<T>& f) {
        f.field("powerUpSelectorTemplate",
                static_cast<engine::EntityRef T::*>(&Enemy::powerUpSelectorTemplate))
            .field("dropCoins", static_cast<int32_t T::*>(&Enemy::dropCoins))
            .field("dropCoinRange", static_cast<float T::*>(&Enemy::dropCoinRange))
            .field("shakeInsensity", static_cast<ShakeInsensity T::*>(&Enemy::shakeInsensity))
            .field("hpPerStage", static_cast<float T::*>(&Enemy::hpPerStage));
    }
    // Where the main camera shows a world point: 0..1 across the view, (0, 0) bottom-left.
    engine::Vec2 WorldToViewport(engine::Vec2 world) const;
    // The ship's position, or none without a ship.
    bool PlayerPosition(engine::Vec3& out) const;
    // The controller's pool, else the world's.
    ObjectPool* Pool() const;
    // The ship's hit points when `other` is the ship (tag Player), for contact damage.
    static Aircraft* PlayerHullOf(engine::Entity& other);

private:
    // Each clip the content left empty (the hull's hit and death, every gun on this entity or
    // below it) gets the scene's enemy sound, so that no enemy goes silent.
    void FillSounds();
};

}  // namespace game

template <>
struct engine::EnumNames<game::Enemy::ShakeInsensity> {
    static constexpr std::string_view names[] = {"None", "Low", "Medium"};
};
