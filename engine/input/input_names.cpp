// Names of keys and gamepad buttons, as scripts and recordings spell them.
#include <utility>

#include "engine/input/input.h"

namespace engine {
namespace {

// clang-format off
using KeyEntry = std::pair<Key, std::string_view>;
// Each key has a single spelling here, so the table serves both directions. Matching is exact and
// case-sensitive. The digit row is named by its digits, so the word "4" in a script means
// Key::Num4 and not the key whose code is 4.
constexpr KeyEntry kKeyNames[] = {
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"},
    {Key::G, "G"}, {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"},
    {Key::M, "M"}, {Key::N, "N"}, {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"},
    {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"}, {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"},
    {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Num1, "1"}, {Key::Num2, "2"}, {Key::Num3, "3"}, {Key::Num4, "4"}, {Key::Num5, "5"},
    {Key::Num6, "6"}, {Key::Num7, "7"}, {Key::Num8, "8"}, {Key::Num9, "9"}, {Key::Num0, "0"},
    {Key::Enter, "Enter"}, {Key::Escape, "Escape"}, {Key::Backspace, "Backspace"}, {Key::Tab, "Tab"},
    {Key::Space, "Space"}, {Key::Minus, "Minus"}, {Key::Equals, "Equals"},
    {Key::LeftBracket, "LeftBracket"}, {Key::RightBracket, "RightBracket"}, {Key::Backslash, "Backslash"},
    {Key::Semicolon, "Semicolon"}, {Key::Apostrophe, "Apostrophe"}, {Key::Grave, "Grave"},
    {Key::Comma, "Comma"}, {Key::Period, "Period"}, {Key::Slash, "Slash"}, {Key::CapsLock, "CapsLock"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"},
    {Key::F6, "F6"}, {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"},
    {Key::F11, "F11"}, {Key::F12, "F12"},
    {Key::PrintScreen, "PrintScreen"}, {Key::ScrollLock, "ScrollLock"}, {Key::Pause, "Pause"},
    {Key::Insert, "Insert"}, {Key::Home, "Home"}, {Key::PageUp, "PageUp"}, {Key::Delete, "Delete"},
    {Key::End, "End"}, {Key::PageDown, "PageDown"},
    {Key::Right, "Right"}, {Key::Left, "Left"}, {Key::Down, "Down"}, {Key::Up, "Up"},
    {Key::NumLock, "NumLock"}, {Key::KpDivide, "KpDivide"}, {Key::KpMultiply, "KpMultiply"},
    {Key::KpMinus, "KpMinus"}, {Key::KpPlus, "KpPlus"}, {Key::KpEnter, "KpEnter"},
    {Key::Kp1, "Kp1"}, {Key::Kp2, "Kp2"}, {Key::Kp3, "Kp3"}, {Key::Kp4, "Kp4"}, {Key::Kp5, "Kp5"},
    {Key::Kp6, "Kp6"}, {Key::Kp7, "Kp7"}, {Key::Kp8, "Kp8"}, {Key::Kp9, "Kp9"}, {Key::Kp0, "Kp0"},
    {Key::KpPeriod, "KpPeriod"},
    {Key::LeftCtrl, "LeftCtrl"}, {Key::LeftShift, "LeftShift"}, {Key::LeftAlt, "LeftAlt"},
    {Key::LeftGui, "LeftGui"}, {Key::RightCtrl, "RightCtrl"}, {Key::RightShift, "RightShift"},
    {Key::RightAlt, "RightAlt"}, {Key::RightGui, "RightGui"},
};

// Canonical names first: a code's name is the first entry with that code.
using ButtonEntry = std::pair<int, std::string_view>;
// The last row holds aliases that are read but not written: "Y" and "Triangle" both give 4, while
// 4 is written as "North". A code added here must also pass isGamepadButtonCode, or InputState
// ignores its events.
constexpr ButtonEntry kButtonNames[] = {
    {0, "DpadUp"}, {1, "DpadDown"}, {2, "DpadLeft"}, {3, "DpadRight"},
    {4, "North"}, {5, "East"}, {6, "South"}, {7, "West"},
    {8, "LeftStick"}, {9, "RightStick"}, {10, "LeftShoulder"}, {11, "RightShoulder"},
    {12, "Start"}, {13, "Select"}, {32, "LeftTrigger"}, {33, "RightTrigger"},
    {4, "Y"}, {4, "Triangle"}, {5, "B"}, {5, "Circle"}, {6, "A"}, {6, "Cross"}, {7, "X"}, {7, "Square"},
};
// clang-format on

}  // namespace

// Returns an empty view for a key without a name; formatInputEvent then writes the numeric code
// instead.
std::string_view keyName(Key key) {
    for (const auto& [k, name] : kKeyNames)
        if (k == key) return name;
    return {};
}

// Scans the same table by spelling and gives nullopt for an unknown one, so the caller can go on
// to try a number.
std::optional<Key> keyFromName(std::string_view name) {
    for (const auto& [k, n] : kKeyNames)
        if (n == name) return k;
    return std::nullopt;
}

// InputState::apply and its button queries index their bitsets after this check, so a code
// accepted here must stay below kGamepadCodeLimit. Codes 14 to 31 are a gap and are refused.
bool isGamepadButtonCode(int code) {
    return (code >= 0 && code <= 13) || code == 32 || code == 33;
}

// The scan stops at the first match, so 6 gives "South" and never "A" or "Cross". A code without
// an entry, such as 20, gives an empty view.
std::string_view gamepadButtonName(int code) {
    for (const auto& [c, name] : kButtonNames)
        if (c == code) return name;
    return {};
}

// Accepts the aliases as well, so "Cross", "A" and "South" all give 6.
std::optional<int> gamepadButtonFromName(std::string_view name) {
    for (const auto& [c, n] : kButtonNames)
        if (n == name) return c;
    return std::nullopt;
}

}  // namespace engine
