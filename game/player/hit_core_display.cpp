/*
 * Finds its sprite and the parent ship once at creation, then sets the sprite's visibility from
 * Showing in each late update.
 */
#include "game/player/hit_core_display.h"

#include "engine/render/components.h"
#include "game/core/session.h"
#include "game/player/player_controller.h"

namespace game {

void HitCoreDisplay::onCreated() {
    sprite_ = entity().getComponent<engine::SpriteRenderer>();
    // Without a parent, or with one that has no PlayerController, ship_ stays null and the setting
    // alone can show the core.
    if (engine::Transform* parent = transform().parent())
        ship_ = parent->entity().getComponent<PlayerController>();
    if (sprite_) sprite_->setEnabled(false);
}

bool HitCoreDisplay::Showing() const {
    const Session* session = world().service<Session>();
    if (session && session->activeData.gameSettings.alwaysShowHitbox) return true;
    return ship_ && ship_->IsSlowMoving();
}

// After the ship's frame update has sampled this frame's input.
void HitCoreDisplay::onLateUpdate() {
    if (sprite_) sprite_->setEnabled(Showing());
}

}  // namespace game
