#pragma once
// The user's settings.
#include "game/persistence/key_config.h"
#include "game/persistence/language.h"

namespace game {

struct GameSettings {
    float bgmVolume = 0.5f;      // 0 to 1
    float seVolume = 0.5f;       // 0 to 1
    float moveSensivity = 1.0f;  // factor on the ship's movement
    bool bloomEffect = true;
    KeyConfig keyConfig;
    Language language = Language::Japanese;

    // Volumes, sensitivity and bloom back to their first values; bindings and language stay.
    void SetDefault();

    bool operator==(const GameSettings&) const = default;
};

}  // namespace game
