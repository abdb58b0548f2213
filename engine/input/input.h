#pragma once
// Input devices, read once per frame: the keyboard, the mouse, touches, the current gamepad and the
// primary pointer (mouse button 0, or the first finger). Every device change is an InputEvent; a
// backend supplies each frame's events and InputState::apply() folds them into the frame's state:
//   SdlInput       SDL events of the window, keyboard, mouse, touch screen and game controllers
//   ScriptedInput  events read from a script file (the format is in docs/scripted-input.md), for
//   headless runs InputRecorder  writes every frame's events in the script format, so a played game replays
// InputDevices ties them together: the program holds one, calls update() at the start of every
// frame and offers its state to the world; components read it with input(world()).
// Positions are window pixels, origin at the top-left corner, y down.
#include <bitset>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

class World;
class Log;  // engine/io/log.h

// Keyboard keys by USB HID usage id (the same numbers as SDL scancodes), so a key without a name
// here still has a code. Letters name the key's position on a US layout.
// clang-format off
enum class Key : uint16_t {
    Unknown = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Enter = 40, Escape, Backspace, Tab, Space, Minus, Equals, LeftBracket, RightBracket, Backslash,
    Semicolon = 51, Apostrophe, Grave, Comma, Period, Slash, CapsLock,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PrintScreen = 70, ScrollLock, Pause, Insert, Home, PageUp, Delete, End, PageDown,
    Right = 79, Left, Down, Up,
    NumLock = 83, KpDivide, KpMultiply, KpMinus, KpPlus, KpEnter,
    Kp1 = 89, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9, Kp0, KpPeriod,
    LeftCtrl = 224, LeftShift, LeftAlt, LeftGui, RightCtrl, RightShift, RightAlt, RightGui,
};
// clang-format on
inline constexpr int kKeyCount = 512;

// The key's script name ("Space", "LeftShift", "A"); empty for a key without one.
std::string_view keyName(Key key);
// The key named `name` (case-sensitive), or nothing.
std::optional<Key> keyFromName(std::string_view name);

// Gamepad buttons by the game's button code, the number a binding is saved as. Face buttons are
// named by position; the aliases name the same codes.
// clang-format off
enum class GamepadButton : int32_t {
    DpadUp = 0, DpadDown = 1, DpadLeft = 2, DpadRight = 3,
    North = 4, East = 5, South = 6, West = 7,
    LeftStick = 8, RightStick = 9, LeftShoulder = 10, RightShoulder = 11, Start = 12, Select = 13,
    LeftTrigger = 32, RightTrigger = 33,
    Y = 4, Triangle = 4, B = 5, Circle = 5, A = 6, Cross = 6, X = 7, Square = 7,
};
// clang-format on
inline constexpr int kGamepadCodeLimit = 34;  // every code is below this
// True for a code that names a button of the list above.
bool isGamepadButtonCode(int code);
// The canonical name of a button code ("South", "LeftTrigger"); empty for other codes.
std::string_view gamepadButtonName(int code);
// The code named `name`, aliases included ("A", "Cross" and "South" give 6), or nothing.
std::optional<int> gamepadButtonFromName(std::string_view name);

// How far (0..1) a stick must lean in a direction for that direction to count as a held button.
inline constexpr float kStickPressThreshold = 0.5f;
enum class StickDirection { Left, Right, Up, Down };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
    int fingerId = 0;  // 0 for the first finger down, then the lowest free number
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;  // window pixels
    Vec2 delta;     // window pixels moved since the previous frame
    bool operator==(const Touch&) const = default;
};

// Mouse buttons: 0 left, 1 right, 2 middle.
inline constexpr int kMouseButtonCount = 3;

// One change of a device. `code` is the key, mouse button, finger id or gamepad button code;
// `position` is the mouse or touch position, the left stick (-1..1, y up) or the window size.
// clang-format off
enum class InputEventType {
    KeyDown, KeyUp,
    MouseMove, MouseDown, MouseUp,
    TouchBegan, TouchMoved, TouchEnded, TouchCanceled,
    GamepadConnect, GamepadDisconnect, GamepadDown, GamepadUp, GamepadStick,
    Text,    // UTF-8 characters typed, for text fields
    Resize,  // the window's new size in pixels
    Quit,    // the window was closed
    FocusLost, FocusGained,  // the window went to the background (or was minimised), and back
};
// clang-format on
struct InputEvent {
    InputEventType type = InputEventType::Quit;
    int code = 0;
    Vec2 position;
    std::string text;
    bool operator==(const InputEvent&) const = default;

