/*
 * Folds device events into per-frame state: held bits carry over from frame to frame, while
 * beginFrame() clears the pressed and released bits. A frame runs beginFrame(), then apply() for
 * its events, then the queries. A key or button goes down only when it is not held and up only
 * when it is, so a repeat makes no second edge. A tap within one frame leaves both edges set and
 * held false.
 */
#include <algorithm>

#include "engine/input/input.h"

namespace engine {
namespace {

// Rejects 0 (Key::Unknown) and anything from 512 up. The bitsets' operator[] does no range check,
// so this is tested before indexing.
bool validKey(int code) {
    return code > 0 && code < kKeyCount;
}
bool validMouseButton(int button) {
    return button >= 0 && button < kMouseButtonCount;
}
bool touching(const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
}

// The threshold itself counts, and the axes are tested separately: (0.6, 0.6) leans Right and Up
// at once.
bool leans(Vec2 stick, StickDirection direction) {
    switch (direction) {
        case StickDirection::Left:
            return stick.x <= -kStickPressThreshold;
        case StickDirection::Right:
            return stick.x >= kStickPressThreshold;
        case StickDirection::Up:
            return stick.y >= kStickPressThreshold;
        case StickDirection::Down:
            return stick.y <= -kStickPressThreshold;
    }
    return false;
}

}  // namespace

void InputState::beginFrame() {
    keysPressed_.reset();
    keysReleased_.reset();
    mousePressed_.reset();
    mouseReleased_.reset();
    // Finished touches stayed listed through their last frame. They must go before the loop below,
    // which would otherwise mark them Stationary and bring them back to life.
    std::erase_if(touches_, [](const Touch& t) { return !touching(t); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    firstFingerPressed_ = firstFingerReleased_ = false;
    gamepadPressed_.reset();
    gamepadReleased_.reset();
    // The reference for stickPressed(), taken before this frame's stick events arrive.
    stickAtFrameStart_ = stick_;
    text_.clear();
    quitRequested_ = windowResized_ = fullscreenToggled_ = altEnterPressed_ = false;
    focusLost_ = gamepadLost_ = false;
}

// Drops held buttons without a released edge, so a button held at a disconnect simply reads as up.
// gamepadLost_ is left alone, so a disconnect followed by a connect in one frame still reports the
// loss.
void InputState::resetGamepad(bool connected) {
    gamepadConnected_ = connected;
    gamepadHeld_.reset();
    gamepadPressed_.reset();
    gamepadReleased_.reset();
    stick_ = stickAtFrameStart_ = {};
}

// Values that equal a fresh state's are left out. The connect has to precede the buttons and
// stick, because apply() ignores those without a gamepad.
std::vector<InputEvent> InputState::heldAsEvents() const {
    std::vector<InputEvent> out;
    if (windowSize_ != Vec2{}) out.push_back(InputEvent::resize(windowSize_));
    if (!windowFocused_) out.push_back(InputEvent::focusLost());
    if (mousePosition_ != Vec2{}) out.push_back(InputEvent::mouseMove(mousePosition_));
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (mouseHeld_[b]) out.push_back(InputEvent::mouseDown(b));
    for (int k = 0; k < kKeyCount; ++k)
        if (keysHeld_[k]) out.push_back(InputEvent::keyDown(Key(k)));
    for (const Touch& t : touches_)
        if (touching(t)) out.push_back(InputEvent::touchBegan(t.fingerId, t.position));
    if (gamepadConnected_) {
        out.push_back(InputEvent::gamepadConnect());
        for (int code = 0; code < kGamepadCodeLimit; ++code)
            if (gamepadHeld_[code]) out.push_back({InputEventType::GamepadDown, code});
        if (stick_ != Vec2{}) out.push_back(InputEvent::gamepadStick(stick_));
    }
    return out;
}

void InputState::applyTouch(const InputEvent& e) {
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.code; });
    if (e.type == InputEventType::TouchBegan) {
        if (e.code < 0) return;
        // A finger that lifts and lands again in one frame reuses its entry, so an id is never
        // listed twice. The phase returns to Began, but firstFingerReleased_ still holds the
        // release.
        if (it == touches_.end()) it = touches_.insert(touches_.end(), Touch{e.code});
        *it = Touch{e.code, TouchPhase::Began, e.position, {}};
        if (e.code == 0) firstFingerPressed_ = true;
        return;
    }
    // An ended finger is still listed until beginFrame(), so being found is not enough.
    if (it == touches_.end() || !touching(*it)) return;
    if (e.type != InputEventType::TouchCanceled) {
        // Adds up several moves before the position is overwritten: from x 10 to 14 to 20 gives 4
        // + 6 = 10. A finger that landed this frame keeps a zero delta.
        if (it->phase != TouchPhase::Began) it->delta += e.position - it->position;
        it->position = e.position;
    }
    if (e.type == InputEventType::TouchMoved) {
        // Began outlasts moves in the same frame, so readers of the phase still see the
        // touch-down.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        return;
    }
    it->phase = e.type == InputEventType::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
    if (e.code == 0) firstFingerReleased_ = true;
}

bool InputState::anyKeyPressed() const {
    std::bitset<kKeyCount> keys = keysPressed_;
    for (Key own : {Key::F3, Key::F11, Key::F12, Key::LeftAlt, Key::RightAlt}) keys.reset(size_t(own));
    // The flag does not tell which Enter was pressed, so both are dropped.
    if (altEnterPressed_) keys.reset(size_t(Key::Enter)).reset(size_t(Key::KpEnter));
    return keys.any();
}

void InputState::apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::KeyDown:
            if (!validKey(e.code) || keysHeld_[e.code]) return;
            keysHeld_[e.code] = keysPressed_[e.code] = true;
            // Alt must already be held when Enter arrives; Enter first and Alt second does not
            // count, even within one frame.
            if ((e.code == int(Key::Enter) || e.code == int(Key::KpEnter)) &&
                (keyHeld(Key::LeftAlt) || keyHeld(Key::RightAlt)))
                altEnterPressed_ = true;
            if (e.code == int(Key::F11) || altEnterPressed_) fullscreenToggled_ = true;
            return;
        case InputEventType::KeyUp:
            if (!validKey(e.code) || !keysHeld_[e.code]) return;
            keysHeld_[e.code] = false;
            keysReleased_[e.code] = true;
            return;
        case InputEventType::MouseMove:
            mousePosition_ = e.position;
            return;
        case InputEventType::MouseDown:
            if (!validMouseButton(e.code) || mouseHeld_[e.code]) return;
            mouseHeld_[e.code] = mousePressed_[e.code] = true;
            return;
        case InputEventType::MouseUp:
            if (!validMouseButton(e.code) || !mouseHeld_[e.code]) return;
            mouseHeld_[e.code] = false;
            mouseReleased_[e.code] = true;
            return;
        case InputEventType::TouchBegan:
        case InputEventType::TouchMoved:
        case InputEventType::TouchEnded:
        case InputEventType::TouchCanceled:
            applyTouch(e);
            return;
        case InputEventType::GamepadConnect:
            resetGamepad(true);
            return;
        case InputEventType::GamepadDisconnect:
            // Checked before resetGamepad() clears the connection; a disconnect with no gamepad
            // reports no loss.
            if (gamepadConnected_) gamepadLost_ = true;
            resetGamepad(false);
            return;
        case InputEventType::GamepadDown:
            if (!gamepadConnected_ || !isGamepadButtonCode(e.code) || gamepadHeld_[e.code]) return;
            gamepadHeld_[e.code] = gamepadPressed_[e.code] = true;
            return;
        case InputEventType::GamepadUp:
            if (!gamepadConnected_ || !isGamepadButtonCode(e.code) || !gamepadHeld_[e.code]) return;
            gamepadHeld_[e.code] = false;
            gamepadReleased_[e.code] = true;
            return;
        case InputEventType::GamepadStick:
            if (!gamepadConnected_) return;
            // Each axis is clamped alone, so (1.5, -0.2) becomes (1, -0.2) and a full diagonal may
            // be longer than 1.
            stick_ = {std::clamp(e.position.x, -1.0f, 1.0f), std::clamp(e.position.y, -1.0f, 1.0f)};
            return;
        case InputEventType::Text:
            text_ += e.text;
            return;
        case InputEventType::Resize:
            windowSize_ = e.position;
            windowResized_ = true;
            return;
        case InputEventType::Quit:
            quitRequested_ = true;
            return;
        case InputEventType::FocusLost:
            // Only the change from focused to unfocused raises the flag; a repeated FocusLost does
            // not.
            if (windowFocused_) focusLost_ = true;
            windowFocused_ = false;
            return;
        case InputEventType::FocusGained:
            windowFocused_ = true;
            return;
    }
}

