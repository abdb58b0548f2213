/*
 * Scrolls background pieces by moving them down their own axis and looping them, unless the run
 * controller found at start freezes play or waits for the start input.
 */
#include "game/presentation/background_object.h"

#include "game/core/game_manager.h"

namespace game {

void BackgroundObject::describe(engine::Fields<BackgroundObject>& f) {
    f.field("speed", &BackgroundObject::speed);
    f.field("startPosition", &BackgroundObject::startPosition);
    f.field("endPosition", &BackgroundObject::endPosition);
}

void BackgroundManager::describe(engine::Fields<BackgroundManager>& f) {
    f.field("backgroundObjects", &BackgroundManager::backgroundObjects);
    f.field("speed", &BackgroundManager::speed);
}

void BackgroundObject::onStarted() {
    gameManager = engine::Ref<GameManager>(GameManager::FindGameManager(world()));
}

void BackgroundObject::onUpdate() {
    const GameManager* gm = gameManager.get();
    engine::Transform& t = transform();
    if (!(gm && (gm->stopTime || gm->state == GameManager::State::TapToStart)))
        t.translate(t.up() * (-speed * world().clock().frameDeltaTime));
    // The jump is relative, so overshoot is kept: from 10 to -10, an upright piece at -10.3 lands
    // at 9.7 and the gap to its neighbours stays the same.
    if (t.position().y <= endPosition) t.translate(t.up() * (startPosition - endPosition));
}

}  // namespace game
