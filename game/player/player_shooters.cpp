// The ship's guns: how the status configures them, and how they are steered and fired.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/state_hash.h"
#include "game/core/tag_names.h"
#include "game/player/input_assistant.h"
#include "game/player/option.h"
#include "game/player/player_controller.h"
#include "game/player/player_status_manager.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/shooter.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;
using Bullets = ObjectPool::BulletType;
using Effects = ObjectPool::EffectType;

using ShotRow = PlayerStatusManager::ShotRow;

// A shot type's row; a type past the table takes the first row.
const ShotRow& RowOf(const std::vector<ShotRow>& rows, ShotType type) {
    // The row is picked by its position in the table, not by its shotType column, so the rows must
    // stand in the enum's order. The table must hold at least one row, because front() on an empty
    // vector is undefined.
    const auto index = static_cast<size_t>(type);
    return index < rows.size() ? rows[index] : rows.front();
}

// Update runs this for every lightning gun, so setActive is called only when the entity's own flag
// really changes.
void SetActive(engine::Entity& e, bool active) {
    if (e.activeSelf() != active) e.setActive(active);
}

// The main shot's values on one gun; a satellite or parallel gun fires one bullet per line
// at the base rate.
void ConfigureMainGun(Shooter& gun, const PlayerStatusManager::PlayerShooters& guns,
                      const PlayerStatusManager::PlayerStatus& status, bool sideGun) {
    // Every value is written outright from the row and the status, never added to what the gun
    // held, so configuring the same gun again gives the same result.
    const ShotRow& row = RowOf(guns.shotRows, status.shotType);
    const bool wide = status.shotWay > 0;
    const float c = row.baseCycle;
    gun.bulletType = row.bulletType;
    gun.shotEffect = row.shotEffect;
    gun.shotPower = row.shotPower;
    gun.lineSpace = row.lineSpace;
    // A laser with extra ways takes its damage from the tuning, since each of its beams would
    // otherwise carry the full damage of the row.
    gun.damage = status.shotType == ShotType::Laser && wide ? guns.tuning.laserDamageWide : row.damage;
    gun.penetration = row.penetration;
    gun.splashDamageRange = row.splashDamageRange;
    gun.range = row.range;
    gun.line = status.shotLine + 2;
    gun.numOfShots = status.shotWay + 1;
    // The fan grows with the ways: with a spreadPerWay of 7.5 and a shotWay of 2 the gun fires 3
    // shots over 15 degrees, and with a shotWay of 0 a single shot with no spread.
    gun.spreadAngle = row.spreadPerWay * static_cast<float>(status.shotWay);
    // Extra ways are paid for with a longer cycle, except by the laser. A Normal baseCycle of
    // 0.0333 becomes 0.1, while a Railgun's 0.25 becomes 0.375.
    if (status.shotType == ShotType::Laser)
        gun.cycle = c;
    else if (status.shotType == ShotType::Normal)
        gun.cycle = wide ? c * 3 : c;
    else
        gun.cycle = wide ? c * 1.5f : c;
    // Only the Normal and Sharp shots make up for the wide cycle with bursts of 4, spaced by the
    // base cycle; the other types keep single shots.
    const bool bursts = wide && (status.shotType == ShotType::Normal || status.shotType == ShotType::Sharp);
    gun.burstTimes = bursts ? 4 : 1;
    gun.burstCycle = bursts ? c : 0;
    if (status.shotType == ShotType::Laser || status.shotType == ShotType::Fire) {
        gun.guided = false;
    } else {
        // The guided speed follows the row's shot power, so a shotPower of 50 gives 10. Laser and
        // Fire never home, and their guidedSpeed keeps its last value.
        gun.guided = status.guided;
        gun.guidedSpeed = row.shotPower / 5;
    }
    // This has to come last, as it overrides the shot count, burst and cycle set above. Damage,
    // guidance and line count stay those of the main shot.
    if (sideGun) {
        gun.numOfShots = 1;
        gun.burstTimes = 1;
        gun.burstCycle = 0;
        gun.cycle = c;
    }
}

// The shortest turn from `from` to `to`, degrees in (-180, 180].
float DeltaAngle(float from, float to) {
    // fmod keeps the sign of its first operand and stays within 360 either way, so one correction
    // is enough. From 350 to 10 the raw difference is -340, which becomes a turn of +20; a half
    // turn comes out as +180, never -180.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// A target exactly on the gun gives no direction, so the gun then keeps the rotation it has.
void Aim(Shooter& gun, Vec2 at) {
    Vec2 direction = at - gun.transform().position().xy();
    if (direction.lengthSquared() > 0) gun.transform().setUp(direction);
}

// The reference alone is not enough: an enemy's entity can still exist while it, or a parent, is
// switched off.
bool InPlay(const engine::Ref<Aircraft>& target) {
    return target && target->entity().activeInHierarchy();
}

}  // namespace

