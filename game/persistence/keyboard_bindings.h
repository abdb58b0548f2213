#pragma once
// The keyboard's keys for the eight actions of play (the four moves, the shot, the special
// weapon, slow movement and pause), two keys an action at most, no key for two actions. They
// live in "Controls.json" in the data folder, apart from the save file, as the input scripts
// name the keys:
//   {"keyboard": {"up": ["Up", "W"], "down": ["Down", "S"], "left": ["Left", "A"],
//                 "right": ["Right", "D"], "shot": ["Space"], "special": ["Z"],
//                 "slow": ["LeftShift", "RightShift"], "pause": ["Escape"]}}
// Menus keep their own keys (arrows, Enter, Space, Escape) whatever is bound here, so a player
// can always find the way back to this page.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace game {

enum class PlayAction : int32_t { Up, Down, Left, Right, Shot, Special, Slow, Pause };
inline constexpr int kPlayActionCount = 8;
inline constexpr int kKeysPerAction = 2;

// "up", "down", "left", "right", "shot", "special", "slow", "pause": the file's member names.
std::string_view PlayActionName(PlayAction action);

struct KeyboardBindings {
    using Keys = std::array<engine::Key, kKeysPerAction>;  // Key::Unknown: no key in that place
    std::array<Keys, kPlayActionCount> keys{};             // every place empty

    // Arrows and W A S D, Space, Z, both Shift keys, Escape.
    static KeyboardBindings Defaults();
    // The program's own keys, never bound: F3 (collider outlines), F11 and F12 (fullscreen and
    // the screenshot) and both Alt keys (Alt with Enter switches fullscreen).
    static bool IsReserved(engine::Key key);
    // A key with a script name that is not reserved.
    static bool CanBind(engine::Key key);

    const Keys& Of(PlayAction action) const { return keys[static_cast<size_t>(action)]; }
    Keys& Of(PlayAction action) { return keys[static_cast<size_t>(action)]; }
    // The action holding `key`, if any.
    std::optional<PlayAction> ActionOf(engine::Key key) const;

    bool Held(const engine::InputState& in, PlayAction action) const;
    bool Pressed(const engine::InputState& in, PlayAction action) const;

    bool operator==(const KeyboardBindings&) const = default;
};

// What reading a controls file gave: the bindings (none when the text is not a JSON object
// with a "keyboard" object, `error` saying why), and each key or member refused, as a line
// the player reads ("shot: \"Foo\" is not a key").
struct ControlsReading {
    std::optional<KeyboardBindings> bindings;
    std::string error;
    std::vector<std::string> refused;
};

// Reads the text of a controls file. An action missing from the file keeps its first keys;
// refused are a member that names no action, a value that is not a list of key names, a name
// that is no key, a reserved key, a key already bound (the earlier action keeps it), keys past
// the second. An action left with no key takes its first keys again, those still free, and
// one left with none at all is told too, unless the file gives it none (an empty list: how
// the file is written for an action without keys).
ControlsReading ReadControlsFile(std::string_view text);
// The file's text: one action a line, in the order of PlayAction.
std::string ControlsToJson(const KeyboardBindings& bindings);

}  // namespace game
