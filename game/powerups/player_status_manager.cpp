/*
 * Derives gun settings from the ship's status and writes them to the guns. SetDefaultStatus looks
 * up the ship and hands the status to SetStatus, which has MainShot compute one set of values for
 * the forward gun and a narrower one for the side guns. Nothing here recomputes them when the
 * status changes, so SetStatus has to run again after a change. Shot then fires the forward gun
 * with whatever was last written.
 */
#include "game/powerups/player_status_manager.h"

#include "game/core/game_manager.h"
#include "game/core/tag_names.h"
#include "game/player/player_controller.h"

namespace game {

namespace {

// One row of the shot types' table: the values every gun of the main shot gets.
struct ShotRow {
    ShipBullet bulletType;
    ShipEffect shotEffect;
    float shotPower;  // world units per second
    float lineSpace;  // world units
    float damage;
    int32_t penetration;
    float splashDamageRange;
    float spreadPerWay;  // degrees
    float baseCycle;     // seconds
    float range;         // bullet lifetime, seconds
};

// The values are matched to ShotRow by position, so they must keep the order of its fields; two
// swapped numbers could still compile. The base cycle is 1/30 second, two frames at 60 a second.
constexpr ShotRow kNormalShot{ShipBullet::Type1, ShipEffect::None, 50, 0.5f, 1, 0, 0, 7.5f, 0.0333333f, 10};

}  // namespace

void PlayerStatusManager::PlayerStatus::describe(engine::Fields<PlayerStatus>& f) {
    f.field("shotType", &PlayerStatus::shotType);
    f.field("shotLine", &PlayerStatus::shotLine);
    f.field("shotWay", &PlayerStatus::shotWay);
    f.field("option_normal", &PlayerStatus::option_normal);
    f.field("option_missile", &PlayerStatus::option_missile);
    f.field("option_laser", &PlayerStatus::option_laser);
    f.field("option_fire", &PlayerStatus::option_fire);
    f.field("option_railgun", &PlayerStatus::option_railgun);
    f.field("option_sharp", &PlayerStatus::option_sharp);
    f.field("option_parallel", &PlayerStatus::option_parallel);
    f.field("field", &PlayerStatus::field);
    f.field("homingShot", &PlayerStatus::homingShot);
    f.field("lightning", &PlayerStatus::lightning);
    f.field("satellite", &PlayerStatus::satellite);
    f.field("barrier", &PlayerStatus::barrier);
    f.field("variable", &PlayerStatus::variable);
    f.field("guided", &PlayerStatus::guided);
    f.field("lockOn", &PlayerStatus::lockOn);
    f.field("cloneOption", &PlayerStatus::cloneOption);
    f.field("powerfulField", &PlayerStatus::powerfulField);
    f.field("enhancedOptions", &PlayerStatus::enhancedOptions);
    f.field("doubleHomingShot", &PlayerStatus::doubleHomingShot);
    f.field("explosiveHomingShot", &PlayerStatus::explosiveHomingShot);
    f.field("highVoltage", &PlayerStatus::highVoltage);
}

void PlayerStatusManager::PlayerShooters::describe(engine::Fields<PlayerShooters>& f) {
    f.field("shooter_forward", &PlayerShooters::shooter_forward);
    f.field("shooters_satellite", &PlayerShooters::shooters_satellite);
    f.field("shooters_field", &PlayerShooters::shooters_field);
    f.field("shooter_homingShot", &PlayerShooters::shooter_homingShot);
    f.field("shooters_lightning", &PlayerShooters::shooters_lightning);
    f.field("shooters_parallelOptions", &PlayerShooters::shooters_parallelOptions);
    f.field("parallelOptions", &PlayerShooters::parallelOptions);
    f.field("satelite", &PlayerShooters::satelite);
}

// gameManager is left out because FindReferences looks it up at run time. A player set through its
// field takes precedence over that lookup.
void PlayerStatusManager::describe(engine::Fields<PlayerStatusManager>& f) {
    f.field("playerStatus", &PlayerStatusManager::playerStatus);
    f.field("playerShooters", &PlayerStatusManager::playerShooters);
    f.field("player", &PlayerStatusManager::player);
}

// Works from the status alone and touches no gun. With shotLine 1 and shotWay 2 the forward gun
// gets 3 lines of 3 ways over 15 degrees (7.5 * 2); with shotWay 0 it gets one way and no spread.
GunSettings PlayerStatusManager::PlayerShooters::MainShot(const PlayerStatus& status, bool sideGun) {
    // Only the Normal shot is built so far; every shot type fires it.
    const ShotRow& row = kNormalShot;
    const bool wide = status.shotWay > 0;
    GunSettings g;
    g.bulletType = row.bulletType;
    g.shotEffect = row.shotEffect;
    g.shotPower = row.shotPower;
    g.lineSpace = row.lineSpace;
    g.damage = row.damage;
    g.penetration = row.penetration;
    g.splashDamageRange = row.splashDamageRange;
    g.range = row.range;
    g.line = status.shotLine + 2;
    g.numOfShots = status.shotWay + 1;
    g.spreadAngle = row.spreadPerWay * static_cast<float>(status.shotWay);
    // A single-way shot has a cycle of 0.0333 s and no burst. From two ways on, the cycle is 0.1
    // s, with bursts of 4 spaced 0.0333 s apart.
    g.cycle = wide ? row.baseCycle * 3 : row.baseCycle;
    g.burstTimes = wide ? 4 : 1;
    g.burstCycle = wide ? row.baseCycle : 0;
    g.guided = status.guided;
    // A fifth of the shot's speed: 10 for the 50 of the normal shot.
    g.guidedSpeed = row.shotPower / 5;
    // Must follow the general settings, since it overrides them: side guns drop the ways and the
    // burst and keep the base cycle even when the main shot is wide. Lines, damage and guidance
    // stay those of the main shot.
    if (sideGun) {
        g.numOfShots = 1;
        g.burstTimes = 1;
        g.burstCycle = 0;
        g.cycle = row.baseCycle;
    }
    return g;
}

void PlayerStatusManager::PlayerShooters::SetStatus(const PlayerStatus& status, PlayerController&) {
    ShipLinks::Configure(shooter_forward.get(), MainShot(status, false));
    for (const auto& gun : shooters_satellite) ShipLinks::Configure(gun.get(), MainShot(status, true));
    // Without cloneOption these guns are not touched and keep the settings they had.
    if (status.cloneOption)
        for (const auto& gun : shooters_parallelOptions)
            ShipLinks::Configure(gun.get(), MainShot(status, true));
    // Read back from the gun, so it has to come after the forward gun is configured.
    defaultShotAngle = ShipLinks::SpreadAngle(shooter_forward.get());
}

void PlayerStatusManager::PlayerShooters::Shot(const PlayerStatus&, PlayerController&) {
    ShipLinks::Fire(shooter_forward.get());
}

void PlayerStatusManager::PlayerShooters::SetTargetTags(std::string_view tag) {
    ShipLinks::SetTargetTag(shooter_forward.get(), tag);
    ShipLinks::SetTargetTag(shooter_homingShot.get(), tag);
    // The list holds pointers so that the vectors of references are not copied.
    for (const auto* guns :
         {&shooters_satellite, &shooters_field, &shooters_lightning, &shooters_parallelOptions})
        for (const auto& gun : *guns) ShipLinks::SetTargetTag(gun.get(), tag);
}

// Fills only what is still null, so repeated calls are harmless. The ship is taken from its field
// first, then from the run controller, and last from this entity.
void PlayerStatusManager::FindReferences() {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    if (!player && gameManager && gameManager->player) player = gameManager->player;
    if (!player) player = entity().getComponent<PlayerController>();
}

void PlayerStatusManager::onStarted() {
    FindReferences();
    playerShooters.SetTargetTags(TagNames::Enemy);
}

// Looks up the references itself, so it does not depend on onStarted having run. The status is
// applied as it stands, not reset; without a ship the guns keep their settings.
void PlayerStatusManager::SetDefaultStatus() {
    FindReferences();
    if (player) playerShooters.SetStatus(playerStatus, *player);
}

}  // namespace game
