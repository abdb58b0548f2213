// SDL's event queue turned into input events. Game controllers are opened as SDL reports them; the
// most recently used or connected one is the current gamepad, and the others are tracked quietly so
// that switching to one reports the buttons it already holds.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/input/input.h"
#include "engine/io/log.h"

namespace engine {
namespace {

// handle() passes SDL's scancodes on as key codes unchanged, which works only while Key has the
// same numbers. A few keys and the total count are compared here, so a shift that touches them
// stops the build.
static_assert(int(Key::A) == SDL_SCANCODE_A && int(Key::Space) == SDL_SCANCODE_SPACE &&
              int(Key::Up) == SDL_SCANCODE_UP && int(Key::RightGui) == SDL_SCANCODE_RGUI &&
              kKeyCount == SDL_NUM_SCANCODES);

// The one place where SDL's controller buttons become the game's button codes. SDL names face
// buttons by position on an Xbox layout (A is the bottom one), which is what the codes mean too.
int gamepadCode(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return int(GamepadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return int(GamepadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return int(GamepadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return int(GamepadButton::DpadRight);
        case SDL_CONTROLLER_BUTTON_Y:
            return int(GamepadButton::North);
        case SDL_CONTROLLER_BUTTON_B:
            return int(GamepadButton::East);
        case SDL_CONTROLLER_BUTTON_A:
            return int(GamepadButton::South);
        case SDL_CONTROLLER_BUTTON_X:
            return int(GamepadButton::West);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return int(GamepadButton::LeftStick);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return int(GamepadButton::RightStick);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return int(GamepadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return int(GamepadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_START:
            return int(GamepadButton::Start);
        case SDL_CONTROLLER_BUTTON_BACK:
            return int(GamepadButton::Select);
        default:
            return -1;  // guide, paddles, touchpad: not part of the game's codes
    }
}
int triggerCode(Uint8 axis) {
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) return int(GamepadButton::LeftTrigger);
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return int(GamepadButton::RightTrigger);
    return -1;
}

// Triggers read as buttons; the gap keeps a trigger resting near the threshold from chattering.
constexpr float kTriggerPress = 0.5f, kTriggerRelease = 0.4f;
// A stick of a pad that is not current must lean this far to make it current.
constexpr float kStickUse = 0.5f;

// Sint16 reaches -32768, which divides to slightly below -1; the clamp keeps the result within the
// -1 to 1 that script stick values are held to.
float axisValue(Sint16 value) {
    return std::clamp(value / 32767.0f, -1.0f, 1.0f);
}

// SDL counts left, middle, right; the codes here go left, right, middle. Further buttons give -1
// and are dropped by handle().
int mouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Whether the later event makes the earlier one pointless, because it carries the full new
// position. Touch moves must also be of the same finger, or one finger's move would wipe out
// another's.
bool coalesces(const InputEvent& last, const InputEvent& next) {
    if (last.type != next.type) return false;
    return next.type == InputEventType::MouseMove || next.type == InputEventType::GamepadStick ||
           (next.type == InputEventType::TouchMoved && last.code == next.code);
}

}  // namespace

// Carries the state from one collect() to the next. collect() points out at the caller's vector
// and calls handle() for each SDL event; handle() and its helpers update pads, fingers and focus,
// and send results through push(). Since out is null between calls, push() must be reached only
// from within collect().
struct SdlInput::Impl {
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        std::bitset<kGamepadCodeLimit> held;
        Vec2 stick;  // y up
    };
    struct Finger {
        SDL_TouchID touch;
        SDL_FingerID finger;
        int id;
    };

    SdlInputDef def;
    bool controllers = false;
    int mappingsRead = 0;
    bool focused = true;  // as last reported, so minimising after a focus loss says nothing more
    std::vector<Pad> pads;
    // Instance id of the current pad, -1 for none. An id and not a pointer, since pads may move
    // its elements when it grows or shrinks.
    SDL_JoystickID current = -1;
    std::vector<Finger> fingers;
    std::vector<int> fingerIdsEnded;  // this frame's; the state drops those touches next frame
    Vec2 mouse{-1, -1}, windowSize;

    std::vector<InputEvent>* out = nullptr;
    // Where this collect()'s events begin in out, so that push() never merges into an event that
    // was there before.
    size_t firstOwn = 0;

    // Merges only with the newest event, so order is kept: move, click, move stays three events,
    // while three moves in a row become one with the last position. Neighbouring text events are
    // joined, since each holds new characters and replacing would lose some.
    void push(InputEvent e) {
        if (out->size() > firstOwn) {
            InputEvent& last = out->back();
            if (coalesces(last, e)) {
                last = std::move(e);
                return;
            }
            if (last.type == InputEventType::Text && e.type == InputEventType::Text) {
                last.text += e.text;
                return;
            }
        }
        out->push_back(std::move(e));
    }

    void handle(const SDL_Event& e);
    void handleFocus(Uint8 windowEvent);
    void handleController(const SDL_Event& e);
    void handleTouch(const SDL_TouchFingerEvent& t, Uint32 type);
    void makeCurrent(const Pad& pad);
    void setButton(Pad& pad, int code, bool down);
    Pad* findPad(SDL_JoystickID id) {
        auto it = std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return p.id == id; });
        return it == pads.end() ? nullptr : &*it;
    }
};

// Replays the pad's whole state after the connect event: held buttons by rising code, then the
// stick unless it is centred. held and stick therefore have to be updated before this is called.
void SdlInput::Impl::makeCurrent(const Pad& pad) {
    current = pad.id;
    push(InputEvent::gamepadConnect());
    for (int code = 0; code < kGamepadCodeLimit; ++code)
        if (pad.held[code]) push({InputEventType::GamepadDown, code});
    if (pad.stick != Vec2{}) push(InputEvent::gamepadStick(pad.stick));
}

void SdlInput::Impl::setButton(Pad& pad, int code, bool down) {
    // Code -1 is a button outside the game's codes. A repeat of the known state is dropped too,
    // which lets the trigger code call this on every axis motion without a stream of presses.
    if (code < 0 || pad.held[code] == down) return;
    // Recorded before makeCurrent, which then reports this very press along with the others held.
    // A release on a pad that is not current is only recorded.
    pad.held[code] = down;
    if (pad.id == current)
        push({down ? InputEventType::GamepadDown : InputEventType::GamepadUp, code});
    else if (down)
        makeCurrent(pad);
}

void SdlInput::Impl::handleController(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) return;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            if (findPad(id)) {
                SDL_GameControllerClose(controller);  // already open: drop the extra reference
                return;
            }
            pads.push_back({controller, id});
            makeCurrent(pads.back());
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            Pad* pad = findPad(e.cdevice.which);
            if (!pad) return;
            SDL_GameControllerClose(pad->controller);
            // Read before the erase, after which pad points at another element or past the end.
            bool wasCurrent = pad->id == current;
            pads.erase(pads.begin() + (pad - pads.data()));
            if (!wasCurrent) return;
            // The pad in the player's hands went away, even when another one takes over.
            current = -1;
            push(InputEvent::gamepadDisconnect());
            if (!pads.empty()) makeCurrent(pads.back());
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* pad = findPad(e.cbutton.which))
                setButton(*pad, gamepadCode(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = findPad(e.caxis.which);
            if (!pad) return;
            float value = axisValue(e.caxis.value);
            if (int code = triggerCode(e.caxis.axis); code >= 0) {
                // A held trigger stays down above 0.4, and one that is up needs 0.5. At 0.45 both
                // keep their state: the held one stays held and the other stays up.
                bool down = pad->held[code] ? value > kTriggerRelease : value >= kTriggerPress;
                setButton(*pad, code, down);
                return;
            }
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                pad->stick.x = value;
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                pad->stick.y = -value;  // SDL's y points down
            else
                return;
            // The stick is stored whichever pad it is, so small drift on another pad is remembered
            // but does not switch to it. Only the axis that moved is tested; makeCurrent then
            // sends both.
            if (pad->id == current)
                push(InputEvent::gamepadStick(pad->stick));
            else if (std::abs(value) >= kStickUse)
                makeCurrent(*pad);
            return;
        }
    }
}

