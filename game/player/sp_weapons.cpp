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

// Does nothing with an empty stock; otherwise each kind starts its effect here and most leave
// counters behind, which ProcessSPCounters works off in the following updates. The homing laser
// alone spends all charges at once.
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
            // Cleared only after the call, because the number of charges sets the volley: with 3
            // of 3 in stock, HomingLaser gets 3 and true, fires 3 ways and clears bullets; with 2
            // of 3 it gets 2 and false.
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
            bombCounter = spTuning.bombClearFrames;
            collectItemCounter = spTuning.pullOverdrive;
            ShipLinks::PlaySE(entity(), bombSound, spTuning.volume);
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
    bombCounter = spTuning.bombClearFrames;
    collectItemCounter = spTuning.pullBomb;
    // The list is returned by value before the first hit, so hits that kill enemies do not change
    // what the loop walks over.
    for (engine::Entity* enemy : ShipLinks::StageEnemies(world()))
        ShipLinks::DamageHull(enemy, spTuning.bombDamage);
    Stealth(spTuning.protection);
    ShipLinks::PlaySE(entity(), bombSound, spTuning.volume);
}

// The fan widens with the charges: `value` ways over `value` times homingSpreadPerShot, so each
// extra charge adds both a way and the same amount of angle. Coins are pulled in with or without
// the clearing of bullets.
void PlayerController::HomingLaser(int32_t value, bool cancelBullets) {
    ShipLinks::FireFan(shooter_homingLaser.get(), value,
                       static_cast<float>(value) * spTuning.homingSpreadPerShot);
    collectItemCounter = spTuning.pullHomingLaser;
    if (cancelBullets) {
        ShipLinks::SpawnEffect(world(), bombEffect, transform().position());
        bombCounter = spTuning.bombClearFrames;
    }
    ShipLinks::PlaySE(entity(), bombSound, spTuning.volume);
}

void PlayerController::Blade() {
    if (bladeCounter > 0) return;
    collectItemCounter = spTuning.pullBlade;
    bladeCounter = spTuning.bladeFrames;
    if (bladeObject)
        if (auto* animation = bladeObject->getComponentInChildren<engine::Animator>(true)) animation->play();
    ShipLinks::PlaySE(entity(), bombSound, spTuning.volume);
}

void PlayerController::Hyper() {
    ShipLinks::SpawnEffect(world(), bombEffect, transform().position());
    hyperCounter = spTuning.hyperFrames;
    bombCounter = spTuning.bombClearFrames;
    // Takes the hyper mode's own length, so coins fly in for as long as the mode lasts.
    collectItemCounter = spTuning.hyperFrames;
    Stealth(spTuning.protection);
    ShipLinks::PlaySE(entity(), bombSound, spTuning.volume);
}

void PlayerController::Decoy() {
    if (decoyObject) decoyObject->transform().setPosition(transform().position());
    ShipLinks::SpawnEffect(world(), powerUpEffect, transform().position());
    decoyCounter = spTuning.decoyFrames;
}

// Drops the running effects without their endings: the decoy's closing effect belongs to its step
// from 1 to 0 in ProcessSPCounters, which a reset skips. The guns learn that the hyper mode is
// over at the next ProcessSPCounters.
void PlayerController::ResetAllSPCounters() {
    bombCounter = collectItemCounter = bladeCounter = hyperCounter = decoyCounter = 0;
}

// Bullet clearing, coin pull, blade and decoy act first and count down after, so a counter set to
// N acts in N calls.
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
            // The coin is spawned before the bullet is removed, while the collider still gives the
            // bullet's place.
            for (engine::Collider* c :
                 physics->overlapCircle(here, spTuning.bladeReach, engine::layerMask(Layers::EnemyBullet))) {
                ShipLinks::SpawnCoin(world(), c->transform().position());
                ShipLinks::RemoveBullet(&c->entity());
            }
            // Bullets are swept in every update of the blade, but enemies are hit only when the
            // counter is a multiple of bladeHitEvery, which must not be 0. With 60 frames and a
            // hit every 10, the hits fall at 60, 50, 40, 30, 20 and 10: six in all.
            if (bladeCounter % spTuning.bladeHitEvery == 0)
                for (engine::Collider* c :
                     physics->overlapCircle(here, spTuning.bladeReach, engine::layerMask(Layers::Enemy)))
                    ShipLinks::DamageHull(&c->entity(), spTuning.bladeDamage);
        }
        bladeCounter -= 1;
    }
    // Counted down before the guns are told, unlike the others: a counter of 3 passes true, true,
    // then false. The flag is passed on in each call, so it also turns off after a reset.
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