// RowOf indexes these defaults by the shot type's value, so a new type needs its row at the
// matching position; a type past the end silently fires as the first row.
PlayerStatusManager::PlayerShooters::PlayerShooters()
    : shotRows{
          {ShotType::Normal, Bullets::Type1, Effects::None, 50, 0.5f, 1, 0, 0, 7.5f, 0.0333333f, 10},
          {ShotType::Sharp, Bullets::Type4, Effects::None, 70, 0.5f, 1.25f, 1, 0, 7.5f, 0.033333f, 10},
          {ShotType::Missile, Bullets::Type5, Effects::None, 30, 0.75f, 8, 0, 1.6f, 8, 0.175f, 10},
          {ShotType::Laser, Bullets::Type6, Effects::Type7, 180, 0.13f, 1.5f, 0, 0, 6, 0.0333333f, 10},
          {ShotType::Railgun, Bullets::Type7, Effects::None, 75, 0.5f, 15, 999, 0, 7.5f, 0.25f, 10},
          {ShotType::Fire, Bullets::Type6, Effects::Type8, 30, 0.4f, 2.5f, 0, 0, 6, 0.0333333f, 0.4f},
      } {}

void PlayerStatusManager::ShotRow::describe(engine::Fields<ShotRow>& f) {
    f.field("shotType", &ShotRow::shotType);
    f.field("bulletType", &ShotRow::bulletType);
    f.field("shotEffect", &ShotRow::shotEffect);
    f.field("shotPower", &ShotRow::shotPower);
    f.field("lineSpace", &ShotRow::lineSpace);
    f.field("damage", &ShotRow::damage);
    f.field("penetration", &ShotRow::penetration);
    f.field("splashDamageRange", &ShotRow::splashDamageRange);
    f.field("spreadPerWay", &ShotRow::spreadPerWay);
    f.field("baseCycle", &ShotRow::baseCycle);
    f.field("range", &ShotRow::range);
}

void PlayerStatusManager::GunTuning::describe(engine::Fields<GunTuning>& f) {
    f.field("laserDamageWide", &GunTuning::laserDamageWide);
    f.field("satelliteRadius", &GunTuning::satelliteRadius);
    f.field("fieldDamage", &GunTuning::fieldDamage);
    f.field("powerfulFieldDamage", &GunTuning::powerfulFieldDamage);
    f.field("lightningDamage", &GunTuning::lightningDamage);
    f.field("highVoltageDamage", &GunTuning::highVoltageDamage);
    f.field("lightningSpacing", &GunTuning::lightningSpacing);
    f.field("lightningIdleFan", &GunTuning::lightningIdleFan);
    f.field("lightningCastRadius", &GunTuning::lightningCastRadius);
    f.field("lightningCastLength", &GunTuning::lightningCastLength);
    f.field("parallelFanStep", &GunTuning::parallelFanStep);
    f.field("variableRate", &GunTuning::variableRate);
    f.field("variableMax", &GunTuning::variableMax);
    f.field("variableMin", &GunTuning::variableMin);
    f.field("variableMinLaser", &GunTuning::variableMinLaser);
}

// Only the set-up is listed here. The running state (the spread multiplier, the last gun position,
// the default angle and the lightning targets) is left out and goes into hashState instead.
void PlayerStatusManager::PlayerShooters::describe(engine::Fields<PlayerShooters>& f) {
    f.field("shotRows", &PlayerShooters::shotRows);
    f.field("tuning", &PlayerShooters::tuning);
    f.field("shooter_forward", &PlayerShooters::shooter_forward);
    f.field("shooters_satellite", &PlayerShooters::shooters_satellite);
    f.field("shooters_field", &PlayerShooters::shooters_field);
    f.field("shooter_homingShot", &PlayerShooters::shooter_homingShot);
    f.field("shooters_lightning", &PlayerShooters::shooters_lightning);
    f.field("shooters_parallelOptions", &PlayerShooters::shooters_parallelOptions);
    f.field("parallelOptions", &PlayerShooters::parallelOptions);
    f.field("satelite", &PlayerShooters::satelite);
}

