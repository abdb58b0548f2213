// The ship's hits, loss and revival: one hit loses the ship unless a full shield takes it;
// a lost ship loses its options with it and comes back, with them, from the run's stock
// after revival.delay, or the run ends revival.gameOverDelay later (scaled seconds: the loss's
// slow-down lengthens both).
#include <algorithm>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/player/option.h"
#include "game/player/player_controller.h"

namespace game {

void PlayerController::onMessage(std::string_view message) {
    if (message == "OnDamaged")
        OnDamaged();
    else if (message == "OnDied")
        OnDied();
}

void PlayerController::OnDamaged() {
    // The hull reports every hit, also one on a ship already lost or protected in the same
    // step; such a hit must not cost a second ship.
    if (!ShipLinks::Alive(&entity()) || ShipLinks::Invisible(&entity())) return;
    // An author's run with --invulnerable: hits flash the hull and cost nothing.
    if (const RunData* run = Session::Of(world()).activeRunData.get(); run && run->invulnerable) return;
    if (sp.type == SPType::Shield && sp.stock == sp.maxStock) {
        Bomb();
        sp.stock = 0;
        return;
    }
    ShipLinks::Kill(&entity());
}

void PlayerController::OnDied() {
    for (const engine::Ref<Option>& option : options)
        if (option) option->Die();
    DisableObjects();
    ResetAllSPCounters();
    if (rb2d) rb2d->setSimulated(false);
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    // The loss is felt: the screen flashes and play slows for a moment (the hull leaves its
    // explosion, which shakes the picture, and plays the loss's sound).
    ShipLinks::FlashScreen(world());
    if (gameManager) gameManager->SlowDown(lossSlowDown.timeScale, lossSlowDown.seconds);
    RunData* run = Session::Of(world()).activeRunData.get();
    if (!run || run->stock <= 0) {
        if (GameManager* controller = gameManager) {
            controller->cancelInvoke("ClearStage");
            controller->invoke("GameOver", revival.gameOverDelay, [controller] { controller->GameOver(); });
        }
        return;
    }
    run->stock -= 1;
    invoke("Revive", revival.delay, [this] { Revive(); });
}

void PlayerController::Revive() {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    transform().setPosition(engine::Vec3(revival.position, 0));
    ShipLinks::Restore(&entity());
    if (rb2d) rb2d->setSimulated(true);
    ShipLinks::SpawnEffect(world(), bombEffect, transform().position());
    ShipLinks::ClearBulletsAimedAtPlayer(world());
    // A finger (or the dragging mouse) already down keeps control without throwing the ship.
    const engine::InputState& in = engine::input(world());
    if (const engine::Touch* finger = in.touch(0))
        beforeMousePos = ShipLinks::WindowToWorld(world(), finger->position);
    else if (in.touches().empty() && in.mouseHeld(0))
        beforeMousePos = ShipLinks::WindowToWorld(world(), in.mousePosition());
    touchPosition = beforeMousePos;
    beforeMoveVector = {};
    for (const engine::Ref<Option>& option : options)
        if (option) {
            option->ResetPosition();
            option->entity().setActive(true);
        }
    entity().setActive(true);
    Stealth(revival.protection);
    ShipLinks::PlaySE(entity(), reviveSound, 0.3f);
}

void PlayerController::DisableObjects() {
    for (const auto& display : {parallelOptionsParent, shieldObject, bladeObject, lockOnObject, fieldObject_1,
                                fieldObject_2, hyperGaugeObject, decoyObject})
        if (display) display->setActive(false);
}

void PlayerController::DisablePlayer() {
    entity().setActive(false);
}

void PlayerController::Stealth(float time) {
    // One sequence for every protection: a new one only lengthens what is left.
    stealthRemaining = std::max(stealthRemaining, time);
    if (!isSequenceRunning("Stealth")) startSequence("Stealth", StealthSequence());
}

engine::Sequence PlayerController::StealthSequence() {
    ShipLinks::SetOpacity(&entity(), 0.5f);
    ShipLinks::SetInvisible(&entity(), true);
    if (_collider2D) _collider2D->setEnabled(false);
    while (stealthRemaining > 0) {
        co_await engine::NextFrame();
        stealthRemaining -= world().clock().frameDeltaTime;
    }
    stealthRemaining = 0;
    ShipLinks::SetOpacity(&entity(), 1);
    ShipLinks::SetInvisible(&entity(), false);
    if (_collider2D) _collider2D->setEnabled(true);
}

}  // namespace game
