#pragma once
// The few input questions the run controller asks each frame, over this frame's devices.
#include "engine/input/input.h"

namespace game {

struct RunInput {
    // Space, a touch-down or left click (the primary pointer), or the gamepad's shot button.
    static bool WasShotButtonPressedThisFrame(const engine::InputState& in);
    // Escape, or the gamepad's Start.
    static bool WasPauseButtonPressedThisFrame(const engine::InputState& in);
    // Space or Enter on a keyboard.
    static bool WasStartKeyPressedThisFrame(const engine::InputState& in);
    // Fingers on the screen now (not those that lifted this frame).
    static int TouchCount(const engine::InputState& in);
};

}  // namespace game
