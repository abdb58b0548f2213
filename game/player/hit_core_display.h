#pragma once
// The ship's hit core: the small circle a bullet must touch to hit, drawn as a bright dot
// with a dark ring above every bullet. It shows while the ship moves slowly (the slow input
// held), and always when the user's setting asks for it; it goes with the ship's entity. It
// sits on a child of the ship with its sprite and only switches that sprite, so it is scenery
// to the state hash: the setting never changes a replay.
#include "engine/scene/scene.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class PlayerController;

class HitCoreDisplay : public engine::Component {
public:
    static constexpr const char* kTypeName = "HitCoreDisplay";
    static void describe(engine::Fields<HitCoreDisplay>&) {}

    // Shown in this frame: slow movement, or the setting.
    bool Showing() const;

    void onCreated() override;
    void onLateUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    engine::SpriteRenderer* sprite_ = nullptr;  // on this entity
    PlayerController* ship_ = nullptr;          // on the parent
};

}  // namespace game
