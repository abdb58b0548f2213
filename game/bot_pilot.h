#pragma once
// A simple pilot (--bot): it presses the start input, holds fire, and steers the ship with a
// gamepad stick so that the bullets and enemies it sees coming pass it by, staying under the
// enemy it is shooting at and making for a power-up choice when one is out; it uses the
// special weapon when every way it can fly is about to be hit.
//
// It is an input source asked at the start of every frame, like the devices: it reads the
// world as the last frame left it and answers with device events, so a run it flies is
// recorded, and replays, as a player's would. Its choices read only the world, so the same run
// gives the same events.
#include <optional>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/math.h"
#include "game/persistence/keyboard_bindings.h"

namespace engine {
class World;
}

namespace game {

class BotPilot : public engine::InputBackend {
public:
    // The pilot's judgement stays here rather than in content: it is a tool that plays the
    // game for the tests and the soak, tuned against them, not part of the game's design.
    // Seconds ahead the pilot looks, in steps of kLookStep: at the ship's 7.5 units a second it
    // must turn aside early to be back under its target soon.
    static constexpr float kLookAhead = 0.6f;
    static constexpr float kLookStep = 0.05f;
    // Where it waits below its target, world units.
    static constexpr float kHomeY = -6.5f;

    // The world must outlive the pilot.
    explicit BotPilot(engine::World& world) : world_(world) {}

    void collect(int frame, std::vector<engine::InputEvent>& events) override;

    // What it decided for the present frame.
    struct Decision {
        engine::Vec2 stick;     // -1..1 on each axis, y up
        bool cornered = false;  // every course it weighed is hit soon
    };
    Decision Decide() const;

private:
    void Release(std::vector<engine::InputEvent>& events);
    void SetStick(engine::Vec2 stick, std::vector<engine::InputEvent>& events);
    // Presses `action` as the player would (its first key, or its gamepad button when it has
    // no key) and keeps in `release` how to let it go again.
    void Press(PlayAction action, std::optional<engine::InputEvent>& release,
               std::vector<engine::InputEvent>& events);
    static void Let(std::optional<engine::InputEvent>& release, std::vector<engine::InputEvent>& events);

    engine::World& world_;
    bool padConnected_ = false;
    std::optional<engine::InputEvent> fireRelease_, specialRelease_;  // set while held
    engine::Vec2 stick_;
};

}  // namespace game
