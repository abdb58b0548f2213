#pragma once
// Spins an entity about z, or swings it back and forth, in every physics step; stands still
// while the game is frozen. Bullets, enemies and bosses switch it on and off; a boss rewrites
// `cycle` while it fights (a spin keeps the speed it took at its first step).
#include "engine/scene/scene.h"

namespace game {

class GameManager;

class RotateManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "RotateManager";
    enum class Direction { Right, Left, Fixed };  // Right turns clockwise (negative angles)
    enum class RoundType { Sin, PingPong };

    float cycle = 1;    // seconds: the Sin period, half the PingPong period, or a spin of 2 × range
    float range = 180;  // degrees of swing; a spin turns 2 × range per cycle
    Direction direction = Direction::Right;
    RoundType roundType = RoundType::Sin;
    bool goAround = false;  // spin instead of swinging
    bool useLocalRotation = false;
    float rot = 0;        // world rotation (degrees) when the entity was created: the swing's base
    float t = 0;          // seconds of physics steps counted here, never reset
    float t2 = 0;         // cycles counted here, never reset
    float dir = 1;        // -1 for Right, else +1
    float variation = 0;  // spin speed, degrees per second
    float prevVar = 0;
    GameManager* gameManager = nullptr;
    engine::Transform* thisTransform = nullptr;

    static void describe(engine::Fields<RotateManager>& f);
    // A swing or spin divides by its cycle.
    static void checkContent(const RotateManager& rotator);

    void onCreated() override;
    void onStarted() override;
    void onPhysicsStep() override;
    void hashState(engine::StateHash& hash) const override;
};

}  // namespace game

template <>
struct engine::EnumNames<game::RotateManager::Direction> {
    static constexpr std::string_view names[] = {"Right", "Left", "Fixed"};
};
template <>
struct engine::EnumNames<game::RotateManager::RoundType> {
    static constexpr std::string_view names[] = {"Sin", "PingPong"};
};
