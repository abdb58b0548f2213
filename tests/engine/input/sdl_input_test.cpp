// The SDL backend, driven by SDL's virtual game controller and pushed events, without a display.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/input/input.h"

using namespace engine;

namespace {

// A virtual controller whose buttons and axes are numbered as SDL_GameControllerButton and
// SDL_GameControllerAxis, so SDL maps it as a game controller.
class VirtualPad {
public:
    // If attaching fails the index is negative and joystick_ stays null, so a test must check ok()
    // before it uses the pad.
    VirtualPad() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    // A test may have pulled the pad out already; detach() leaves joystick_ null, so it is not
    // closed twice.
    ~VirtualPad() {
        if (joystick_) detach();
    }
    bool ok() const { return joystick_ != nullptr; }
    // The new value is only stored here. SDL applies it when it next updates its joysticks, so a
    // test sees it after the next frame().
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down); }
    void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }
    // The instance id is read before the close, while the handle is still valid. The device is
    // then looked up by that id, because device indices shift when another joystick goes away and
    // index_ may no longer point at this one.
    void detach() {
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// Tests push raw SDL events or move a VirtualPad, then call frame() to have the backend turn what
// is waiting into one frame of state.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        devices.addBackend(std::make_unique<SdlInput>());
        devices.update();  // takes the start-up events
    }
    // SDL copies the event into its queue, so a local one is enough. A failed ASSERT leaves only
    // this helper; the test goes on, marked as failed.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Only the scancode is filled in, so the backend has to find the key by its place on the
    // keyboard, not by the keysym's symbol.
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        push(e);
    }
    // Takes x and y as SDL gives them, as fractions of the window from 0 to 1. The touch device is
    // the same for all fingers, so `id` alone tells them apart.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // `which` says where the click comes from: SDL_TOUCH_MOUSEID marks one that SDL made up from a
    // finger, 0 stands for a real mouse here. The position (5, 6) is what mousePosition() is later
    // checked against.
    void mouseButton(bool down, Uint32 which) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = 5;
        e.button.y = 6;
        push(e);
    }
    void window(SDL_WindowEventID event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }
    // There is no real window in these tests, so this event is how the backend learns the size it
    // scales finger positions by.
    void resize(int w, int h) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = w;
        e.window.data2 = h;
        push(e);
    }
    // The result refers to the devices' own state, which the next call changes. Finish reading one
    // frame before asking for the next, or copy it, as the recording test does.
    const InputState& frame() {
        devices.update();
        return devices.state();
    }
    InputDevices devices;
};

}  // namespace

