#pragma once
// The gamepad buttons bound to the shot, the special weapon and slow movement, by button
// code (6 South, 5 East, 7 West, ...; the same numbers as engine::GamepadButton).
#include <cstdint>

namespace game {

using GamepadButtonCode = int32_t;

struct KeyConfig {
    GamepadButtonCode shotButton = 6;      // South
    GamepadButtonCode spButton = 5;        // East
    GamepadButtonCode lowSpeedButton = 7;  // West

    void ResetButtonConfig();
    // Whether `button` is reserved (the d-pad and Start) and may not be bound; the binding
    // index `id` (0 shot, 1 special, 2 low speed) does not matter.
    static bool IsUsed(int32_t id, GamepadButtonCode button);

    bool operator==(const KeyConfig&) const = default;
};

}  // namespace game
