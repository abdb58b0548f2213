#pragma once
// The root of a stage section (a template the stage generator clones): it scrolls the section
// down the screen and names the entity under which the section's enemies hang. Enemies that
// detach at their start no longer follow it; a boss follows it until it comes into view.
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace game {

class GameManager;

class Stage : public engine::Component {
public:
    static constexpr const char* kTypeName = "Stage";
    static void describe(engine::Fields<Stage>& f);

    engine::EntityRef enemiesParent;  // the section's enemies are this entity's descendants
    float speed = 0;                  // world units per second along the section's down axis
    GameManager* gameManager = nullptr;

    void onStarted() override;
    void onUpdate() override;
};

}  // namespace game