TEST_F(SdlInputTest, VirtualControllerButtonsTriggersAndStick) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    EXPECT_TRUE(frame().gamepadConnected());

    // SDL names the face buttons by their Xbox letters and the engine by where they sit, so A is
    // South, B is East, X is West and Y is North.
    const std::pair<SDL_GameControllerButton, GamepadButton> buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
        {SDL_CONTROLLER_BUTTON_Y, GamepadButton::North},
        {SDL_CONTROLLER_BUTTON_B, GamepadButton::East},
        {SDL_CONTROLLER_BUTTON_A, GamepadButton::South},
        {SDL_CONTROLLER_BUTTON_X, GamepadButton::West},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStick},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
        {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Select},
    };
    // Each button takes three frames: pressed and held, held, then released. Letting it go before
    // the next pair keeps one button's state out of another's checks.
    for (auto [sdl, code] : buttons) {
        pad.button(sdl, true);
        const InputState& down = frame();
        EXPECT_TRUE(down.gamepadPressed(code) && down.gamepadHeld(code)) << int(code);
        EXPECT_EQ(down.anyGamepadPressed(), true);
        EXPECT_TRUE(frame().gamepadHeld(code)) << int(code);
        pad.button(sdl, false);
        const InputState& up = frame();
        EXPECT_TRUE(up.gamepadReleased(code) && !up.gamepadHeld(code)) << int(code);
    }

    // SDL maps a trigger's full raw range onto 0..1.
    auto trigger = [&](float amount) {
        // An amount of 0 gives -32768 and 1 gives 32767. 0.9 lands near 26213 and 0.45 near -3277,
        // so a half-pulled trigger is a negative raw value.
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Sint16(amount * 65535 - 32768));
    };
    trigger(0.9f);
    EXPECT_TRUE(frame().gamepadPressed(GamepadButton::RightTrigger));
    trigger(0.45f);  // under the press point, above the release point: still held
    EXPECT_TRUE(frame().gamepadHeld(GamepadButton::RightTrigger));
    trigger(0);
    EXPECT_TRUE(frame().gamepadReleased(GamepadButton::RightTrigger));

    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's vertical axis grows downwards and the engine's upwards, so the sign flips. The raw
    // range is lopsided, -32768 to 32767, yet both ends must come out as exactly 1 for the
    // comparison below to hold.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // SDL's up
    const InputState& leaning = frame();
    EXPECT_EQ(leaning.leftStick(), (Vec2{1, 1}));
    EXPECT_TRUE(leaning.stickPressed(StickDirection::Right));
    EXPECT_TRUE(leaning.stickPressed(StickDirection::Up));

    // The stick was never centred again, so the zero below can only come from the pad going away.
    pad.detach();
    const InputState& gone = frame();
    EXPECT_FALSE(gone.gamepadConnected());
    EXPECT_EQ(gone.leftStick(), (Vec2{}));
}

TEST_F(SdlInputTest, MostRecentlyUsedPadIsCurrent) {
    VirtualPad first, second;
    ASSERT_TRUE(first.ok() && second.ok()) << SDL_GetError();
    // Takes both connections in before either pad is touched, so that the button presses alone
    // decide which one is current.
    frame();
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(frame().gamepadPressed(GamepadButton::South));
    second.button(SDL_CONTROLLER_BUTTON_B, true);
    const InputState& switched = frame();
    EXPECT_TRUE(switched.gamepadHeld(GamepadButton::East));
    EXPECT_FALSE(switched.gamepadHeld(GamepadButton::South));  // held on the other pad
    // The first pad's A was never let go, so South must show as held again as soon as that pad is
    // current.
    second.detach();
    const InputState& back = frame();  // the remaining pad takes over with what it holds
    EXPECT_TRUE(back.gamepadLost());   // but the one in use went away
    EXPECT_TRUE(back.gamepadConnected());
    EXPECT_TRUE(back.gamepadHeld(GamepadButton::South));
    first.button(SDL_CONTROLLER_BUTTON_B, true);
    // gamepadLost lasts for one frame, even though a pad was still there to take over.
    EXPECT_FALSE(frame().gamepadLost());
}

TEST_F(SdlInputTest, KeysTouchesAndTheMouseMadeUpFromTouches) {
    // The size has to be known before the finger lands: 0.5 of 800 and 0.25 of 600 give the (400,
    // 150) expected below.
    resize(800, 600);
    key(SDL_SCANCODE_SPACE, true);
    finger(SDL_FINGERDOWN, 1234, 0.5f, 0.25f);
    mouseButton(true, SDL_TOUCH_MOUSEID);  // SDL's copy of the finger: not a second press
    const InputState& down = frame();
    EXPECT_TRUE(down.keyPressed(Key::Space));
    ASSERT_NE(down.touch(0), nullptr);
    EXPECT_EQ(down.touch(0)->position, (Vec2{400, 150}));
    // The finger alone presses the pointer, while the mouse button stays up because SDL's copy was
    // dropped.
    EXPECT_TRUE(down.pointerPressed(0));
    EXPECT_FALSE(down.mouseHeld(0));

    // The second finger lands before the first lifts, so both exist in this frame and SDL's large
    // ids have to become 0 and 1.
    finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 1234, 0.5f, 0.25f);
    const InputState& second = frame();
    ASSERT_NE(second.touch(1), nullptr);  // id 0 is still showing its touch-up this frame
    EXPECT_EQ(second.touch(0)->phase, TouchPhase::Ended);
    // The pointer is released with its own finger and does not jump to the one still down.
    EXPECT_TRUE(second.pointerReleased(0));

    mouseButton(true, 0);
    const InputState& mouse = frame();
    EXPECT_TRUE(mouse.mousePressed(0));
    // The position comes from the button event itself; no mouse motion was pushed.
    EXPECT_EQ(mouse.mousePosition(), (Vec2{5, 6}));
}

