/*
 * Turns the text of a controls file into key bindings and back, and answers which action holds a
 * key and whether an action's keys are down. Reading takes two passes: the first places the keys
 * the file gives, the second fills actions still empty from the defaults. Both check ActionOf
 * before placing a key, which keeps each key with one action. A problem with the whole text ends
 * the reading with an error and no bindings, while a bad key or member only adds a line to the
 * refused list.
 */
#include "game/persistence/keyboard_bindings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "engine/io/json_nesting.h"
#include "engine/io/printable.h"

namespace game {

namespace {

using engine::Key;

// Indexed by PlayAction's value, so the order must match the enum's. These names are also the
// file's member names: changing one makes existing files lose that action's keys.
constexpr std::string_view kActionNames[kPlayActionCount] = {"up",   "down",    "left", "right",
                                                             "shot", "special", "slow", "pause"};

// Far more than any controls file a person writes.
constexpr size_t kMaxControlsFileBytes = 64 * 1024;

std::optional<PlayAction> ActionNamed(std::string_view name) {
    for (int i = 0; i < kPlayActionCount; ++i)
        if (kActionNames[i] == name) return static_cast<PlayAction>(i);
    return std::nullopt;
}

// The outside text as a message shows it: quoted, cut, and escaped where not printable.
std::string Quoted(std::string_view text) {
    return engine::quote(text);
}

// Places `key` in the first empty place of `keys`; false when both are taken.
bool Place(KeyboardBindings::Keys& keys, Key key) {
    for (Key& place : keys)
        if (place == Key::Unknown) {
            place = key;
            return true;
        }
    return false;
}

// Key::Unknown marks a free place, so an action has no key when both places hold it.
bool Empty(const KeyboardBindings::Keys& keys) {
    return std::all_of(keys.begin(), keys.end(), [](Key k) { return k == Key::Unknown; });
}

// The keys the file gives `action` (`value`), each refused one told in `refused`.
void ReadAction(const nlohmann::json& value, PlayAction action, KeyboardBindings& out,
                std::vector<std::string>& refused) {
    const std::string name(PlayActionName(action));
    // A value of the wrong type leaves the action empty, and the second pass of ReadControlsFile
    // then gives it its defaults.
    if (!value.is_array()) {
        refused.push_back(name + ": not a list of key names");
        return;
    }
    for (const nlohmann::json& item : value) {
        if (!item.is_string()) {
            refused.push_back(name + ": " + engine::printable(item.dump()) + " is not a key name");
            continue;
        }
        const std::string text = item.get<std::string>();
        const std::optional<Key> key = engine::keyFromName(text);
        // The tests run in this order so that each key gets one reason. ActionOf also sees keys
        // placed earlier in this same list: ["Space", "Space"] for the shot keeps the first and
        // reports the second as already bound to shot. Place comes last, as it changes the
        // bindings.
        if (!key) {
            refused.push_back(name + ": " + Quoted(text) + " is not a key");
        } else if (KeyboardBindings::IsReserved(*key)) {
            refused.push_back(name + ": " + Quoted(text) + " is the game's own key");
        } else if (std::optional<PlayAction> holder = out.ActionOf(*key)) {
            refused.push_back(name + ": " + Quoted(text) + " is already bound to " +
                              std::string(PlayActionName(*holder)));
        } else if (!Place(out.Of(action), *key)) {
            refused.push_back(name + ": " + Quoted(text) + " is past the second key");
        }
    }
}

}  // namespace

std::string_view PlayActionName(PlayAction action) {
    const auto i = static_cast<size_t>(action);
    // A value outside the enum gives an empty name instead of reading past the array; a negative
    // one becomes a huge size_t and fails the same test.
    return i < std::size(kActionNames) ? kActionNames[i] : std::string_view();
}

KeyboardBindings KeyboardBindings::Defaults() {
    KeyboardBindings b;
    b.Of(PlayAction::Up) = {Key::Up, Key::W};
    b.Of(PlayAction::Down) = {Key::Down, Key::S};
    b.Of(PlayAction::Left) = {Key::Left, Key::A};
    b.Of(PlayAction::Right) = {Key::Right, Key::D};
    b.Of(PlayAction::Shot) = {Key::Space, Key::Unknown};
    b.Of(PlayAction::Special) = {Key::Z, Key::Unknown};
    b.Of(PlayAction::Slow) = {Key::LeftShift, Key::RightShift};
    b.Of(PlayAction::Pause) = {Key::Escape, Key::Unknown};
    return b;
}

bool KeyboardBindings::IsReserved(Key key) {
    return key == Key::F3 || key == Key::F11 || key == Key::F12 || key == Key::LeftAlt ||
           key == Key::RightAlt;
}

bool KeyboardBindings::CanBind(Key key) {
    // A key without a name could not be written to the file and read back.
    return key != Key::Unknown && !engine::keyName(key).empty() && !IsReserved(key);
}

std::optional<PlayAction> KeyboardBindings::ActionOf(Key key) const {
    // Without this test Unknown would match the first empty place and name an action that holds no
    // such key.
    if (key == Key::Unknown) return std::nullopt;
    for (int i = 0; i < kPlayActionCount; ++i)
        for (Key k : keys[static_cast<size_t>(i)])
            if (k == key) return static_cast<PlayAction>(i);
    return std::nullopt;
}

bool KeyboardBindings::Held(const engine::InputState& in, PlayAction action) const {
    // Either key is enough. Empty places are skipped, so the input is never asked about
    // Key::Unknown.
    for (Key k : Of(action))
        if (k != Key::Unknown && in.keyHeld(k)) return true;
    return false;
}

bool KeyboardBindings::Pressed(const engine::InputState& in, PlayAction action) const {
    for (Key k : Of(action))
        if (k != Key::Unknown && in.keyPressed(k)) return true;
    return false;
}

ControlsReading ReadControlsFile(std::string_view text) {
    ControlsReading reading;
    if (text.size() > kMaxControlsFileBytes) {
        reading.error = "longer than " + engine::byteSize(kMaxControlsFileBytes);
        return reading;
    }
    // Checked before parsing, so that deeply nested text is turned down before the parser builds a
    // document from it.
    if (auto deep = engine::jsonNestingProblem(text)) {
        reading.error = *deep;
        return reading;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        reading.error = e.what();
        return reading;
    }
    if (!document.is_object()) {
        reading.error = std::string("expected an object, found ") + document.type_name();
        return reading;
    }
    auto keyboard = document.find("keyboard");
    if (keyboard == document.end() || !keyboard->is_object()) {
        reading.error = "no \"keyboard\" object";
        return reading;
    }

    KeyboardBindings bindings;  // every place empty until read
    // Remembered apart from the bindings, because after reading, an empty list looks the same as a
    // missing member or one whose keys were all refused.
    std::array<bool, kPlayActionCount> none{};  // given as an empty list: no key on purpose
    // In the actions' order, not the file's: which of two actions keeps a shared key does not
    // depend on how the file is laid out.
    for (int i = 0; i < kPlayActionCount; ++i) {
        const auto action = static_cast<PlayAction>(i);
        auto member = keyboard->find(std::string(PlayActionName(action)));
        if (member == keyboard->end()) continue;
        none[static_cast<size_t>(i)] = member->is_array() && member->empty();
        ReadAction(*member, action, bindings, reading.refused);
    }
    for (const auto& [name, value] : keyboard->items())
        if (!ActionNamed(name)) reading.refused.push_back(Quoted(name) + " is not an action");

    // Actions without a key take their first keys, as far as no other action holds them.
    const KeyboardBindings defaults = KeyboardBindings::Defaults();
    // Runs after every action has been read, so a key the file gives always wins over a default.
    // With "down": ["W"] and no "up", up takes only the Up key, as W is held by down.
    for (int i = 0; i < kPlayActionCount; ++i) {
        const auto action = static_cast<PlayAction>(i);
        if (!Empty(bindings.Of(action))) continue;
        for (Key k : defaults.Of(action))
            if (k != Key::Unknown && !bindings.ActionOf(k)) Place(bindings.Of(action), k);
        // An empty list only silences this message; the defaults above were still offered. With
        // "up": ["Space"], a shot given [] stays without a key silently, while a shot missing from
        // the file is reported. Were Space free, both would get it back.
        if (Empty(bindings.Of(action)) && !none[static_cast<size_t>(i)])
            reading.refused.push_back(std::string(PlayActionName(action)) + ": no key left to bind");
    }
    reading.bindings = bindings;
    return reading;
}

// Written by hand to keep each action's list on one line. An action without keys is written as [],
// which ReadControlsFile accepts without a message.
std::string ControlsToJson(const KeyboardBindings& bindings) {
    std::string out = "{\n    \"keyboard\": {\n";
    for (int i = 0; i < kPlayActionCount; ++i) {
        const auto action = static_cast<PlayAction>(i);
        std::string names;
        for (Key k : bindings.Of(action))
            if (k != Key::Unknown)
                names += (names.empty() ? "\"" : ", \"") + std::string(engine::keyName(k)) + "\"";
        out += "        \"" + std::string(PlayActionName(action)) + "\": [" + names + "]";
        // JSON allows no comma after the last member, so the eighth action ends with a bare
        // newline.
        out += i + 1 < kPlayActionCount ? ",\n" : "\n";
    }
    out += "    }\n}\n";
    return out;
}

}  // namespace game
