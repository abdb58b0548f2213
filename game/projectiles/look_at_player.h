#pragma once
// Keeps an entity's up axis on the player's ship (on the decoy while one is out), in every
// physics step, frozen or not. Without a ship it keeps its last rotation.
#include "engine/scene/scene.h"

namespace game {

class GameManager;

class LookAtPlayer : public engine::Component {
public:
    static constexpr const char* kTypeName = "LookAtPlayer";

    GameManager* gameManager = nullptr;
    engine::EntityRef player;  // the ship's entity
    engine::Transform* thisTransform = nullptr;

    void onStarted() override;
    void onPhysicsStep() override;
};

}  // namespace game
