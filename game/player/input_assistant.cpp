/*
 * Turns raw device state into the game's input questions. Play actions go through the keyboard
 * bindings and the gamepad's configured codes, while menu questions name their keys directly. The
 * object holds references only and each answer is computed from the current input state, so asking
 * twice in one frame gives the same result. Small helpers put the gamepad's presence test in front
 * of its button and stick reads.
 */
#include "game/player/input_assistant.h"

#include "engine/scene/scene.h"
#include "game/core/session.h"

namespace game {

namespace {

using engine::GamepadButton;
using engine::InputState;
using engine::Key;
using engine::StickDirection;

bool PadHeld(const InputState& in, int32_t code) {
    return in.gamepadConnected() && in.gamepadHeld(code);
}
bool PadPressed(const InputState& in, int32_t code) {
    return in.gamepadConnected() && in.gamepadPressed(code);
}
bool PadPressed(const InputState& in, GamepadButton b) {
    return PadPressed(in, static_cast<int32_t>(b));
}
bool StickPressed(const InputState& in, StickDirection d) {
    return in.gamepadConnected() && in.stickPressed(d);
}

// Ids come from callers as plain ints, so each mouse query checks the range first and a bad id
// never reaches the input state.
bool ValidMouseButton(int id) {
    return id >= 0 && id < engine::kMouseButtonCount;
}

// Every code of the button list, aliases included (they name the same codes).
constexpr int32_t kButtonCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 32, 33};

}  // namespace

// Binds references into the world's input and session rather than copying them, so an assistant
// made this way must not be kept beyond either.
InputAssistant::InputAssistant(const engine::World& world)
    : InputAssistant(engine::input(world), Session::Of(world).activeData.gameSettings.keyConfig,
                     Session::Of(world).Keyboard()) {}

const KeyboardBindings& InputAssistant::DefaultKeys() {
    // A static local outlives every assistant, which the reference member keys_ needs; a temporary
    // default would dangle.
    static const KeyboardBindings keys = KeyboardBindings::Defaults();  // constant, shared by all
    return keys;
}

bool InputAssistant::IsShotButtonPressed() const {
    return keys_.Held(in_, PlayAction::Shot) || in_.pointerHeld(0) || PadHeld(in_, bindings_.shotButton);
}

bool InputAssistant::WasShotButtonPressedThisFrame() const {
    // Asks for the press itself, so holding the button answers true here once, while
    // IsShotButtonPressed stays true for as long as it is held.
    return keys_.Pressed(in_, PlayAction::Shot) || in_.pointerPressed(0) ||
           PadPressed(in_, bindings_.shotButton);
}

bool InputAssistant::WasSPButtonPressedThisFrame() const {
    return keys_.Pressed(in_, PlayAction::Special) || in_.pointerPressed(1) ||
           PadPressed(in_, bindings_.spButton);
}

bool InputAssistant::IsSlowButtonPressed() const {
    return keys_.Held(in_, PlayAction::Slow) || PadHeld(in_, bindings_.lowSpeedButton);
}

bool InputAssistant::WasPauseButtonPressedThisFrame() const {
    return keys_.Pressed(in_, PlayAction::Pause) || PadPressed(in_, GamepadButton::Start);
}

bool InputAssistant::WasBackButtonPressedThisFrame() const {
    // Escape is fixed here, while pause asks the bindings: moving pause to another key leaves back
    // on Escape.
    return in_.keyPressed(Key::Escape) || PadPressed(in_, GamepadButton::East);
}

bool InputAssistant::WasRightButtonPressedThisFrame() const {
    return in_.keyPressed(Key::Right) || in_.keyPressed(Key::D) ||
           PadPressed(in_, GamepadButton::DpadRight) || StickPressed(in_, StickDirection::Right);
}

bool InputAssistant::WasLeftButtonPressedThisFrame() const {
    return in_.keyPressed(Key::Left) || in_.keyPressed(Key::A) || PadPressed(in_, GamepadButton::DpadLeft) ||
           StickPressed(in_, StickDirection::Left);
}

bool InputAssistant::IsArrowButtonPressed() const {
    if (in_.keyPressed(Key::Left) || in_.keyPressed(Key::Right) || in_.keyPressed(Key::Up) ||
        in_.keyPressed(Key::Down))
        return true;
    // Both loops find nothing without a gamepad, because the helpers test the connection for each
    // direction.
    for (StickDirection d :
         {StickDirection::Left, StickDirection::Right, StickDirection::Up, StickDirection::Down})
        if (StickPressed(in_, d)) return true;
    for (GamepadButton b :
         {GamepadButton::DpadLeft, GamepadButton::DpadRight, GamepadButton::DpadUp, GamepadButton::DpadDown})
        if (PadPressed(in_, b)) return true;
    return false;
}

float InputAssistant::GetAxisRaw(Axis axis) const {
    auto held = [this](PlayAction a) { return keys_.Held(in_, a) ? 1.0f : 0.0f; };
    switch (axis) {
        case Axis::Horizontal:
            // Opposite keys cancel: Right and Left held together give 1 - 1 = 0, and Right alone
            // gives 1. Diagonals are not shortened here; the caller normalises them.
            return held(PlayAction::Right) - held(PlayAction::Left);
        case Axis::Vertical:
            return held(PlayAction::Up) - held(PlayAction::Down);
    }
    // Reached only by an Axis value outside the two enumerators, such as one cast from an int.
    return 0;
}

bool InputAssistant::GetAnyButtonDown() const {
    // A connected gamepad takes over completely: key presses are then not looked at.
    if (!in_.gamepadConnected()) return in_.anyKeyPressed();
    for (int32_t code : kButtonCodes)
        if (in_.gamepadPressed(code)) return true;
    return false;
}

engine::Vec2 InputAssistant::GetJoystickVector(float dead) const {
    if (!in_.gamepadConnected()) return {};
    engine::Vec2 v = in_.leftStick();
    // The test is on the length, not on each axis: with a dead zone of 0.2, (0.1, 0.1) has length
    // 0.14 and becomes zero, while (0.3, 0.1) comes back unchanged.
    return v.length() < dead ? engine::Vec2{} : v;
}

bool InputAssistant::GetMouseButtonDown(int id) const {
    return ValidMouseButton(id) && in_.mousePressed(id);
}

bool InputAssistant::GetMouseButton(int id) const {
    return ValidMouseButton(id) && in_.mouseHeld(id);
}

bool InputAssistant::GetMouseButtonUp(int id) const {
    return ValidMouseButton(id) && in_.mouseReleased(id);
}

bool InputAssistant::WasStartKeyPressedThisFrame() const {
    return in_.keyPressed(Key::Space) || in_.keyPressed(Key::Enter);
}

bool InputAssistant::WasPlayInterruptedThisFrame() const {
    return in_.focusLost() || in_.gamepadLost();
}

int InputAssistant::TouchCount() const {
    int count = 0;
    // Fingers that ended or were cancelled can still be listed for this frame, so they are left
    // out by phase.
    for (const engine::Touch& t : in_.touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) ++count;
    return count;
}

}  // namespace game
