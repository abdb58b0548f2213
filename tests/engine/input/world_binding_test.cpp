// Components read the program's devices through their world; --input and --record set them up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/input.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Notes one value per world step, read through the world alone; it never sees the InputDevices
// object.
struct SpaceWatcher : Component {
    std::vector<bool> pressed;
    void onUpdate() override { pressed.push_back(input(world()).keyPressed(Key::Space)); }
};

// A file that cannot be opened reads as an empty string.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(InputBinding, ComponentsReadTheAttachedDevicesEachFrame) {
    World world;
    InputDevices devices;
    devices.addBackend(std::make_unique<ScriptedInput>(parseInputScript("1 key_down Space\n", "t")));
    devices.attach(world);
    auto& watcher = world.createEntity().addComponent<SpaceWatcher>();
    for (int i = 0; i < 3; ++i) {
        // The devices go first, so that the step sees this frame's input. The press is scripted
        // for frame 1 and shows in the second step only.
        devices.update();
        world.step(1 / 60.0f);
    }
    EXPECT_EQ(watcher.pressed, (std::vector<bool>{false, true, false}));
}

TEST(InputBinding, WorldWithoutDevicesReadsNothing) {
    World world;
    // With no devices attached, input() still gives a state to read, one with nothing connected or
    // held.
    EXPECT_FALSE(input(world).gamepadConnected());
    EXPECT_FALSE(input(world).pointerHeld(0));
}

TEST(InputBinding, HeadlessScriptIsPlayedAndRecorded) {
    auto dir = std::filesystem::temp_directory_path() / "quorvane-input-binding";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "play.txt")
            << "# start\n0 pad_connect\n2 pad_down Cross\n3 touch_began 0 1.5 2\n";
    }
    {
        // The inner block ends the devices' life before the recording is read back.
        InputDevices devices({.window = false,
                              .script = (dir / "play.txt").string(),
                              .recording = (dir / "rec.txt").string()});
        // Three updates play frames 0 to 2, and the last of them holds the button press.
        for (int i = 0; i < 3; ++i) devices.update();
        EXPECT_TRUE(devices.state().gamepadPressed(GamepadButton::South));
        devices.update();
        EXPECT_TRUE(devices.state().pointerPressed(0));
    }
    // The recording is written in the recorder's own words: the script's comment is gone and Cross
    // has become South.
    EXPECT_EQ(readAll(dir / "rec.txt"),
              "# Quorvane input recording: FRAME VERB ARGS...\n"
              "0 pad_connect\n2 pad_down South\n3 touch_began 0 1.5 2\n");

    std::ofstream(dir / "bad.txt") << "0 pad_connect\n1 pad_down Z\n";
    try {
        InputDevices devices({.window = false, .script = (dir / "bad.txt").string()});
        ADD_FAILURE() << "bad script accepted";
    } catch (const InputScriptError& e) {
        EXPECT_EQ(e.line(), 2);
    }
    std::filesystem::remove_all(dir);
}
