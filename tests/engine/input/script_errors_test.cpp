// A script that cannot be read names its line and the problem.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/input.h"

using namespace engine;

TEST(InputScriptErrors, NameTheLineAndTheProblem) {
    struct Case {
        const char* script;
        int line;
        const char* problem;
    } cases[] = {
        {"0 key_down Space\n\n1 key_dwn Space\n", 3, "unknown verb 'key_dwn'"},
        {"# only a comment\n2 key_down Spaec\n", 2, "unknown key 'Spaec'"},
        {"x key_down Space\n", 1, "frame must be a whole number"},
        {"-1 quit\n", 1, "frame must be a whole number"},
        {"0 mouse_down 3\n", 1, "mouse button must be a whole number from 0 to 2"},
        {"0 mouse_move 10\n", 1, "missing y"},
        {"0 mouse_move 10 nan\n", 1, "y must be a number"},
        {"0 touch_began 0 1 2 3\n", 1, "unexpected '3'"},
        {"0 pad_down 20\n", 1, "unknown gamepad button '20'"},
        {"0 pad_stick 1.5 0\n", 1, "stick values must be from -1 to 1"},
        {"0 text \"open\n", 1, "no closing quote"},
        {"0 resize 0 600\n", 1, "window size must be positive"},
        {"5\n", 1, "missing verb"},
        // HID codes 1 to 3 are no keys, and would write back as the digit keys.
        {"0 key_down 01\n", 1, "unknown key '01'"},
        {"0 key_down \x1b[2J\n", 1, "unknown key '\\x1b[2J'"},
        {"0 \x9b\x07 Space\n", 1, "unknown verb '\\x9b\\x07'"},
    };
    for (const Case& c : cases) {
        try {
            parseInputScript(c.script, "play.txt");
            // Records the failure without leaving the loop, so the remaining scripts are still
            // tried.
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const InputScriptError& e) {
            EXPECT_EQ(e.line(), c.line) << c.script;
            std::string what = e.what();
            // The message has to open with the name given to the parser and the line, as in
            // "play.txt:3: ". The problem may stand anywhere after that.
            EXPECT_EQ(what.rfind("play.txt:" + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

TEST(InputScriptErrors, UnreadableFileIsAnError) {
    EXPECT_THROW(ScriptedInput::fromFile("/nonexistent/dir/input.txt"), InputScriptError);
}

TEST(InputScript, FramesOutOfOrderAreSortedKeepingOrderWithinAFrame) {
    // The sort has to be stable. Both events of frame 3 carry the same number, and swapping them
    // would release A before it is pressed.
    auto events = parseInputScript("3 key_down A\n1 key_down B\n3 key_up A\n", "t");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (ScriptedEvent{1, InputEvent::keyDown(Key::B)}));
    EXPECT_EQ(events[1], (ScriptedEvent{3, InputEvent::keyDown(Key::A)}));
    EXPECT_EQ(events[2], (ScriptedEvent{3, InputEvent::keyUp(Key::A)}));
}
