/*
 * Moves a stage section along its own down axis at its speed each frame, and holds it still while
 * the game manager has time stopped.
 */
#include "game/enemies/stage.h"

#include "game/core/game_manager.h"

namespace game {

void Stage::describe(engine::Fields<Stage>& f) {
    f.field("enemiesParent", &Stage::enemiesParent).field("speed", &Stage::speed);
}

void Stage::onStarted() {
    gameManager = GameManager::FindGameManager(world());
}

void Stage::onUpdate() {
    if (gameManager && gameManager->stopTime) return;
    transform().translate(-transform().up() * (speed * world().clock().frameDeltaTime));
}

}  // namespace game