bool InputState::keyHeld(Key key) const {
    return validKey(int(key)) && keysHeld_[int(key)];
}
bool InputState::keyPressed(Key key) const {
    return validKey(int(key)) && keysPressed_[int(key)];
}
bool InputState::keyReleased(Key key) const {
    return validKey(int(key)) && keysReleased_[int(key)];
}

bool InputState::mouseHeld(int b) const {
    return validMouseButton(b) && mouseHeld_[b];
}
bool InputState::mousePressed(int b) const {
    return validMouseButton(b) && mousePressed_[b];
}
bool InputState::mouseReleased(int b) const {
    return validMouseButton(b) && mouseReleased_[b];
}

// Also finds a finger that ended or was cancelled this frame, so callers that need it down must
// check its phase, as pointerHeld() does.
const Touch* InputState::touch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool InputState::gamepadHeld(int code) const {
    return isGamepadButtonCode(code) && gamepadHeld_[code];
}
bool InputState::gamepadPressed(int code) const {
    return isGamepadButtonCode(code) && gamepadPressed_[code];
}
bool InputState::gamepadReleased(int code) const {
    return isGamepadButtonCode(code) && gamepadReleased_[code];
}

// Opposite directions cancel: Left and Right held together give 1 - 1 = 0.
Vec2 InputState::dpad() const {
    auto axis = [&](GamepadButton minus, GamepadButton plus) {
        return float(gamepadHeld(plus)) - float(gamepadHeld(minus));
    };
    return {axis(GamepadButton::DpadLeft, GamepadButton::DpadRight),
            axis(GamepadButton::DpadDown, GamepadButton::DpadUp)};
}

