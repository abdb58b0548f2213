// The ship's special weapons: what each kind does when the special input spends stock, and
// the five frame counters that carry their lasting effects (bullets cleared, coins pulled in,
// the blade, the hyper mode, the decoy), counted in frame updates at 60 a second.
#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/core/tag_names.h"
#include "game/player/option.h"
#include "game/player/player_controller.h"
#include "game/player/player_status_manager.h"

namespace game {

namespace {

constexpr int32_t kBombClearFrames = 5;  // frames that clear enemy bullets
constexpr float kBombDamage = 50;        // to every enemy of the stage
constexpr float kSPProtection = 1.5f;    // scaled seconds, bomb and hyper
constexpr float kSPVolume = 0.3f;
constexpr float kHomingSpreadPerShot = 2.5f;  // degrees of fan per homing laser
constexpr int32_t kBladeFrames = 45;
constexpr int32_t kBladeHitEvery = 15;  // frames: three hits a blade
constexpr float kBladeReach = 4.5f;     // world units around the ship
constexpr float kBladeDamage = 40;
constexpr int32_t kDecoyFrames = 300;
// Frames of coins pulled to the ship, by weapon.
constexpr int32_t kPullBomb = 5, kPullHomingLaser = 30, kPullBlade = 45, kPullOverdrive = 70;

}  // namespace

void PlayerController::UseSP() {
    if (sp.stock <= 0) return;
    switch (sp.type) {
        case SPType::Bomb:
            sp.stock -= 1;
            Bomb();
            break;
        case SPType::HomingLaser:
            // The whole stock goes into one volley; a full stock also clears the bullets.
            HomingLaser(sp.stock, sp.stock >= sp.maxStock);
            sp.stock = 0;
            break;
        case SPType::Shield:
            break;  // a full shield acts by itself when the ship is hit
        case SPType::Blade:
            Blade();
            sp.stock -= 1;
            break;
        case SPType::Overdrive:
            ShipLinks::Fire(shooter_overdrive.get());
            ShipLinks::SpawnEffect(world(), bombEffect, transform().position());
            bombCounter = kBombClearFrames;
            collectItemCounter = kPullOverdrive;
            ShipLinks::PlaySE(entity(), bombSound, kSPVolume);
            sp.stock -= 1;
            break;
        case SPType::Hyper:
            Hyper();
            sp.stock -= 1;
            break;
        case SPType::Decoy:
            Decoy();
            sp.stock -= 1;
            break;
    }
}

void PlayerController::Bomb() {
    ShipLinks::SpawnEffect(world(), bombEffect, transform().position());
    bombCounter = kBombClearFrames;
    collectItemCounter = kPullBomb;
    for (engine::Entity* enemy : ShipLinks::StageEnemies(world())) ShipLinks::DamageHull(enemy, kBombDamage);
    Stealth(kSPProtection);
    ShipLinks::PlaySE(entity(), bombSound, kSPVolume);
}

void PlayerController::HomingLaser(int32_t value, bool cancelBullets) {
    ShipLinks::FireFan(shooter_homingLaser.get(), value, static_cast<float>(value) * kHomingSpreadPerShot);
    collectItemCounter = kPullHomingLaser;
    if (cancelBullets) {
        ShipLinks::SpawnEffect(world(), bombEffect, transform().position());
        bombCounter = kBombClearFrames;
    }
    ShipLinks::PlaySE(entity(), bombSound, kSPVolume);
}

void PlayerController::Blade() {
    if (bladeCounter > 0) return;
    collectItemCounter = kPullBlade;
    bladeCounter = kBladeFrames;
    if (bladeObject)
        if (auto* animation = bladeObject->getComponentInChildren<engine::Animator>(true)) animation->play();
    ShipLinks::PlaySE(entity(), bombSound, kSPVolume);
}

void PlayerController::Hyper() {
    ShipLinks::SpawnEffect(world(), bombEffect, transform().position());
    hyperCounter = kHyperFrames;
    bombCounter = kBombClearFrames;
    collectItemCounter = kHyperFrames;
    Stealth(kSPProtection);
    ShipLinks::PlaySE(entity(), bombSound, kSPVolume);
}

void PlayerController::Decoy() {
    if (decoyObject) decoyObject->transform().setPosition(transform().position());
    ShipLinks::SpawnEffect(world(), powerUpEffect, transform().position());
    decoyCounter = kDecoyFrames;
}

void PlayerController::ResetAllSPCounters() {
    bombCounter = collectItemCounter = bladeCounter = hyperCounter = decoyCounter = 0;
}

void PlayerController::ProcessSPCounters() {
    if (bombCounter > 0) {
        ShipLinks::ClearBulletsAimedAtPlayer(world(), true);
        bombCounter -= 1;
    }
    if (collectItemCounter > 0) {
        ShipLinks::CollectAllItems(world());
        collectItemCounter -= 1;
    }
    if (bladeCounter > 0) {
        if (const auto* physics = world().service<engine::PhysicsWorld>()) {
            const engine::Vec2 here = transform().position().xy();
            for (engine::Collider* c :
                 physics->overlapCircle(here, kBladeReach, engine::layerMask(Layers::EnemyBullet))) {
                ShipLinks::SpawnCoin(world(), c->transform().position());
                ShipLinks::RemoveBullet(&c->entity());
            }
            if (bladeCounter % kBladeHitEvery == 0)
                for (engine::Collider* c :
                     physics->overlapCircle(here, kBladeReach, engine::layerMask(Layers::Enemy)))
                    ShipLinks::DamageHull(&c->entity(), kBladeDamage);
        }
        bladeCounter -= 1;
    }
    if (hyperCounter > 0) hyperCounter -= 1;
    if (PlayerStatusManager* status = playerStatusManager.get())
        status->playerShooters.SetIsHyper(*this, hyperCounter > 0);
    if (decoyCounter > 0) {
        ShipLinks::Fire(shooter_decoy.get());
        decoyCounter -= 1;
        if (decoyCounter == 0 && decoyObject)
            ShipLinks::SpawnEffect(world(), powerUpEffect, decoyObject->transform().position());
    }
}

}  // namespace game