    static InputEvent keyDown(Key k) { return {InputEventType::KeyDown, int(k)}; }
    static InputEvent keyUp(Key k) { return {InputEventType::KeyUp, int(k)}; }
    static InputEvent mouseMove(Vec2 p) { return {InputEventType::MouseMove, 0, p}; }
    static InputEvent mouseDown(int button) { return {InputEventType::MouseDown, button}; }
    static InputEvent mouseUp(int button) { return {InputEventType::MouseUp, button}; }
    static InputEvent touchBegan(int id, Vec2 p) { return {InputEventType::TouchBegan, id, p}; }
    static InputEvent touchMoved(int id, Vec2 p) { return {InputEventType::TouchMoved, id, p}; }
    static InputEvent touchEnded(int id, Vec2 p) { return {InputEventType::TouchEnded, id, p}; }
    static InputEvent touchCanceled(int id) { return {InputEventType::TouchCanceled, id}; }
    static InputEvent gamepadConnect() { return {InputEventType::GamepadConnect}; }
    static InputEvent gamepadDisconnect() { return {InputEventType::GamepadDisconnect}; }
    static InputEvent gamepadDown(GamepadButton b) { return {InputEventType::GamepadDown, int(b)}; }
    static InputEvent gamepadUp(GamepadButton b) { return {InputEventType::GamepadUp, int(b)}; }
    static InputEvent gamepadStick(Vec2 v) { return {InputEventType::GamepadStick, 0, v}; }
    static InputEvent typed(std::string utf8) { return {InputEventType::Text, 0, {}, std::move(utf8)}; }
    static InputEvent resize(Vec2 size) { return {InputEventType::Resize, 0, size}; }
    static InputEvent quit() { return {InputEventType::Quit}; }
    static InputEvent focusLost() { return {InputEventType::FocusLost}; }
    static InputEvent focusGained() { return {InputEventType::FocusGained}; }
};

// The devices as seen in one frame: what is held now, and what went down or up since the previous
// frame. Absent devices read as nothing held; unknown keys, buttons and codes read as false.
class InputState {
public:
    // Starts a frame: clears this frame's edges, text and window flags, drops touches that ended or
    // were cancelled in the previous frame and marks the rest Stationary until they move.
    void beginFrame();
    // Folds one event into the frame. Events that change nothing (a key already held going down, a
    // finger that is not down moving) are ignored.
    void apply(const InputEvent& event);

    bool keyHeld(Key key) const;
    bool keyPressed(Key key) const;   // went down this frame
    bool keyReleased(Key key) const;  // went up this frame
    // A key went down this frame, other than the program's own: F3, F11, F12, Alt, and Enter
    // pressed with Alt (the fullscreen switch). None of them stands for "any key".
    bool anyKeyPressed() const;

    bool mouseHeld(int button) const;
    bool mousePressed(int button) const;
    bool mouseReleased(int button) const;
    Vec2 mousePosition() const { return mousePosition_; }

    // Fingers on the screen this frame, including those that ended or were cancelled this frame.
    std::span<const Touch> touches() const { return touches_; }
    const Touch* touch(int fingerId) const;  // nullptr when that finger is not down

    // The current gamepad (the most recently used or connected one).
    bool gamepadConnected() const { return gamepadConnected_; }
    // The current gamepad went away this frame (another pad may have taken its place).
    bool gamepadLost() const { return gamepadLost_; }
    bool gamepadHeld(int code) const;
    bool gamepadPressed(int code) const;
    bool gamepadReleased(int code) const;
    bool gamepadHeld(GamepadButton b) const { return gamepadHeld(int(b)); }
    bool gamepadPressed(GamepadButton b) const { return gamepadPressed(int(b)); }
    bool gamepadReleased(GamepadButton b) const { return gamepadReleased(int(b)); }
    bool anyGamepadPressed() const { return gamepadPressed_.any(); }
    Vec2 leftStick() const { return stick_; }  // -1..1 on each axis, y up; (0, 0) without a gamepad
    Vec2 dpad() const;                         // -1, 0 or 1 on each axis from the d-pad, y up
    // A stick direction used as a button: held while the stick leans past kStickPressThreshold.
    bool stickHeld(StickDirection direction) const;
    bool stickPressed(StickDirection direction) const;

