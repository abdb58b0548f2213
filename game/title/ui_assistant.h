#pragma once
// Questions about the interface's focus.
namespace engine {
class World;
}

namespace game {

struct UIAssistant {
    // A widget has the focus, its entity has a button, and that entity is no left-and-right
    // selector: left and right are free for switching the title's tabs.
    static bool IsButtonSelected(const engine::World& world);
};

}  // namespace game
