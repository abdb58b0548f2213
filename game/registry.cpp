/*
 * Fills a content registry with the game's own types, on top of the engine's interface widgets, so
 * that content can name them. Components and data assets go in through separate calls, and one
 * entity key is tied to a function instead of a type. A type such as Shooter carries its name and
 * its field list as static members, so a call here passes nothing but the type. No state is kept:
 * everything lands in the registry the caller hands in.
 */
#include "game/registry.h"

#include <nlohmann/json.hpp>

#include "engine/ui/ui.h"

#include "game/core/game_manager.h"
#include "game/core/power_up.h"
#include "game/core/replay_texts.h"
#include "game/core/save_data_manager.h"
#include "game/core/score_manager.h"
#include "game/core/tips.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/coin.h"
#include "game/enemies/formation.h"
#include "game/enemies/normal_enemy.h"
#include "game/enemies/stage.h"
#include "game/enemies/stage_area.h"
#include "game/enemies/stage_generator.h"
#include "game/hud/boss_display.h"
#include "game/hud/game_button.h"
#include "game/hud/hud_band.h"
#include "game/hud/pickup_labels.h"
#include "game/hud/stage_caption.h"
#include "game/hud/stage_clear_display.h"
#include "game/hud/ui_manager.h"
#include "game/player/barrier.h"
#include "game/player/graze_counter.h"
#include "game/player/hit_core_display.h"
#include "game/player/option.h"
#include "game/player/player_controller.h"
#include "game/player/player_status_manager.h"
#include "game/powerups/player_data.h"
#include "game/powerups/player_select_manager.h"
#include "game/powerups/power_up_item.h"
#include "game/powerups/power_up_manager.h"
#include "game/powerups/power_up_selector.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/background_object.h"
#include "game/presentation/bgm_loader.h"
#include "game/presentation/camera_effect.h"
#include "game/presentation/camera_effect_manager.h"
#include "game/presentation/debug_log_panel.h"
#include "game/presentation/palette_manager.h"
#include "game/presentation/screen_size_fitter.h"
#include "game/presentation/shadow_effect.h"
#include "game/presentation/text_size.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/laser.h"
#include "game/projectiles/look_at_player.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/rotate_manager.h"
#include "game/projectiles/shooter.h"
#include "game/sandbox/sandbox_loadout.h"
#include "game/sandbox/turret.h"
#include "game/sandbox/turret_respawner.h"
#include "game/services/games_service_screen.h"
#include "game/services/leader_board_manager.h"
#include "game/services/online_board_view.h"
#include "game/services/share_manager.h"
#include "game/title/access_settings.h"
#include "game/title/breathing.h"
#include "game/title/button_sound_manager.h"
#include "game/title/icon_button.h"
#include "game/title/idle_sway.h"
#include "game/title/input_state_manager.h"
#include "game/title/key_config_manager.h"
#include "game/title/keyboard_config_manager.h"
#include "game/title/leaderboard_ui.h"
#include "game/title/left_and_right_button.h"
#include "game/title/online_settings_page.h"
#include "game/title/practice_ui.h"
#include "game/title/ranking_node.h"
#include "game/title/replay_list_ui.h"
#include "game/title/scroll_input.h"
#include "game/title/settings_manager.h"
#include "game/title/slider_text.h"
#include "game/title/star_drift.h"
#include "game/title/text_by_platform.h"
#include "game/title/text_translator.h"
#include "game/title/title_button.h"
#include "game/title/title_manager.h"
#include "game/title/title_ui_manager.h"

