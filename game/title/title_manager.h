#pragma once
// The title scene's controller. So far only the choices a run begins with, which the main
// scene reads when a run is set up; the menus come with the title scene.
#include <cstdint>

#include "game/core/game_mode.h"

namespace game {

struct TitleManager {
    static inline int32_t selectedPlayer = 0;
    static inline GameMode selectedGameMode = GameMode::Normal;
};

}  // namespace game
