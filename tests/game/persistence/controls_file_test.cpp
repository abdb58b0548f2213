// The keyboard's keys in Controls.json: the exact file, what a file may hold that is refused,
// and a damaged file kept aside rather than lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/notices.h"
#include "engine/scene/scene.h"
#include "game/core/controls_file.h"
#include "game/core/session.h"
#include "game/persistence/keyboard_bindings.h"
#include "tests/game/temp_folder.h"

using namespace game;
using engine::Key;

namespace {

// The text form of the key bindings is checked at three levels: the first keys written and read
// back, small texts given to ReadControlsFile, and ControlsFile::Load and Save working on a
// temporary folder. A reading yields either bindings with a list of refused entries, or no
// bindings and an error. The folder test is one sequence: each step counts the files and looks at
// the notices left by the step before, so its order matters.
const std::string kFirstKeys = R"({
    "keyboard": {
        "up": ["Up", "W"],
        "down": ["Down", "S"],
        "left": ["Left", "A"],
        "right": ["Right", "D"],
        "shot": ["Space"],
        "special": ["Z"],
        "slow": ["LeftShift", "RightShift"],
        "pause": ["Escape"]
    }
}
)";

// A reading without bindings gives a value-initialised pair, so a failed parse shows up as a
// mismatch instead of a read through an absent value.
KeyboardBindings::Keys KeysOf(const ControlsReading& r, PlayAction a) {
    return r.bindings ? r.bindings->Of(a) : KeyboardBindings::Keys{};
}

}  // namespace

TEST(ControlsFile, TheFirstKeysWriteTheExactFileAndReadBackEqual) {
    // The comparison is byte for byte: indentation, the order of the actions and the final newline
    // all belong to the format.
    EXPECT_EQ(ControlsToJson(KeyboardBindings::Defaults()), kFirstKeys);
    ControlsReading back = ReadControlsFile(kFirstKeys);
    ASSERT_TRUE(back.bindings);
    EXPECT_EQ(*back.bindings, KeyboardBindings::Defaults());
    EXPECT_TRUE(back.refused.empty());
}

TEST(ControlsFile, KeysTheGameCannotUseAreRefusedAndTheRestIsKept) {
    struct Case {
        const char* keyboard;  // the members of "keyboard"
        PlayAction action;
        KeyboardBindings::Keys keys;  // what that action ends with
        // Compared whole and in order, so a message too many fails the case just as a missing one
        // does.
        std::vector<std::string> refused;
    };
    // An action has two slots, and Key::Unknown marks a free one. A refused name takes no slot:
    // ["Foo", "X"] ends as {X, Unknown}, not {Unknown, X}. In the "shot": ["Z"] case, shot takes
    // the only first key of special, so special has nothing to fall back on and ends with two free
    // slots and a message of its own.
    const Case cases[] = {
        // A rebound action; every other keeps its first keys.
        {R"("shot": ["X", "Enter"])", PlayAction::Shot, {Key::X, Key::Enter}, {}},
        {R"("shot": ["Foo", "X"])", PlayAction::Shot, {Key::X, Key::Unknown}, {"shot: \"Foo\" is not a key"}},
        // An action left without a key takes its first ones.
        {R"("shot": ["space"])",
         PlayAction::Shot,
         {Key::Space, Key::Unknown},
         {"shot: \"space\" is not a key"}},
        {R"("pause": ["F11", "F12"])",
         PlayAction::Pause,
         {Key::Escape, Key::Unknown},
         {"pause: \"F11\" is the game's own key", "pause: \"F12\" is the game's own key"}},
        {R"("slow": ["LeftAlt", "C"])",
         PlayAction::Slow,
         {Key::C, Key::Unknown},
         {"slow: \"LeftAlt\" is the game's own key"}},
        // A key bound twice: the earlier action keeps it, whatever the order in the file.
        {R"("special": ["X"], "shot": ["X"])",
         PlayAction::Special,
         {Key::Z, Key::Unknown},
         {"special: \"X\" is already bound to shot"}},
        {R"("shot": ["X", "X"])",
         PlayAction::Shot,
         {Key::X, Key::Unknown},
         {"shot: \"X\" is already bound to shot"}},
        // ...but only while they are free.
        {R"("shot": ["Z"])",
         PlayAction::Special,
         {Key::Unknown, Key::Unknown},
         {"special: no key left to bind"}},
        {R"("shot": ["A", "B", "C"])",
         PlayAction::Shot,
         {Key::A, Key::B},
         {"shot: \"C\" is past the second key"}},
        {R"("up": "W")", PlayAction::Up, {Key::Up, Key::W}, {"up: not a list of key names"}},
        {R"("up": [17])", PlayAction::Up, {Key::Up, Key::W}, {"up: 17 is not a key name"}},
        {R"("jump": ["J"])", PlayAction::Up, {Key::Up, Key::W}, {"\"jump\" is not an action"}},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"keyboard": {)") + c.keyboard + "}}";
        ControlsReading r = ReadControlsFile(text);
        // Refused entries do not fail the reading; bindings must be there in each of these cases.
        ASSERT_TRUE(r.bindings) << text << ": " << r.error;
        EXPECT_EQ(KeysOf(r, c.action), c.keys) << text;
        EXPECT_EQ(r.refused, c.refused) << text;
        // None of the texts names "down" or binds Down or S, so a bad entry elsewhere must leave
        // this action untouched.
        EXPECT_EQ(KeysOf(r, PlayAction::Down), (KeyboardBindings::Keys{Key::Down, Key::S})) << text;
    }
    // Here the whole text is refused: nothing in it, a list at the top, "keyboard" holding a list,
    // no "keyboard" at all, and an object cut short.
    for (const char* text : {"", "[1, 2]", "{\"keyboard\": []}", "{\"shot\": [\"X\"]}", "{\"keyboard\": {"}) {
        ControlsReading r = ReadControlsFile(text);
        EXPECT_FALSE(r.bindings) << text;
        EXPECT_FALSE(r.error.empty()) << text;
    }
}

