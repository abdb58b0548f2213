#include "game/player/input_assistant.h"

#include "game/persistence/save_data.h"

namespace game {

namespace {

using engine::GamepadButton;
using engine::InputState;
using engine::Key;
using engine::StickDirection;

const KeyConfig& Bindings() {
    return SaveData::activeData.gameSettings.keyConfig;
}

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

bool ValidMouseButton(int id) {
    return id >= 0 && id < engine::kMouseButtonCount;
}

// Every code of the button list, aliases included (they name the same codes).
constexpr int32_t kButtonCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 32, 33};

}  // namespace

bool InputAssistant::IsShotButtonPressed(const InputState& in) {
    return in.keyHeld(Key::Space) || in.pointerHeld(0) || PadHeld(in, Bindings().shotButton);
}

bool InputAssistant::WasShotButtonPressedThisFrame(const InputState& in) {
    return in.keyPressed(Key::Space) || in.pointerPressed(0) || PadPressed(in, Bindings().shotButton);
}

bool InputAssistant::WasSPButtonPressedThisFrame(const InputState& in) {
    return in.keyPressed(Key::Z) || in.pointerPressed(1) || PadPressed(in, Bindings().spButton);
}

bool InputAssistant::IsSlowButtonPressed(const InputState& in) {
    return in.keyHeld(Key::LeftShift) || in.keyHeld(Key::RightShift) ||
           PadHeld(in, Bindings().lowSpeedButton);
}

bool InputAssistant::WasPauseButtonPressedThisFrame(const InputState& in) {
    return in.keyPressed(Key::Escape) || PadPressed(in, GamepadButton::Start);
}

bool InputAssistant::WasBackButtonPressedThisFrame(const InputState& in) {
    return in.keyPressed(Key::Escape) || PadPressed(in, GamepadButton::East);
}

bool InputAssistant::WasRightButtonPressedThisFrame(const InputState& in) {
    return in.keyPressed(Key::Right) || in.keyPressed(Key::D) || PadPressed(in, GamepadButton::DpadRight) ||
           StickPressed(in, StickDirection::Right);
}

bool InputAssistant::WasLeftButtonPressedThisFrame(const InputState& in) {
    return in.keyPressed(Key::Left) || in.keyPressed(Key::A) || PadPressed(in, GamepadButton::DpadLeft) ||
           StickPressed(in, StickDirection::Left);
}

bool InputAssistant::IsArrowButtonPressed(const InputState& in) {
    if (in.keyPressed(Key::Left) || in.keyPressed(Key::Right) || in.keyPressed(Key::Up) ||
        in.keyPressed(Key::Down))
        return true;
    for (StickDirection d :
         {StickDirection::Left, StickDirection::Right, StickDirection::Up, StickDirection::Down})
        if (StickPressed(in, d)) return true;
    for (GamepadButton b :
         {GamepadButton::DpadLeft, GamepadButton::DpadRight, GamepadButton::DpadUp, GamepadButton::DpadDown})
        if (PadPressed(in, b)) return true;
    return false;
}

float InputAssistant::GetAxisRaw(const InputState& in, Axis axis) {
    auto held = [&in](Key a, Key b) { return in.keyHeld(a) || in.keyHeld(b); };
    switch (axis) {
        case Axis::Horizontal:
            return (held(Key::D, Key::Right) ? 1.0f : 0.0f) - (held(Key::A, Key::Left) ? 1.0f : 0.0f);
        case Axis::Vertical:
            return (held(Key::W, Key::Up) ? 1.0f : 0.0f) - (held(Key::S, Key::Down) ? 1.0f : 0.0f);
    }
    return 0;
}

bool InputAssistant::GetAnyButtonDown(const InputState& in) {
    if (!in.gamepadConnected()) return in.anyKeyPressed();
    for (int32_t code : kButtonCodes)
        if (in.gamepadPressed(code)) return true;
    return false;
}

engine::Vec2 InputAssistant::GetJoystickVector(const InputState& in, float dead) {
    if (!in.gamepadConnected()) return {};
    engine::Vec2 v = in.leftStick();
    return v.length() < dead ? engine::Vec2{} : v;
}

bool InputAssistant::GetMouseButtonDown(const InputState& in, int id) {
    return ValidMouseButton(id) && in.mousePressed(id);
}

bool InputAssistant::GetMouseButton(const InputState& in, int id) {
    return ValidMouseButton(id) && in.mouseHeld(id);
}

bool InputAssistant::GetMouseButtonUp(const InputState& in, int id) {
    return ValidMouseButton(id) && in.mouseReleased(id);
}

}  // namespace game