// Applies the whole status to the guns, so it has to run again after a change of status. The order
// matters: the shared main-shot values go in first, and later passes replace some of them.
void PlayerStatusManager::PlayerShooters::SetStatus(const PlayerStatus& status, PlayerController& player) {
    if (Shooter* forward = shooter_forward.get()) ConfigureMainGun(*forward, *this, status, false);
    for (const auto& gun : shooters_satellite)
        if (gun) ConfigureMainGun(*gun, *this, status, true);
    // Without cloneOption the parallel guns keep the values they already have, apart from the line
    // count set further down.
    if (status.cloneOption)
        for (const auto& gun : shooters_parallelOptions)
            if (gun) ConfigureMainGun(*gun, *this, status, true);

    // Satellites stand evenly on their circle, the first at the top, clockwise, facing out.
    for (size_t k = 0; k < shooters_satellite.size(); ++k) {
        Shooter* gun = shooters_satellite[k].get();
        if (!gun) continue;
        SetActive(gun->entity(), static_cast<int32_t>(k) < status.satellite);
        // With no satellites the loop only switches the guns off; going on would divide by zero.
        if (status.satellite <= 0) continue;
        // For 4 satellites, gun 1 has d = 90 and a = 0, so it stands at (satelliteRadius, 0) and
        // is turned by -90 degrees to face right.
        const float d = 360.0f / static_cast<float>(status.satellite) * static_cast<float>(k);
        const float a = (90.0f - d) * engine::kDegToRad;
        gun->transform().setLocalPosition(
            {tuning.satelliteRadius * std::cos(a), tuning.satelliteRadius * std::sin(a), 0});
        gun->transform().setLocalRotation(-d);
    }
    for (const auto& gun : shooters_field)
        if (gun) gun->damage = status.powerfulField ? tuning.powerfulFieldDamage : tuning.fieldDamage;
    if (Shooter* homing = shooter_homingShot.get()) {
        // Level 0 silences the gun through its shot count, not by switching its entity off, so
        // Shot can call it regardless.
        homing->numOfShots = status.homingShot == 0 ? 0 : status.doubleHomingShot ? 4 : 2;
        // Each level cuts the cycle to 55 percent of the one before: 0.275 at level 1 and about
        // 0.151 at level 2.
        homing->cycle = 0.5f * std::pow(0.55f, static_cast<float>(status.homingShot));
        const bool explosive = status.explosiveHomingShot;
        homing->bulletScale = explosive ? Vec3{0.9f, 0.9f, 0.9f} : Vec3{0.8f, 0.8f, 0.8f};
        homing->overrideBulletEffect = explosive ? Effects::Type6 : Effects::None;
        homing->damage = explosive ? 7.5f : 3;
        homing->splashDamageRange = explosive ? 1.6f : 0;
    }
    for (const auto& gun : shooters_lightning)
        if (gun) {
            gun->damage = status.highVoltage ? tuning.highVoltageDamage : tuning.lightningDamage;
            gun->shotEffect = status.highVoltage ? Effects::Type10 : Effects::Type9;
        }
    for (size_t k = 0; k < parallelOptions.size(); ++k)
        if (parallelOptions[k])
            SetActive(*parallelOptions[k], static_cast<int32_t>(k) < status.option_parallel);
    // This must follow the cloneOption pass, which gives these guns shotLine + 2 lines; the 1 or 2
    // set here is what counts.
    for (const auto& gun : shooters_parallelOptions)
        if (gun) gun->line = status.enhancedOptions ? 2 : 1;
    // Enhancement doubles an option's output either way: a missile option halves its cycle, the
    // others fire two lines.
    for (const engine::Ref<Option>& option : player.options) {
        if (!option) continue;
        for (const engine::Ref<Shooter>& gun : option->shooters) {
            if (!gun) continue;
            if (option->shotType == Option::ShotType::Missile)
                gun->cycle = status.enhancedOptions ? 0.125f : 0.25f;
            else
                gun->line = status.enhancedOptions ? 2 : 1;
        }
    }
    // Update scales the spread from this base on each call. Scaling the gun's current spreadAngle
    // instead would compound the multiplier, so the base is read after the forward gun is
    // configured.
    defaultShotAngle = shooter_forward ? shooter_forward->spreadAngle : 0;
}

