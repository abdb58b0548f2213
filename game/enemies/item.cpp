/*
 * Moves a pickup from its pop-up either to the ship or off the bottom of the screen. Enabling
 * clears the per-use flags and starts the Fall sequence, which sets `fallSpeed` from frame to
 * frame and can collect the item by itself. The physics step reads that speed and does the moving.
 * Once `collected` is set, Fall is stopped and the physics step carries the item instead, until
 * GetItem. The ship is looked up at start, and Fall idles until it is known.
 */
#include "game/enemies/item.h"

#include <algorithm>

#include "engine/render/components.h"
#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/player/player_controller.h"
#include "game/projectiles/run_link.h"

namespace game {

void Item::onCreated() {
    thisTransform = &transform();
    defLocalScale = transform().localScale();
}

void Item::onStarted() {
    gameManager = GameManager::FindGameManager(world());
    player = gameManager ? gameManager->player.get() : nullptr;
    if (!player)
        if (engine::Entity* ship = RunLink::Player(world(), nullptr))
            player = ship->getComponent<PlayerController>();
    if (auto* render = world().service<engine::RenderSystem>()) mainCamera = &render->camera();
    // Set only from `player`, so the physics step can test this pointer alone before it
    // dereferences `player`.
    playerTransform = player ? &player->transform() : nullptr;
    waitTimeOffset = 1 + world().random().range(0.0f, fallSpeedRandomize);
}

void Item::onEnabled() {
    Setup();
}

void Item::Setup() {
    collected = isInPlayerCircle = isDestroyed = false;
    itemScale = 1;
    counter1 = 0;
    // An earlier Fall has to end first, or two sequences would both write `fallSpeed`.
    stopSequence(fall_);
    fall_ = startSequence(fallCorutineName, Fall());
}

void Item::CollectedItem() {
    collected = true;
    stopSequence(fall_);  // by handle: thousands of bullets' sequences share the world's list
}

engine::Sequence Item::Fall() {
    // Half speed holds while the ship is unknown, because the loop then idles without advancing
    // `c`.
    fallSpeed = speed * 0.5f;
    float c = 0;
    // T is read once the item has started: a pooled coin's first use begins before its
    // random extension is drawn.
    while (c < waitTime + waitTimeOffset) {
        if (!playerTransform) {  // not started yet: the ship is not known
            co_await engine::NextFrame();
            continue;
        }
        const float T = waitTime + waitTimeOffset;
        // The ramp crosses zero a quarter of the way in. With `waitTime` 2, offset 1 and `speed`
        // 4, T is 3: the item starts at -1.33 (rising), hangs still at 0.75 s and nears 4 at 3 s.
        // Auto-collection can begin only after that turning point.
        fallSpeed = engine::lerp(-speed / 3, speed, std::clamp(c / T, 0.0f, 1.0f));
        if (fallSpeed > 0 && autoCollect && player && player->entity().activeInHierarchy()) CollectedItem();
        c += world().clock().frameDeltaTime;
        co_await engine::NextFrame();
    }
}

float Item::CollectRange() const {
    return player ? player->itemCollectRange : 0;
}

float Item::BottomY() const {
    const engine::Vec2 bottom{0, -0.05f};
    if (mainCamera) return mainCamera->viewportToWorld(bottom).y;
    const engine::Camera view;  // the game's view: 11.25 × 20 world units about the origin
    // The view's lower edge is at -10, and 5 % of 20 units below it gives -11.
    return view.viewportToWorld(bottom).y;
}

void Item::onPhysicsStep() {
    if (RunLink::StopTime(gameManager)) return;
    const engine::Vec3 here = transform().position();
    // Tested before any carrying, so even a collected item is dropped once it is below the edge.
    if (here.y < BottomY()) {
        DestroyItem();
        return;
    }
    const float dt = world().clock().fixedDeltaTime;
    if (playerTransform) {
        const engine::Vec3 ship = playerTransform->position();
        const engine::Vec3 gap = here - ship;
        const float d2 = gap.x * gap.x + gap.y * gap.y + gap.z * gap.z;
        if (!player->entity().activeInHierarchy()) {
            if (collected) fall_ = startSequence(fallCorutineName, Fall());  // it pops up once more
            collected = false;
        } else {
            const float range = CollectRange();
            if (d2 < range * range) {
                if (!isInPlayerCircle) {
                    // Kept in the ship's space so the start of the carry moves along with the
                    // ship; a world position would be left behind when the ship dodges.
                    collectedPos = playerTransform->inverseTransformPoint(here.xy());
                    counter1 = 0;
                    isInPlayerCircle = true;
                }
                if (!collected) CollectedItem();
            }
            if (collected) {
                counter1 += dt;
                if (isInPlayerCircle) {
                    const engine::Vec2 from = playerTransform->transformPoint(collectedPos);
                    const float t = std::clamp(counter1 / carrySeconds, 0.0f, 1.0f);
                    transform().setPosition(engine::Vec3(from + (ship.xy() - from) * t, 0));
                    // Shrinks with the squared distance: at 1 unit with `r` 2, `near` is 0.25 and
                    // the scale factor 0.4. The cap of 2 keeps items full size further out,
                    // however wide the circle is.
                    const float r = std::min(range, 2.0f);
                    const float near = r > 0 ? std::clamp(d2 / (r * r), 0.0f, 1.0f) : 0.0f;
                    transform().setLocalScale(defLocalScale * (0.2f + 0.8f * near));
                    if (d2 < takeDistanceSquared && !isDestroyed) {
                        isDestroyed = true;
                        GetItem();
                    }
                } else {
                    // The share applies to the gap that remains, so the pull grows: after 1 s of
                    // carrying, each step closes 20 % of it.
                    const float t = std::clamp(counter1 / farCarrySeconds, 0.0f, 1.0f);
                    transform().setPosition(engine::Vec3(here.xy() + (ship.xy() - here.xy()) * t, 0));
                    transform().setLocalScale(defLocalScale * itemScale);
                }
                return;
            }
        }
    }
    counter1 = 0;
    transform().setPosition(here + engine::Vec3(0, -fallSpeed * dt, 0));
    transform().setLocalScale(defLocalScale * itemScale);
}

void Item::hashState(engine::StateHash& hash) const {
    hash.add(fallSpeed);
    hash.add(counter1);
    hash.add(collectedPos);
    hash.add(isInPlayerCircle);
    hash.add(isDestroyed);
    hash.add(collected);
    hash.add(waitTimeOffset);
}

}  // namespace game
