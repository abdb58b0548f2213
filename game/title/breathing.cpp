/*
 * Scales the graphic's authored opacity by a cosine of the unscaled clock; each frame is computed
 * afresh from the authored value, so no error builds up.
 */
#include "game/title/breathing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

void Breathing::describe(engine::Fields<Breathing>& f) {
    f.field("period", &Breathing::period);
    f.field("lowest", &Breathing::lowest);
}

void Breathing::onCreated() {
    if (auto* graphic = entity().getComponent<engine::ui::Graphic>()) authored_ = graphic->color.a;
}

void Breathing::onUpdate() {
    auto* graphic = entity().getComponent<engine::ui::Graphic>();
    if (!graphic) return;
    const double turn = std::fmod(world().clock().unscaledTime / std::max(period, 0.1f), 1.0);
    // Full at the start of each breath, lowest halfway.
    const float full = 0.5f + 0.5f * static_cast<float>(std::cos(2 * std::numbers::pi * turn));
    // With lowest at 0.35, a quarter of the way through full is 0.5, and the opacity is 0.35 +
    // 0.65 * 0.5 = 0.675 of the authored one.
    graphic->color.a =
        authored_ * (std::clamp(lowest, 0.0f, 1.0f) + (1 - std::clamp(lowest, 0.0f, 1.0f)) * full);
}

}  // namespace game
