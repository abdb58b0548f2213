#pragma once
// Every input question of the game in one vocabulary (held, pressed this frame, released this
// frame), whatever the device: keyboard, mouse, touch screen or gamepad. Queries read this
// frame's devices and, for the gamepad's shot, special and slow buttons, the bindings of the
// save record at every call, so a new binding takes effect at once. No state, no side effects.
// In each query the keyboard and pointer are asked first, the gamepad last; an absent gamepad
// reads as nothing held.
#include <cstdint>

#include "engine/input/input.h"

namespace game {

struct InputAssistant {
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };

    // Space, the primary pointer's button 0 (left mouse button or a finger), the shot button.
    static bool IsShotButtonPressed(const engine::InputState& in);
    static bool WasShotButtonPressedThisFrame(const engine::InputState& in);
    // Z, the primary pointer's button 1 (right mouse button), the special button.
    static bool WasSPButtonPressedThisFrame(const engine::InputState& in);
    // Either Shift key, the low-speed button.
    static bool IsSlowButtonPressed(const engine::InputState& in);
    // Escape, or Start.
    static bool WasPauseButtonPressedThisFrame(const engine::InputState& in);
    // Escape, or East.
    static bool WasBackButtonPressedThisFrame(const engine::InputState& in);
    // Right arrow or D; d-pad right or the left stick pushed right.
    static bool WasRightButtonPressedThisFrame(const engine::InputState& in);
    static bool WasLeftButtonPressedThisFrame(const engine::InputState& in);
    // Any arrow key (not W, A, S, D), a d-pad direction or a stick direction, this frame.
    static bool IsArrowButtonPressed(const engine::InputState& in);

    // -1, 0 or +1 from held keys: A / Left and D / Right, S / Down and W / Up.
    static float GetAxisRaw(const engine::InputState& in, Axis axis);
    // Without a gamepad any key pressed this frame; with one, any gamepad button code instead.
    static bool GetAnyButtonDown(const engine::InputState& in);
    // The left stick, or (0, 0) below length `dead` or without a gamepad; not rescaled.
    static engine::Vec2 GetJoystickVector(const engine::InputState& in, float dead);
    // Mouse buttons: 0 left, 1 right, 2 middle; any other id reads false.
    static bool GetMouseButtonDown(const engine::InputState& in, int id);
    static bool GetMouseButton(const engine::InputState& in, int id);
    static bool GetMouseButtonUp(const engine::InputState& in, int id);
};

}  // namespace game
