/*
 * Passes left and right presses on to two arrow buttons while this entity has the focus.
 */
#include "game/title/left_and_right_button.h"

#include "game/player/input_assistant.h"

namespace game {

void LeftAndRightButton::describe(engine::Fields<LeftAndRightButton>& f) {
    f.field("leftButton", &LeftAndRightButton::leftButton);
    f.field("rightButton", &LeftAndRightButton::rightButton);
}

void LeftAndRightButton::onUpdate() {
    auto* events = engine::ui::EventSystem::current(world());
    if (!events || events->selectedEntity() != &entity()) return;
    const InputAssistant input(world());
    // The two inputs are tested separately, so pressing both in one frame clicks left and then
    // right.
    if (input.WasLeftButtonPressedThisFrame() && leftButton) leftButton->click();
    if (input.WasRightButtonPressedThisFrame() && rightButton) rightButton->click();
}

}  // namespace game