TEST(ControlsFile, ADamagedFileIsKeptAsideAndOneWithRefusedKeysIsKeptAsFound) {
    TempFolder temp;
    Session session;
    engine::World world;
    engine::Notices notices;
    // Load and Save are handed only the world, so the folder, the session and the notices have to
    // be registered before the first call.
    world.setService(&temp.folder);
    world.setService(&session);
    world.setService(&notices);

    ASSERT_TRUE(temp.folder.write(ControlsFile::kFileName, "{\"keyboard\": {\"shot\": [\"X\""));
    ControlsFile::Load(world);
    EXPECT_EQ(session.keyboard, KeyboardBindings::Defaults());
    std::vector<std::string> files = temp.files();
    // A single file means the damaged one was moved to its new name, not copied, and that no fresh
    // file was written in its place.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].starts_with("Controls.corrupt-")) << files[0];
    EXPECT_EQ(temp.folder.read(files[0]), "{\"keyboard\": {\"shot\": [\"X\"");
    EXPECT_TRUE(notices.showing(ControlsFile::kNoticeKey));

    // This text parses, so X is taken and only F12 is refused; the file is copied aside rather
    // than treated as damaged.
    const std::string refused = R"({"keyboard": {"shot": ["X", "F12"]}})";
    ASSERT_TRUE(temp.folder.write(ControlsFile::kFileName, refused));
    ControlsFile::Load(world);
    EXPECT_EQ(session.keyboard.Of(PlayAction::Shot), (KeyboardBindings::Keys{Key::X, Key::Unknown}));
    files = temp.files();
    ASSERT_EQ(files.size(), 3u);
    // The prefix is 18 characters long, so this checks the start of the name and prints all of it
    // on a mismatch. Index 0 relies on sorted names: "as-found" comes before "corrupt".
    EXPECT_EQ(files[0], "Controls.as-found-" + files[0].substr(18));
    EXPECT_EQ(temp.folder.read(files[0]), refused);
    EXPECT_NE(notices.current().back().text.find("shot: \"F12\" is the game's own key"), std::string::npos);

    // Saving the keys rewrites the file whole; the copy as found stays.
    session.keyboard.Of(PlayAction::Special) = {Key::C, Key::Unknown};
    EXPECT_TRUE(ControlsFile::Save(world));
    // A missing file becomes an empty text, which gives no bindings and stops at the next
    // assertion.
    ControlsReading saved = ReadControlsFile(temp.folder.read(ControlsFile::kFileName).value_or(""));
    ASSERT_TRUE(saved.bindings);
    EXPECT_EQ(*saved.bindings, session.keyboard);
    // A successful save also takes down the notice that loading put up.
    EXPECT_FALSE(notices.showing(ControlsFile::kNoticeKey));
    EXPECT_EQ(temp.folder.read(files[0]), refused);
}