// Plays seven frames live while recording them, then parses the recorded text and applies it to a
// fresh state, which must equal the live one after every frame. A new kind of event or a new field
// in the state has to survive the trip through text for this to pass.
TEST_F(SdlInputTest, RecordingReplaysToTheSameStates) {
    std::stringstream recording;
    // Set before the pad is attached, so that the connection is recorded as well.
    devices.setRecorder(std::make_unique<InputRecorder>(recording));
    VirtualPad pad;
    ASSERT_TRUE(pad.ok());
    std::vector<InputState> played;
    // Keeps a copy, since the state behind frame() changes with the next update.
    auto step = [&] { played.push_back(frame()); };
    step();
    resize(640, 480);
    key(SDL_SCANCODE_LSHIFT, true);
    finger(SDL_FINGERDOWN, 5, 0.3f, 0.7f);
    pad.button(SDL_CONTROLLER_BUTTON_X, true);
    step();
    // Uneven positions test the precision of the text: 0.333 of 640 is about 213.12, and the
    // states compare equal only if the replay reads back the same number.
    finger(SDL_FINGERMOTION, 5, 0.31f, 0.66f);
    finger(SDL_FINGERMOTION, 5, 0.333f, 0.6f);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    step();
    // A frame without events. The recording has nothing to say about it, but the replay must still
    // move on and turn the finger stationary.
    step();
    key(SDL_SCANCODE_LSHIFT, false);
    finger(SDL_FINGERUP, 5, 0.333f, 0.6f);
    pad.button(SDL_CONTROLLER_BUTTON_X, false);
    mouseButton(true, 0);
    step();
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    step();
    window(SDL_WINDOWEVENT_RESTORED);
    pad.detach();
    step();

    ScriptedInput replay(parseInputScript(recording.str(), "recording"));
    InputState state;
    std::vector<InputEvent> events;
    for (int f = 0; f < int(played.size()); ++f) {
        // Edges from the frame before have to go before this frame's events are applied, or a
        // press would show twice.
        state.beginFrame();
        events.clear();
        replay.collect(f + 1, events);  // frame 0 was the fixture's start-up update
        for (const InputEvent& e : events) state.apply(e);
        EXPECT_TRUE(state == played[f]) << "frame " << f + 1 << "\n" << recording.str();
    }
    // The recording holds nothing beyond the seven frames played.
    EXPECT_TRUE(replay.finished());
    EXPECT_NE(recording.str().find("touch_moved 0"), std::string::npos);
    // The two lines stand next to each other, so minimising wrote no second loss and the regained
    // focus came before the pad's disconnect.
    EXPECT_NE(recording.str().find("6 focus_lost\n7 focus_gained"), std::string::npos) << recording.str();
}

TEST_F(SdlInputTest, FocusLostOrMinimisedOnceAndGainedOnRestore) {
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);  // the same going to the background: no second edge
    const InputState& away = frame();
    EXPECT_TRUE(away.focusLost());
    EXPECT_FALSE(away.windowFocused());
    // The event list shows what the state cannot: two SDL events became a single loss.
    EXPECT_EQ(devices.lastEvents(), std::vector<InputEvent>{InputEvent::focusLost()});
    EXPECT_FALSE(frame().focusLost());
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(frame().windowFocused());
    EXPECT_EQ(devices.lastEvents(), std::vector<InputEvent>{InputEvent::focusGained()});
    // Minimising is enough by itself, with no focus event before it.
    window(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(frame().focusLost());
}

