#include "game/registry.h"

#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/persistence/save_data_manager.h"
#include "game/player/player_controller.h"
#include "game/powerups/player_status_manager.h"
#include "game/services/leader_board_manager.h"

namespace game {

void registerContentTypes(engine::ContentRegistry& registry) {
    registry.component<GameManager>();
    registry.component<ScoreManager>();
    registry.component<SaveDataManager>();
    registry.component<LeaderBoardManager>();
    registry.component<PlayerController>();
    registry.component<PlayerStatusManager>();
}

}  // namespace game