bool InputState::stickHeld(StickDirection direction) const {
    return leans(stick_, direction);
}
bool InputState::stickPressed(StickDirection direction) const {
    // Compares with the frame's start, not event by event: 0.3 to 0.7 is a press, 0.6 to 0.7 is
    // not, and a lean that comes and goes within one frame is missed.
    return leans(stick_, direction) && !leans(stickAtFrameStart_, direction);
}

bool InputState::pointerHeld(int button) const {
    if (button == 0) {
        const Touch* first = touch(0);
        if (first && touching(*first)) return true;
    }
    // The limit of 2 keeps the middle button out; mouseHeld() turns away negative numbers.
    return button < 2 && mouseHeld(button);
}
bool InputState::pointerPressed(int button) const {
    // Uses the flag rather than the touch's phase, which is already Ended when a finger taps
    // within one frame.
    return (button == 0 && firstFingerPressed_) || (button < 2 && mousePressed(button));
}
bool InputState::pointerReleased(int button) const {
    return (button == 0 && firstFingerReleased_) || (button < 2 && mouseReleased(button));
}
Vec2 InputState::pointerPosition() const {
    const Touch* first = touch(0);
    // On the frame the finger lifts this still gives its last position, so a release can be
    // placed; the next frame falls back to the mouse.
    return first ? first->position : mousePosition_;
}

}  // namespace engine
