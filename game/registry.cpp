#include "game/registry.h"

#include "game/core/game_manager.h"
#include "game/core/graze_counter.h"
#include "game/core/score_manager.h"
#include "game/enemies/aircraft.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/coin.h"
#include "game/enemies/formation.h"
#include "game/enemies/normal_enemy.h"
#include "game/enemies/stage.h"
#include "game/enemies/stage_area.h"
#include "game/enemies/stage_generator.h"
#include "game/persistence/save_data_manager.h"
#include "game/player/player_controller.h"
#include "game/powerups/player_status_manager.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/laser.h"
#include "game/projectiles/look_at_player.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/rotate_manager.h"
#include "game/projectiles/shooter.h"
#include "game/sandbox/turret.h"
#include "game/sandbox/turret_respawner.h"
#include "game/services/leader_board_manager.h"

namespace game {

void registerContentTypes(engine::ContentRegistry& registry) {
    registry.component<GameManager>();
    registry.component<GrazeCounter>();
    registry.component<ScoreManager>();
    registry.component<SaveDataManager>();
    registry.component<LeaderBoardManager>();
    registry.component<PlayerController>();
    registry.component<PlayerStatusManager>();
    registry.component<ObjectPool>();
    registry.component<Effect>();
    registry.component<Bullet>();
    registry.component<Shooter>();
    registry.component<Laser>();
    registry.component<RotateManager>();
    registry.component<LookAtPlayer>();
    registry.component<Aircraft>();
    registry.component<Coin>();
    registry.component<NormalEnemy>();
    registry.component<BossController>();
    registry.component<Stage>();
    registry.component<StageGenerator>();
    registry.asset<StageArea>();
    registry.entityKey("formation", ExpandFormation);
    registry.component<Turret>();
    registry.component<TurretRespawner>();
}

}  // namespace game