    // The basic pointer: mouse buttons 0 and 1, where the first finger (id 0) also counts as button 0
    // (down while it touches, pressed at its touch-down, released at its touch-up).
    bool pointerHeld(int button) const;
    bool pointerPressed(int button) const;
    bool pointerReleased(int button) const;
    Vec2 pointerPosition() const;  // the first finger while it touches, else the mouse

    // Characters typed this frame (UTF-8).
    const std::string& text() const { return text_; }

    bool quitRequested() const { return quitRequested_; }
    bool windowResized() const { return windowResized_; }
    Vec2 windowSize() const { return windowSize_; }  // pixels; (0, 0) until the first Resize
    // F11, or Enter with Alt, was pressed this frame.
    bool fullscreenToggled() const { return fullscreenToggled_; }
    // The window has the keyboard focus and is not minimised; true until a FocusLost.
    bool windowFocused() const { return windowFocused_; }
    // The window lost the focus (or was minimised) this frame.
    bool focusLost() const { return focusLost_; }

    // Events that bring a fresh state to what is held now: the window size and focus, the
    // mouse, keys, fingers still down, the gamepad with its buttons and stick. Applied and
    // followed by beginFrame(), they leave that frame with the same things held and nothing
    // pressed (how a replay starts in the middle of a session).
    std::vector<InputEvent> heldAsEvents() const;

    bool operator==(const InputState&) const = default;

private:
    void resetGamepad(bool connected);
    void applyTouch(const InputEvent& event);

    std::bitset<kKeyCount> keysHeld_, keysPressed_, keysReleased_;
    std::bitset<kMouseButtonCount> mouseHeld_, mousePressed_, mouseReleased_;
    Vec2 mousePosition_;
    std::vector<Touch> touches_;
    bool firstFingerPressed_ = false, firstFingerReleased_ = false;
    bool gamepadConnected_ = false;
    std::bitset<kGamepadCodeLimit> gamepadHeld_, gamepadPressed_, gamepadReleased_;
    Vec2 stick_, stickAtFrameStart_;
    std::string text_;
    bool quitRequested_ = false, windowResized_ = false, fullscreenToggled_ = false;
    bool altEnterPressed_ = false;
    Vec2 windowSize_;
    bool windowFocused_ = true, focusLost_ = false, gamepadLost_ = false;
};

// A source of device events.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends the events of frame `frame` (counted from 0, one per update of InputDevices).
    virtual void collect(int frame, std::vector<InputEvent>& events) = 0;
};

struct SdlInputDef {
    // False: report only window events (quit, resize), for a scripted run that still has a window.
    // Focus changes count as devices here: a script plays the same whatever the window does.
    bool devices = true;
    // False: no resize events either (a replay plays with its own recorded window sizes).
    bool resizes = true;
    // An SDL game-controller database (gamecontrollerdb.txt) to add to SDL's own mappings when
    // it exists; mappings from SDL_GAMECONTROLLERCONFIG keep precedence, as SDL gives them.
    std::string mappingsFile;
    // Where reading the mappings is reported; outlives the backend. None: not reported.
    Log* log = nullptr;
};

