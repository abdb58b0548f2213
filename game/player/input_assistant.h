#pragma once
// Every input question of the game in one vocabulary (held, pressed this frame, released this
// frame), whatever the device: keyboard, mouse, touch screen or gamepad. An assistant reads
// this frame's devices, the keyboard's keys for play (the session's Keyboard()) and, for the
// gamepad's shot, special and slow buttons, the bindings of the session's save record; make
// one where you ask (InputAssistant(world()).…), so a new binding takes effect at once. The
// menus' questions (back, left, right, arrows, start) keep their own keys. No state of its
// own, no side effects.
// In each query the keyboard and pointer are asked first, the gamepad last; an absent gamepad
// reads as nothing held.
#include <cstdint>

#include "engine/input/input.h"
#include "game/persistence/key_config.h"
#include "game/persistence/keyboard_bindings.h"

namespace engine {
class World;
}

namespace game {

class InputAssistant {
public:
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };

    // All must outlive the assistant; without keys, the first ones.
    InputAssistant(const engine::InputState& in, const KeyConfig& bindings,
                   const KeyboardBindings& keys = DefaultKeys())
        : in_(in), bindings_(bindings), keys_(keys) {}
    // This frame's devices and the bindings of the world's session.
    explicit InputAssistant(const engine::World& world);

    // The shot's keys (Space), the primary pointer's button 0 (left mouse button or a
    // finger), the shot button.
    bool IsShotButtonPressed() const;
    bool WasShotButtonPressedThisFrame() const;
    // The special weapon's keys (Z), the primary pointer's button 1 (right mouse button), the
    // special button.
    bool WasSPButtonPressedThisFrame() const;
    // Slow movement's keys (either Shift key), the low-speed button.
    bool IsSlowButtonPressed() const;
    // Pause's keys (Escape), or Start.
    bool WasPauseButtonPressedThisFrame() const;
    // Escape, or East.
    bool WasBackButtonPressedThisFrame() const;
    // Right arrow or D; d-pad right or the left stick pushed right.
    bool WasRightButtonPressedThisFrame() const;
    bool WasLeftButtonPressedThisFrame() const;
    // Any arrow key (not W, A, S, D), a d-pad direction or a stick direction, this frame.
    bool IsArrowButtonPressed() const;

    // -1, 0 or +1 from the held keys of the moves (A / Left and D / Right, S / Down and
    // W / Up).
    float GetAxisRaw(Axis axis) const;
    // Without a gamepad any key pressed this frame; with one, any gamepad button code instead.
    bool GetAnyButtonDown() const;
    // The left stick, or (0, 0) below length `dead` or without a gamepad; not rescaled.
    engine::Vec2 GetJoystickVector(float dead) const;
    // Mouse buttons: 0 left, 1 right, 2 middle; any other id reads false.
    bool GetMouseButtonDown(int id) const;
    bool GetMouseButton(int id) const;
    bool GetMouseButtonUp(int id) const;

    // Space or Enter on a keyboard (what starts a stage besides the shot).
    bool WasStartKeyPressedThisFrame() const;
    // Fingers on the screen now (not those that lifted this frame).
    int TouchCount() const;
    // This frame the window went to the background or was minimised, or the gamepad in use
    // was unplugged: play cannot go on as the player left it.
    bool WasPlayInterruptedThisFrame() const;

private:
    static const KeyboardBindings& DefaultKeys();
    const engine::InputState& in_;
    const KeyConfig& bindings_;
    const KeyboardBindings& keys_;
};

}  // namespace game