// A joystick SDL has no mapping for, attached before the program starts, and a database file
// with a line for it.
class UnmappedJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // SDL makes up a mapping for virtual joysticks of the game controller type, so this one is
        // of unknown type, with two axes, four buttons and no hat.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_FALSE(SDL_IsGameController(index));
        guid = SDL_JoystickGetDeviceGUID(index);
        guid.data[2] = guid.data[3] = 0;  // databases leave the name's checksum out
        SDL_JoystickGetGUIDString(guid, guidText, sizeof guidText);
        // The stream is a temporary, so the file is written out and closed by the end of the
        // statement, before a backend reads it.
        std::ofstream(file) << "# a database as SDL's community keeps it\n"
                            << line("Test Pad", "a:b2,b:b3,x:b0,y:b1,leftx:a0,lefty:a1") << "\n";
    }
    void TearDown() override { std::filesystem::remove(file); }
    // Builds one line in SDL's mapping format: GUID, name, then bindings such as a:b2, which puts
    // A on joystick button 2. SDL takes a line that names a platform only on that platform.
    std::string line(const std::string& name, const std::string& buttons) const {
        return std::string(guidText) + "," + name + "," + buttons + ",platform:" + SDL_GetPlatform() + ",";
    }
    // The mapping SDL now has for the joystick, or an empty string if there is none. SDL allocates
    // the text, so it must go back through SDL_free.
    std::string mapping() const {
        char* m = SDL_GameControllerMappingForGUID(guid);
        std::string out = m ? m : "";
        SDL_free(m);
        return out;
    }
    // Presses joystick button `button` and reads the next frame.
    const InputState& press(int button) {
        // SDL counts how often a joystick is opened, so closing it here does not take it away from
        // a backend that has it open.
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
        devices.update();
        SDL_JoystickClose(joystick);
        return devices.state();
    }
    int index = -1;
    SDL_JoystickGUID guid{};
    // The GUID as 32 hex digits, and the ending zero.
    char guidText[33] = {};
    // The process id keeps test programs that run at the same time from sharing one file.
    std::string file =
        (std::filesystem::temp_directory_path() / ("gamecontrollerdb-" + std::to_string(getpid()) + ".txt"))
            .string();
    InputDevices devices;
};

TEST_F(UnmappedJoystick, DatabaseFileLineMapsIt) {
    auto sdl = std::make_unique<SdlInput>(SdlInputDef{.mappingsFile = file});
    // The file is read in the constructor and its comment line is not counted. This has to be
    // checked before the backend is moved into the devices.
    EXPECT_EQ(sdl->mappingsRead(), 1);
    devices.addBackend(std::move(sdl));
    devices.update();
    EXPECT_TRUE(devices.state().gamepadConnected());  // plugged in before the start: reported too
    EXPECT_NE(mapping().find("Test Pad,a:b2"), std::string::npos) << mapping();
    // The file puts A on button 2, so South proves that its line is in use.
    EXPECT_TRUE(press(2).gamepadPressed(GamepadButton::South));
}

TEST_F(UnmappedJoystick, EnvironmentMappingOutranksTheFile) {
    // SDL reads it when its joysticks start: start them again, with the same joystick.
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // This line puts A on button 0, where the file has X. Pressing button 0 therefore gives South
    // only if the environment won.
    setenv("SDL_GAMECONTROLLERCONFIG", line("Env Pad", "a:b0,b:b1").c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // Detaching made the old index worthless. The joystick has the same shape as before, so the
    // GUID text taken in SetUp still fits it.
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    devices.addBackend(std::make_unique<SdlInput>(SdlInputDef{.mappingsFile = file}));
    devices.update();
    EXPECT_NE(mapping().find("Env Pad"), std::string::npos) << mapping();
    EXPECT_TRUE(press(0).gamepadPressed(GamepadButton::South));
}
