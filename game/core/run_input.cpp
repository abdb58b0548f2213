/*
 * Answers each question from the InputState passed in and keeps nothing between calls. The shot
 * button is the one binding taken from the key configuration; the other keys and buttons are
 * fixed.
 */
#include "game/core/run_input.h"

#include "game/persistence/save_data.h"

namespace game {

bool RunInput::WasShotButtonPressedThisFrame(const engine::InputState& in) {
    if (in.keyPressed(engine::Key::Space) || in.pointerPressed(0)) return true;
    // Reached only when neither Space nor the pointer was pressed, so the binding matters just for
    // a connected gamepad.
    return in.gamepadConnected() && in.gamepadPressed(SaveData::activeData.gameSettings.keyConfig.shotButton);
}

bool RunInput::WasPauseButtonPressedThisFrame(const engine::InputState& in) {
    if (in.keyPressed(engine::Key::Escape)) return true;
    return in.gamepadConnected() && in.gamepadPressed(engine::GamepadButton::Start);
}

bool RunInput::WasStartKeyPressedThisFrame(const engine::InputState& in) {
    return in.keyPressed(engine::Key::Space) || in.keyPressed(engine::Key::Enter);
}

int RunInput::TouchCount(const engine::InputState& in) {
    int count = 0;
    // Two held fingers and one that ended in this frame give 2.
    for (const engine::Touch& t : in.touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) ++count;
    return count;
}

}  // namespace game
