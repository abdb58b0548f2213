#pragma once
// A small satellite ship that follows the player's ship and fires with it. A ShotWithPlayer
// option flies the path the ship has flown, `interval` units of path behind it (it records
// the ship's trail, a point about every 0.1 units, and walks along it); a MoveInParallel
// option keeps `interval` units to the ship's right instead. Both move in the physics step.
//
// Options are cloned from their templates by the ship (PlayerController::AddOption), which
// fires them with every shot, destroys them when it is lost and brings them back, on itself
// with an empty trail, when it revives. An option stays inside the camera's view.
#include <cstdint>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/projectiles/object_pool.h"

namespace engine {
class Body;
}

namespace game {

class GameManager;
class PlayerController;
class Shooter;

class Option : public engine::Component {
public:
    static constexpr const char* kTypeName = "Option";
    static void describe(engine::Fields<Option>& f);
    static void checkContent(const Option& option);

    enum class OptionType : int32_t { ShotWithPlayer = 0, MoveInParallel = 1 };
    // The kind of its guns, which the ship's status tunes after every power-up.
    enum class ShotType : int32_t { Normal = 0, Missile = 1, Laser = 2 };

    OptionType optionType = OptionType::ShotWithPlayer;
    ShotType shotType = ShotType::Normal;
    std::vector<engine::Ref<Shooter>> shooters;
    ObjectPool::EffectType deadEffect = ObjectPool::EffectType::None;
    const engine::AudioClip* sparkSound = nullptr;
    // The trail it follows the ship along, world units.
    float trailStandStill = 0.01f;  // what the ship moves in a step before the trail grows
    float trailSpacing = 0.1f;      // between trail points (0.01 or more)
    float pushUp = 0.4f;            // out from under the view's bottom edge

    // Every gun once, in order (each keeps its own rhythm).
    void Shot();
    // Effect and sound where it is, then its entity goes inactive.
    void Die();
    // An empty trail starting at the ship.
    void ResetPosition();
    void SetInterval(float value) { interval = value; }
    float GetInterval() const { return interval; }
    // Hand a trail over from one option to another (no caller in the game).
    void SetPositions(const std::vector<engine::Vec2>& positions, float distance);
    std::vector<engine::Vec2> GetPositionData() const { return playerPositions; }
    float GetPDDistance() const { return intervalCounter; }
    // The length along the trail's points, world units (0 for fewer than two).
    float GetTrailLength() const;

    void onStarted() override;
    void onPhysicsStep() override;
    void hashState(engine::StateHash& hash) const override;

private:
    void FollowTrail(engine::Vec2 ship);
    void KeepOnScreen();
    void MoveTo(engine::Vec2 position);

    engine::Body* rb2d = nullptr;
    GameManager* gameManager = nullptr;
    engine::Ref<PlayerController> player;
    float interval = 0;                         // world units of path (parallel: of offset) behind the ship
    float intervalCounter = 0;                  // path recorded ahead of the option and not yet travelled
    engine::Vec2 beforePlayerPosition;          // the ship's, at the previous physics step
    engine::Vec2 beforePosition;                // the trail point the option stands on
    std::vector<engine::Vec2> playerPositions;  // the trail, oldest first
};

}  // namespace game

template <>
struct engine::EnumNames<game::Option::OptionType> {
    static constexpr const char* names[] = {"ShotWithPlayer", "MoveInParallel"};
};
template <>
struct engine::EnumNames<game::Option::ShotType> {
    static constexpr const char* names[] = {"Normal", "Missile", "Laser"};
};
