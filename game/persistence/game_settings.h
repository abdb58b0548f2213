#pragma once
// The user's settings.
#include <cstdint>

#include "game/persistence/bullet_palette.h"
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

    // ---- Access: how play is seen and how fast it goes ----
    static constexpr int32_t kGameSpeeds[] = {100, 75, 50};   // percent
    static constexpr int32_t kTextSizes[] = {100, 125, 150};  // percent
    BulletPalette bulletPalette = BulletPalette::Standard;
    // No full-screen flashes, no flashes of what is hit, no pulses of the glow: brightness
    // changes fewer than three times a second.
    bool reducedFlashing = false;
    // The speed practice and custom games play at, percent of the usual (kGameSpeeds).
    int32_t gameSpeed = 100;
    // The size of the HUD's and the menus' texts, percent of the authored one (kTextSizes).
    int32_t textSize = 100;

    // Volumes, sensitivity, bloom, the hit core and the shake back to their first values;
    // bindings, language and the access settings stay (a player who needs them keeps them).
    void SetDefault();
    // What a file may hold that the game cannot use, made usable: volumes and sensitivity
    // clamped into their ranges (a number that is not one takes the fresh value), a language
    // that is neither takes the fresh one, a binding to a reserved or unknown button its
    // default, a palette, game speed or text size that is none of the choices the fresh one.
    void BringIntoRange();

    bool operator==(const GameSettings&) const = default;
};

}  // namespace game