namespace game {

// A new component or asset that content should name needs its header above and one call here. A
// type made only in code can stay out, as StoredBulletsRenderer does: the pool creates it itself
// when it starts.
void registerContentTypes(engine::ContentRegistry& registry) {
    engine::ui::registerTypes(registry);  // the widgets the title and the HUD are made of
    // RunLink finds this component in the world and reaches score, sound and camera shake through
    // it. In a scene without one, those calls do nothing.
    registry.component<GameManager>();
    registry.component<GrazeCounter>();
    registry.component<ScoreManager>();
    registry.component<SaveDataManager>();
    registry.component<LeaderBoardManager>();
    registry.component<PlayerController>();
    registry.component<HitCoreDisplay>();
    registry.component<PlayerStatusManager>();
    registry.component<Option>();
    registry.component<Barrier>();
    registry.component<PlayerSelectManager>();
    registry.component<PowerUpManager>();
    registry.component<PowerUpSelector>();
    registry.component<PowerUpItem>();
    // PowerUp and PlayerData are data and sit on no entity, hence asset and not component. A run's
    // list of collected power-ups points at PowerUp objects, and the run summary reports them by
    // id.
    registry.asset<PowerUp>();
    registry.asset<PlayerData>();
    // A scene can hold a pool without a GameManager: RunLink::Pool then takes it from the world's
    // services.
    registry.component<ObjectPool>();
    registry.component<Effect>();
    registry.component<Bullet>();
    // Shooter's enums have EnumNames tables in the order of their enumerators, so a new enumerator
    // needs its name at the same place. A nagoyaAttack gun must have a shotPower other than 0,
    // because its harmless time is 1 / (shotPower × nagoyaDistanceFactor): 10 and 2.66 give about
    // 0.038 s.
    registry.component<Shooter>();
    registry.component<Laser>();
    registry.component<RotateManager>();
    registry.component<LookAtPlayer>();
    // Hit points live here and not in BossController: the run summary reads a boss's HP through
    // its aircraft, and StageGenerator lists its enemies as Aircraft too.
    registry.component<Aircraft>();
    registry.component<Coin>();
    registry.component<NormalEnemy>();
    registry.component<BossController>();
    registry.component<Stage>();
    registry.component<StageGenerator>();
    registry.asset<StageArea>();
    // Ties a key to a function where the other calls name a type, so "formation" is no component
    // and takes its meaning from ExpandFormation alone. Renaming the key breaks content that uses
    // it.
    registry.entityKey("formation", ExpandFormation);
    registry.component<Turret>();
    registry.component<TurretRespawner>();
    registry.component<SandboxLoadout>();
    registry.component<AudioManager>();
    registry.component<BGMLoader>();
    registry.component<CameraEffectManager>();
    registry.component<CameraEffect>();
    registry.component<ScreenSizeFitter>();
    registry.component<BackgroundObject>();
    // BackgroundManager and, further down, LeaderboardUINode have no header of their own name in
    // the list above; each comes in with another type's header.
    registry.component<BackgroundManager>();
    registry.component<ShadowEffect>();
    registry.component<DebugLogPanel>();
    registry.component<ShareManager>();
    // The title, the HUD and the widgets they are made of.
    registry.asset<Tip>();
    registry.asset<ReplayTexts>();
    registry.component<TitleManager>();
    registry.component<TitleUIManager>();
    registry.component<TitleButton>();
    registry.component<SettingsManager>();
    registry.component<OnlineSettingsPage>();
    registry.component<KeyConfigManager>();
    registry.component<KeyboardConfigManager>();
    registry.component<PaletteManager>();
    registry.component<TextSize>();
    registry.component<AccessSettings>();
    registry.component<InputStateManager>();
    registry.component<TextTranslator>();
    registry.component<TextByPlatform>();
    registry.component<SliderText>();
    registry.component<StarDrift>();
    registry.component<IdleSway>();
    registry.component<Breathing>();
    registry.component<ScrollInput>();
    registry.component<LeftAndRightButton>();
    registry.component<ButtonSoundManager>();
    registry.component<IconButton>();
    registry.component<RankingNode>();
    registry.component<LeaderboardUI>();
    registry.component<LeaderboardUINode>();
    registry.component<GamesServiceScreen>();
    registry.component<OnlineBoardView>();
    registry.component<ReplayListUI>();
    registry.component<PracticeUI>();
    registry.component<UIManager>();
    registry.component<GameButton>();
    registry.component<HudBand>();
    registry.component<BossDisplay>();
    registry.component<StageCaptionDisplay>();
    registry.component<StageClearDisplay>();
    registry.component<PickupLabels>();
}

}  // namespace game
