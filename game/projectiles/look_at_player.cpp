/*
 * Looks the ship up at the start and again in each physics step that has none, then turns toward
 * the reported target position.
 */
#include "game/projectiles/look_at_player.h"

#include "game/projectiles/run_link.h"

namespace game {

void LookAtPlayer::onStarted() {
    gameManager = RunLink::FindGameManager(world());
    player = RunLink::Player(world(), gameManager);
    thisTransform = &transform();
}

void LookAtPlayer::onPhysicsStep() {
    if (!player) player = RunLink::Player(world(), gameManager);
    if (!player) return;
    std::optional<engine::Vec3> target = RunLink::PlayerPosition(world(), gameManager);
    if (!target) return;
    engine::Vec2 d = target->xy() - thisTransform->position().xy();
    // A zero offset gives no direction, so the rotation stays.
    if (d.lengthSquared() > 0) thisTransform->setUp(d);
}

}  // namespace game