void SdlInput::Impl::handleTouch(const SDL_TouchFingerEvent& t, Uint32 type) {
    if (t.touchId == SDL_MOUSE_TOUCHID) return;  // made up from the mouse
    SDL_Window* window = SDL_GetWindowFromID(t.windowID);
    if (!window) window = SDL_GetKeyboardFocus();
    // SDL gives finger positions as fractions of the window, while events carry window units: 0.5
    // across a window 800 wide is 400. The size comes from the event's window, else the focused
    // one, else the last resize, and 1 by 1 as a last resort leaves the fractions as they are.
    Vec2 size = windowSize;
    if (window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        size = {float(w), float(h)};
    }
    if (size.x <= 0 || size.y <= 0) size = {1, 1};
    Vec2 position{t.x * size.x, t.y * size.y};

    auto it = std::find_if(fingers.begin(), fingers.end(),
                           [&](const Finger& f) { return f.touch == t.touchId && f.finger == t.fingerId; });
    if (type == SDL_FINGERDOWN) {
        if (it != fingers.end()) return;
        // The lowest free id, as long as no touch of this frame still shows it as ended.
        auto taken = [&](int id) {
            return std::any_of(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == id; }) ||
                   std::find(fingerIdsEnded.begin(), fingerIdsEnded.end(), id) != fingerIdsEnded.end();
        };
        // With fingers 0 and 1 down, 0 lifting and a new finger landing within one collect(), 0 is
        // still in fingerIdsEnded and 1 is in use, so the new one gets 2. In the next collect() 0
        // is free again.
        int id = 0;
        while (taken(id)) ++id;
        fingers.push_back({t.touchId, t.fingerId, id});
        push(InputEvent::touchBegan(id, position));
        return;
    }
    if (it == fingers.end()) return;
    if (type == SDL_FINGERMOTION) {
        push(InputEvent::touchMoved(it->id, position));
        return;
    }
    push(InputEvent::touchEnded(it->id, position));
    fingerIdsEnded.push_back(it->id);
    fingers.erase(it);
}

