/*
 * Puts settings back to their first values, or repairs only those the game cannot use. Both take
 * the replacements from a default-constructed GameSettings, so the defaults are written once, in
 * the struct.
 */
#include "game/persistence/game_settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/input/input.h"

namespace game {

void GameSettings::SetDefault() {
    GameSettings fresh;
    bgmVolume = fresh.bgmVolume;
    seVolume = fresh.seVolume;
    moveSensivity = fresh.moveSensivity;
    bloomEffect = fresh.bloomEffect;
    alwaysShowHitbox = fresh.alwaysShowHitbox;
    screenShake = fresh.screenShake;
}

namespace {

// NaN is tested first because its comparisons are all false and std::clamp would hand it back.
// Infinities clamp like other numbers, and a sensitivity of 5 becomes 2.
float Clamped(float value, float lo, float hi, float fresh) {
    return std::isnan(value) ? fresh : std::clamp(value, lo, hi);
}

// IsUsed ignores its index, so 0 serves for all three bindings.
void UsableBinding(GamepadButtonCode& binding, GamepadButtonCode fresh) {
    if (!engine::isGamepadButtonCode(binding) || KeyConfig::IsUsed(0, binding)) binding = fresh;
}

// Nothing is rounded to the nearest choice: a game speed of 80 becomes 100, not 75.
template <size_t N>
void OneOf(int32_t& value, const int32_t (&choices)[N], int32_t fresh) {
    if (std::find(std::begin(choices), std::end(choices), value) == std::end(choices)) value = fresh;
}

}  // namespace

void GameSettings::BringIntoRange() {
    const GameSettings fresh;
    bgmVolume = Clamped(bgmVolume, kMinVolume, kMaxVolume, fresh.bgmVolume);
    seVolume = Clamped(seVolume, kMinVolume, kMaxVolume, fresh.seVolume);
    moveSensivity = Clamped(moveSensivity, kMinMoveSensivity, kMaxMoveSensivity, fresh.moveSensivity);
    if (language != Language::Japanese && language != Language::English) language = fresh.language;
    UsableBinding(keyConfig.shotButton, fresh.keyConfig.shotButton);
    UsableBinding(keyConfig.spButton, fresh.keyConfig.spButton);
    UsableBinding(keyConfig.lowSpeedButton, fresh.keyConfig.lowSpeedButton);
    // The unsigned cast lets one comparison catch negative codes too: -1 becomes 4294967295.
    if (static_cast<uint32_t>(bulletPalette) >= kBulletPaletteCount) bulletPalette = fresh.bulletPalette;
    OneOf(gameSpeed, kGameSpeeds, fresh.gameSpeed);
    OneOf(textSize, kTextSizes, fresh.textSize);
}

}  // namespace game
