/*
 * Asks the world's current event system for its selected entity and tests that entity's
 * components; with no event system or no selection the answer is false.
 */
#include "game/title/ui_assistant.h"

#include "engine/ui/ui.h"
#include "game/title/left_and_right_button.h"

namespace game {

bool UIAssistant::IsButtonSelected(const engine::World& world) {
    auto* events = engine::ui::EventSystem::current(world);
    engine::Entity* focused = events ? events->selectedEntity() : nullptr;
    return focused && focused->getComponent<engine::ui::Button>() &&
           !focused->getComponent<LeftAndRightButton>();
}

}  // namespace game