void PlayerStatusManager::PlayerShooters::Update(const PlayerStatus& status, PlayerController& player) {
    // The variable spread widens as the ship climbs and narrows as it sinks.
    if (Shooter* forward = shooter_forward.get()) {
        const Vec2 here = forward->transform().position().xy();
        float m = 1;
        if (status.variable) {
            const float lo =
                status.shotType == ShotType::Laser ? tuning.variableMinLaser : tuning.variableMin;
            // The multiplier adds up the climb from call to call: with a variableRate of 4, rising
            // 1 unit adds 0.25. The clamped value is what gets stored, so a ship that has climbed
            // past the limit narrows its spread as soon as it sinks.
            m = std::clamp(shotAngleMultipliar + (here.y - beforeShooterPosition.y) / tuning.variableRate, lo,
                           tuning.variableMax);
        }
        // Without the variable spread this stores 1, and the position below is recorded all the
        // same, so switching the upgrade on starts from the normal spread without a jump.
        shotAngleMultipliar = m;
        forward->spreadAngle = defaultShotAngle * m;
        beforeShooterPosition = here;
    }

    // The satellite ring trails behind the ship's movement.
    const Vec2 v = player.GetMoveVector();
    // The threshold keeps the ring's last heading when the ship is still or barely moving.
    if (satelite && v.lengthSquared() > 0.001f) {
        const float target = engine::rotationFromUp(-v);
        // Under touch the move vector is a small drag offset and not a velocity, so it is scaled
        // up by 30 before being compared with the speed. At a speed of 12, a drag of 0.2 gives t =
        // 0.5 and a rate of 0.15: the ring makes up 15 percent of the remaining angle in this
        // call.
        const float s = player.IsMouseUsed ? 30.0f : 1.0f;
        const float t = std::clamp(v.length() * s / player.movementSpeed.speed, 0.0f, 1.0f);
        const float rate = t * 0.2f * (player.IsMouseUsed ? 1.5f : 1.0f);
        const float now = satelite->transform().rotation();
        // Going through DeltaAngle turns the ring the short way round, even across the wrap of the
        // angle.
        satelite->transform().setRotation(now + DeltaAngle(now, target) * rate);
    }

    // Lightning guns stand 0.25 apart about the centre; idle ones fan out 12 degrees apart.
    const int32_t n = status.lightning;
    const bool held = InputAssistant(player.world()).IsShotButtonPressed();
    // Targets are matched to guns by index, so the list must be at least as long as the guns
    // before it is indexed; Shot makes the same check and so does not depend on Update having run.
    if (lightningTargets.size() < shooters_lightning.size())
        lightningTargets.resize(shooters_lightning.size());
    for (size_t k = 0; k < shooters_lightning.size(); ++k) {
        Shooter* gun = shooters_lightning[k].get();
        if (!gun) continue;
        const auto i = static_cast<int32_t>(k);
        SetActive(gun->entity(), i < n);
        // At a spacing of 0.25, one gun stands at 0, two at -0.125 and 0.125, three at -0.25, 0
        // and 0.25. The two starting offsets belong to that spacing.
        const float x =
            (n % 2 == 1 ? 0.25f : 0.125f) + static_cast<float>(i - (n + 1) / 2) * tuning.lightningSpacing;
        gun->transform().setLocalPosition({x, 0, 0});
        // Letting go of the shot input drops the target, so the next press searches afresh from
        // the idle fan.
        if (!held) lightningTargets[k].reset();
        // A gun with a live target keeps the rotation Shot gave it. With a fan step of 12, three
        // idle guns stand at 12, 0 and -12 degrees.
        if (!InPlay(lightningTargets[k]))
            gun->transform().setLocalRotation(6.0f * static_cast<float>(n - 1) -
                                              tuning.lightningIdleFan * static_cast<float>(i));
    }
}

