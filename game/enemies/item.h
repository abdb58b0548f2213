#pragma once
// A pickup: it pops up, slows, falls down the screen, and is carried to the ship once it is
// collected (the ship came within its collection circle, it collects itself, or every item was
// sent to the ship at once). Reaching the ship takes it (GetItem); falling 5 % of the screen
// below the bottom drops it (DestroyItem). When the ship is lost, items on their way to it pop
// up and fall again. Items are pooled: enabling sets every per-use value afresh.
//
// Clocks: the "Fall" sequence counts scaled frame time; movement and `counter1` count
// physics-step time. While the game is frozen items stand still, but "Fall" goes on.
#include <string>

#include "engine/scene/fields.h"
#include "game/projectiles/pooled_coin.h"

namespace engine {
class Camera;
}

namespace game {

class GameManager;
class PlayerController;

class Item : public PooledCoin {
public:
    float waitTime = 0;                 // seconds: base length of the pop-and-fall phase
    float speed = 0;                    // world units per second reached at its end
    float fallSpeedRandomize = 0;       // seconds: upper bound of the phase's random extension
    bool autoCollect = false;           // collects itself as soon as it starts to fall
    float carrySeconds = 0.18f;         // to close in on the ship from inside its circle (above 0)
    float takeDistanceSquared = 0.04f;  // world units squared: a carried item this close is taken
    // From afar each step closes the share of the gap that the seconds carried are of this
    // (above 0), up to all of it.
    float farCarrySeconds = 5;
    engine::Transform* thisTransform = nullptr;
    engine::Transform* playerTransform = nullptr;
    GameManager* gameManager = nullptr;
    PlayerController* player = nullptr;
    engine::Camera* mainCamera = nullptr;  // null in a world that draws nothing
    engine::Vec3 defLocalScale{1, 1, 1};   // the scale it was created with
    engine::Vec2 collectedPos;             // its place in the ship's own space when it entered the circle
    float fallSpeed = 0;                   // world units per second, downward (negative rises)
    float itemScale = 1;                   // factor on defLocalScale outside the circle
    float counter1 = 0;  // physics-step seconds since it was collected or entered the circle
    bool isInPlayerCircle = false;
    bool isDestroyed = false;  // GetItem ran for this use
    const std::string fallCorutineName = "Fall";
    bool collected = false;    // carried to the ship
    float waitTimeOffset = 0;  // 1 + the random extension, drawn once per entity

    // Carried to the ship from now on.
    void CollectedItem() override;
    // What enabling does (nothing calls it).
    void Setup();
    // The item reached the ship.
    virtual void GetItem() = 0;
    // The item goes without being taken.
    virtual void DestroyItem() = 0;

    void onCreated() override;
    void onStarted() override;
    void onEnabled() override;
    void onPhysicsStep() override;
    void hashState(engine::StateHash& hash) const override;

protected:
    template <class T>
    static void describeItem(engine::Fields<T>& f) {
        f.field("waitTime", static_cast<float T::*>(&Item::waitTime))
            .field("speed", static_cast<float T::*>(&Item::speed))
            .field("fallSpeedRandomize", static_cast<float T::*>(&Item::fallSpeedRandomize))
            .field("autoCollect", static_cast<bool T::*>(&Item::autoCollect))
            .field("carrySeconds", static_cast<float T::*>(&Item::carrySeconds))
            .field("takeDistanceSquared", static_cast<float T::*>(&Item::takeDistanceSquared))
            .field("farCarrySeconds", static_cast<float T::*>(&Item::farCarrySeconds));
    }

private:
    engine::Sequence Fall();
    float CollectRange() const;
    float BottomY() const;
    engine::SequenceHandle fall_;  // the running "Fall", stopped by handle
};

}  // namespace game
