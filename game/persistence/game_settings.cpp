#include "game/persistence/game_settings.h"

namespace game {

void GameSettings::SetDefault() {
    GameSettings fresh;
    bgmVolume = fresh.bgmVolume;
    seVolume = fresh.seVolume;
    moveSensivity = fresh.moveSensivity;
    bloomEffect = fresh.bloomEffect;
}

}  // namespace game
