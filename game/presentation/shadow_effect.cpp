/*
 * Switches the sprite renderer's after-image with the component; `taken` limits the lookup to one,
 * even when it finds nothing.
 */
#include "game/presentation/shadow_effect.h"

namespace game {

void ShadowEffect::onEnabled() {
    if (!taken) {
        afterImage = engine::Ref<engine::SpriteRenderer>(entity().getComponent<engine::SpriteRenderer>());
        taken = true;
    }
    if (afterImage) afterImage->afterImage.enabled = true;
}

void ShadowEffect::onDisabled() {
    if (afterImage) afterImage->afterImage.enabled = false;
}

}  // namespace game