void SdlInput::Impl::handleFocus(Uint8 windowEvent) {
    bool lost = windowEvent == SDL_WINDOWEVENT_FOCUS_LOST || windowEvent == SDL_WINDOWEVENT_MINIMIZED;
    bool gained = windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED || windowEvent == SDL_WINDOWEVENT_RESTORED;
    // gained is false for a loss, so the last test drops an event that repeats the known state,
    // such as a restore followed by a focus gain.
    if ((!lost && !gained) || gained == focused) return;
    focused = gained;
    push(lost ? InputEvent::focusLost() : InputEvent::focusGained());
}

void SdlInput::Impl::handle(const SDL_Event& e) {
    // Quit and resize are handled ahead of the devices test, so they arrive even when def.devices
    // is off; resize has its own switch.
    switch (e.type) {
        case SDL_QUIT:
            push(InputEvent::quit());
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && def.resizes) {
                windowSize = {float(e.window.data1), float(e.window.data2)};
                push(InputEvent::resize(windowSize));
            }
            if (def.devices) handleFocus(e.window.event);
            return;
    }
    if (!def.devices) return;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so a held key is one press. Scancode 0 is SDL's unknown key,
            // and the upper bound keeps codes within the key range.
            if (e.key.repeat || e.key.keysym.scancode <= 0 || e.key.keysym.scancode >= kKeyCount) return;
            push({e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp,
                  int(e.key.keysym.scancode)});
            return;
        case SDL_TEXTINPUT: {
            std::string text;
            // Control characters are left out. The cast matters: bytes of UTF-8 characters beyond
            // ASCII are negative where char is signed, and would be dropped as below 0x20.
            for (const char* c = e.text.text; *c; ++c)
                if (static_cast<unsigned char>(*c) >= 0x20) text += *c;
            if (!text.empty()) push(InputEvent::typed(std::move(text)));
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            mouse = {float(e.motion.x), float(e.motion.y)};
            push(InputEvent::mouseMove(mouse));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = mouseButton(e.button.button);
            if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) return;
            Vec2 at{float(e.button.x), float(e.button.y)};
            // Button events carry no position, so a click away from the last known point sends a
            // move first.
            if (at != mouse) push(InputEvent::mouseMove(mouse = at));
            push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::mouseDown(button) : InputEvent::mouseUp(button));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleTouch(e.tfinger, e.type);
            return;
    }
    if (controllers) handleController(e);
}

SdlInput::SdlInput(const SdlInputDef& def) : impl_(std::make_unique<Impl>()) {
    impl_->def = def;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start SDL events: ") + SDL_GetError());
    if (!def.devices) return;
    // Read before the controllers start, so the pads already plugged in that a line maps are
    // reported like the others. SDL ranks SDL_GAMECONTROLLERCONFIG above them.
    std::error_code ec;
    if (!def.mappingsFile.empty() && std::filesystem::is_regular_file(def.mappingsFile, ec)) {
        // Gives the number of mappings added or -1 on failure, and mappingsRead() passes that on;
        // it stays 0 if there is no such file, which is not logged.
        impl_->mappingsRead = SDL_GameControllerAddMappingsFromFile(def.mappingsFile.c_str());
        if (def.log && impl_->mappingsRead < 0)
            def.log->warning("cannot read the gamepad mappings in " + def.mappingsFile + ": " +
                             SDL_GetError());
        else if (def.log)
            def.log->info(std::to_string(impl_->mappingsRead) + " gamepad mappings read from " +
                          def.mappingsFile);
    }
    // Without controller support the game simply sees no gamepad.
    impl_->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

int SdlInput::mappingsRead() const {
    return impl_->mappingsRead;
}

// Pads are closed while the controller subsystem still runs. SDL counts the starts of a subsystem,
// so only one that was started here may be quit, hence the controllers test.
SdlInput::~SdlInput() {
    for (auto& pad : impl_->pads) SDL_GameControllerClose(pad.controller);
    if (impl_->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Appends to what the vector already holds. SDL wants its events polled on the thread that set up
// video.
void SdlInput::collect(int, std::vector<InputEvent>& events) {
    Impl& s = *impl_;
    s.out = &events;
    s.firstOwn = events.size();
    s.fingerIdsEnded.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) s.handle(e);
    s.out = nullptr;
}

}  // namespace engine