// Reads SDL's event queue: keyboard, mouse, touch, text, window events and game controllers,
// opened as they are connected, also during play. Needs SDL's event loop on this thread (the
// window's thread); it starts SDL's game controller subsystem itself. Mouse events that SDL makes
// up from touches are dropped, so a finger is not counted twice.
class SdlInput : public InputBackend {
public:
    explicit SdlInput(const SdlInputDef& def = {});
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    void collect(int frame, std::vector<InputEvent>& events) override;
    // Mappings taken from `mappingsFile` (not those SDL_GAMECONTROLLERCONFIG already gave): 0
    // without the file, -1 when SDL could not read it.
    int mappingsRead() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A script line that cannot be read. what() reads "SOURCE:LINE: problem" ("SOURCE: problem" for
// a file that cannot be read, line 0).
class InputScriptError : public std::runtime_error {
public:
    InputScriptError(const std::string& source, int line, const std::string& problem);
    int line() const { return line_; }

private:
    int line_;
};

struct ScriptedEvent {
    int frame = 0;
    InputEvent event;
    bool operator==(const ScriptedEvent&) const = default;
};

// Parses one line: its event, or nothing for a blank or comment line. Throws InputScriptError
// naming `source` and `lineNumber`.
std::optional<ScriptedEvent> parseInputScriptLine(std::string_view line, const std::string& source,
                                                  int lineNumber);
// Parses a whole script; `source` names it in errors. Events come out ordered by frame, events of
// one frame in the order written. Throws InputScriptError.
std::vector<ScriptedEvent> parseInputScript(std::string_view text, const std::string& source);
// One script line for `event` at `frame`, without the newline.
std::string formatInputEvent(int frame, const InputEvent& event);

// Plays a script in place of the devices.
// Far longer than any script a person or a recording writes (a recording of hours is a few MB).
inline constexpr size_t kMaxInputScriptBytes = size_t(64) << 20;

class ScriptedInput : public InputBackend {
public:
    explicit ScriptedInput(std::vector<ScriptedEvent> events);
    // Reads and parses a script file; throws InputScriptError (also when it cannot be read,
    // is a folder or is longer than kMaxInputScriptBytes).
    static std::unique_ptr<ScriptedInput> fromFile(const std::string& path);
    // Hands out every event of frames up to `frame` not handed out before.
    void collect(int frame, std::vector<InputEvent>& events) override;
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptedEvent> events_;
    size_t next_ = 0;
};

// Writes events in the script format, one line each, flushed at the end of every frame with events.
class InputRecorder {
public:
    explicit InputRecorder(std::ostream& out);
    // Creates or truncates the file; throws std::runtime_error when it cannot be opened.
    static std::unique_ptr<InputRecorder> toFile(const std::string& path);
    ~InputRecorder();
    void write(int frame, std::span<const InputEvent> events);

private:
    std::unique_ptr<std::ostream> owned_;
    std::ostream* out_;
};

// How the program's devices are set up from its command line.
struct InputDevicesDef {
    bool window = true;        // false when headless: no SDL devices, only the script (if any)
    std::string script;        // a script to play in place of the devices (--input FILE)
    std::string recording;     // a file to record every frame's events into (--record FILE)
    std::string mappingsFile;  // SdlInputDef::mappingsFile
    Log* log = nullptr;        // SdlInputDef::log
};

// The devices of one program: the backends (asked in the order added), an optional recorder, and the
// state that components read.
class InputDevices {
public:
    InputDevices() = default;
    // SDL devices with a window, or a script in their place (the window still reports quit and
    // resize); a recorder when asked. Throws InputScriptError for a bad script, std::runtime_error
    // for a recording that cannot be written.
    explicit InputDevices(const InputDevicesDef& def);
    // Offers the state to `world`'s components (see input()); the devices must outlive that use.
    void attach(World& world);
    void addBackend(std::unique_ptr<InputBackend> backend);
    void setRecorder(std::unique_ptr<InputRecorder> recorder);
    // One frame: begins the state's frame, collects and applies every backend's events, records them.
    void update();
    const InputState& state() const { return state_; }
    InputState& state() { return state_; }
    int frame() const { return frame_; }  // the number of the next update, from 0
    // The events the last update applied, in order.
    const std::vector<InputEvent>& lastEvents() const { return events_; }

private:
    std::vector<std::unique_ptr<InputBackend>> backends_;
    std::unique_ptr<InputRecorder> recorder_;
    std::vector<InputEvent> events_;
    InputState state_;
    int frame_ = 0;
};

// This frame's devices for components: `input(world()).keyPressed(Key::Space)`. A world without
// attached devices reads as nothing held.
const InputState& input(const World& world);

}  // namespace engine
