/*
 * Puts the bindings back to their defaults and tells which button codes are reserved.
 */
#include "game/persistence/key_config.h"

namespace game {

void KeyConfig::ResetButtonConfig() {
    *this = KeyConfig();
}

bool KeyConfig::IsUsed(int32_t, GamepadButtonCode button) {
    return (button >= 0 && button <= 3) || button == 12;
}

}  // namespace game