void PlayerStatusManager::PlayerShooters::Shot(const PlayerStatus& status, PlayerController& player) {
    if (shooter_forward) shooter_forward->Shot();
    if (shooter_homingShot) shooter_homingShot->Shot();
    for (size_t k = 0; k < shooters_satellite.size() && static_cast<int32_t>(k) < status.satellite; ++k)
        if (shooters_satellite[k]) shooters_satellite[k]->Shot();

    // The lock-on steers only the parallel guns below, and only with the lockOn upgrade; without a
    // target this is null and they fan out.
    engine::Entity* lockOn = status.lockOn ? player.lockOnTarget.get() : nullptr;
    // The rotation is set again on each call, so a gun returns to its place in the fan as soon as
    // the lock-on is gone.
    for (size_t k = 0; k < shooters_parallelOptions.size(); ++k) {
        Shooter* gun = shooters_parallelOptions[k].get();
        if (!gun) continue;
        if (lockOn) {
            Aim(*gun, lockOn->transform().position().xy());
        } else {
            // +5, -5, +10, -10, ... degrees.
            const float fan = tuning.parallelFanStep * static_cast<float>(k / 2 + 1);
            gun->transform().setLocalRotation(k % 2 == 0 ? fan : -fan);
        }
        gun->Shot();  // a parallel option switched off does not fire
    }

    const auto* physics = player.world().service<engine::PhysicsWorld>();
    if (lightningTargets.size() < shooters_lightning.size())
        lightningTargets.resize(shooters_lightning.size());
    for (size_t k = 0; k < shooters_lightning.size() && static_cast<int32_t>(k) < status.lightning; ++k) {
        Shooter* gun = shooters_lightning[k].get();
        if (!gun) continue;
        engine::Ref<Aircraft>& target = lightningTargets[k];
        // A target is kept for as long as it is in play, and the cast runs only for a gun without
        // one. It goes along the gun's current rotation, so idle guns search in different
        // directions.
        if (!InPlay(target)) {
            // The farthest enemy in the gun's corridor; the gun fires from the next call on.
            target.reset();
            // The loop does not stop at the first match: each hit with a hull replaces the one
            // before, so the last in the cast's order is kept.
            if (physics)
                for (const engine::RaycastHit& hit : physics->circleCastAll(
                         gun->transform().position().xy(), tuning.lightningCastRadius, gun->transform().up(),
                         tuning.lightningCastLength, engine::layerMask(Layers::Enemy)))
                    if (hit.collider->entity().compareTag(TagNames::Enemy))
                        if (Aircraft* hull = hit.collider->entity().getComponent<Aircraft>()) target = hull;
            // The gun is passed over in this call whether or not a target was found, and it stays
            // silent while its corridor is empty.
            continue;
        }
        // Aimed again before each shot, since both the ship and the target move.
        Aim(*gun, target->transform().position().xy());
        gun->Shot();
    }
}

// Turns one field gun towards each enemy collider within the field's radius and fires it. The
// radius comes from the field level, and level 0 does nothing.
void PlayerStatusManager::PlayerShooters::DamageField(const PlayerStatus& status, PlayerController& player) {
    if (status.field <= 0) return;
    const auto* physics = player.world().service<engine::PhysicsWorld>();
    if (!physics) return;
    const Vec2 ship = player.transform().position().xy();
    size_t k = 0;
    for (engine::Collider* enemy :
         physics->overlapCircle(ship, FieldRadius(status.field), engine::layerMask(Layers::Enemy))) {
        // The number of field guns caps how many colliders can be hit in one call; those beyond it
        // are left out.
        if (k >= shooters_field.size()) break;
        // The index moves on even past an empty slot, so the collider matched with that slot is
        // skipped and the next one gets the next gun.
        Shooter* gun = shooters_field[k++].get();
        if (!gun) continue;
        const Vec2 direction = enemy->transform().position().xy() - ship;
        if (direction.lengthSquared() > 0) gun->transform().setUp(direction);
        gun->Shot();
    }
}

// Reaches the options held at the time of the call. The field guns are not among those set.
void PlayerStatusManager::PlayerShooters::SetIsHyper(PlayerController& player, bool value) {
    auto set = [value](const engine::Ref<Shooter>& gun) {
        if (gun) gun->IsHyper = value;
    };
    set(shooter_forward);
    set(shooter_homingShot);
    for (const auto* guns : {&shooters_satellite, &shooters_lightning, &shooters_parallelOptions})
        for (const auto& gun : *guns) set(gun);
    for (const engine::Ref<Option>& option : player.options)
        if (option)
            for (const auto& gun : option->shooters) set(gun);
}

// Each gun stores its own copy of the tag, so the view needs to stay valid only during this call.
void PlayerStatusManager::PlayerShooters::SetTargetTags(std::string_view tag) {
    auto set = [tag](const engine::Ref<Shooter>& gun) {
        if (gun) gun->targetTag = std::string(tag);
    };
    set(shooter_forward);
    set(shooter_homingShot);
    for (const auto* guns :
         {&shooters_satellite, &shooters_field, &shooters_lightning, &shooters_parallelOptions})
        for (const auto& gun : *guns) set(gun);
    // Dropping the held targets makes each lightning gun search again on its next shot instead of
    // firing on at an enemy picked earlier.
    lightningTargets.assign(shooters_lightning.size(), {});
}

void PlayerStatusManager::PlayerShooters::hashState(engine::StateHash& hash) const {
    hash.add(beforeShooterPosition);
    hash.add(defaultShotAngle);
    hash.add(shotAngleMultipliar);
    // Only whether each lightning gun has a target in play goes into the hash, not which enemy it
    // is.
    for (const auto& target : lightningTargets) hash.add(InPlay(target));
}

}  // namespace game
