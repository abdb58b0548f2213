/*
 * Turns numbers, modes and indices into the text the interface shows; the functions are
 * independent and keep no state.
 */
#include "game/core/display_text.h"

#include <cstdio>

namespace game {

std::string GroupedNumber(int64_t value) {
    // The magnitude as unsigned, so the lowest 64-bit value has one too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma precedes a digit when the digits left are a multiple of three: in 1234567 that
        // is at i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    // The sign joins after the grouping, so -100000 gives "-100,000", not "-,100,000".
    return value < 0 ? "-" + out : out;
}

std::string OneDecimal(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

std::string GameModeName(GameMode mode) {
    const auto& names = engine::EnumNames<GameMode>::names;
    auto i = static_cast<size_t>(mode);
    return i < std::size(names) ? std::string(names[i]) : std::string();
}

std::string StageCaption(int32_t stageIndex) {
    return "Stage " + (stageIndex == 5 ? std::string("?") : std::to_string(stageIndex + 1));
}

std::string ShipName(int32_t ship) {
    static const char* const names[] = {"Type-A", "Type-B", "Type-C", "Type-D",
                                        "Type-E", "Type-F", "Unknown"};
    return ship >= 0 && ship < 7 ? names[ship] : "Null";
}

}  // namespace game
