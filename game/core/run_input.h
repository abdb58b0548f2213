#pragma once
// What the run controller reads of the player's input each frame. The world's RunInput
// service answers (the program installs one over its input devices, tests their own);
// without one nothing is pressed.
namespace game {

class RunInput {
public:
    virtual ~RunInput() = default;
    // The shot input went down this frame (Space, a touch-down or the left mouse button,
    // the gamepad's shot button).
    virtual bool WasShotButtonPressedThisFrame() const = 0;
    // Escape, or the gamepad's Start.
    virtual bool WasPauseButtonPressedThisFrame() const = 0;
    // Space or Enter on a keyboard.
    virtual bool WasStartKeyPressedThisFrame() const = 0;
    // Fingers on the screen now.
    virtual int TouchCount() const = 0;
};

}  // namespace game
