#pragma once
// The user's settings.
#include "game/persistence/key_config.h"
#include "game/persistence/language.h"

namespace game {

struct GameSettings {
    // The ranges the record keeps its numbers in; the settings' sliders take the same. Part of
    // the save file's format: a file with a number outside them is brought back inside.
    static constexpr float kMinVolume = 0, kMaxVolume = 1;
    static constexpr float kMinMoveSensivity = 0.1f, kMaxMoveSensivity = 2.0f;

    float bgmVolume = 0.5f;      // 0 to 1
    float seVolume = 0.5f;       // 0 to 1
    float moveSensivity = 1.0f;  // factor on the ship's movement
    bool bloomEffect = true;
    KeyConfig keyConfig;
    Language language = Language::Japanese;
    // How play is shown: the ship's hit core drawn also while it moves at full speed (it always
    // shows while slow), and the camera shaken by large explosions.
    bool alwaysShowHitbox = false;
    bool screenShake = true;

    // Volumes, sensitivity, bloom, the hit core and the shake back to their first values;
    // bindings and language stay.
    void SetDefault();
    // What a file may hold that the game cannot use, made usable: volumes and sensitivity
    // clamped into their ranges (a number that is not one takes the fresh value), a language
    // that is neither takes the fresh one, a binding to a reserved or unknown button its default.
    void BringIntoRange();

    bool operator==(const GameSettings&) const = default;
};

}  // namespace game
