/*
 * Places the widget afresh each frame from its authored position and the unscaled clock, so the
 * sway never drifts.
 */
#include "game/title/idle_sway.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

void IdleSway::describe(engine::Fields<IdleSway>& f) {
    f.field("amplitude", &IdleSway::amplitude);
    f.field("period", &IdleSway::period);
}

void IdleSway::onCreated() {
    if (auto* rect = entity().getComponent<engine::ui::RectTransform>()) home_ = rect->anchoredPosition;
}

void IdleSway::onUpdate() {
    auto* rect = entity().getComponent<engine::ui::RectTransform>();
    if (!rect) return;
    const double turn = world().clock().unscaledTime / std::max(period, 0.1f);
    // The clock wraps after two periods because the sideways sine runs at half speed. At turn 1.5
    // the angle is 3 pi: sideways is at -1, vertical back at 0.
    const float angle = static_cast<float>(2 * std::numbers::pi * std::fmod(turn, 2.0));
    rect->anchoredPosition = {home_.x + amplitude.x * std::sin(angle / 2),
                              home_.y + amplitude.y * std::sin(angle)};
}

}  // namespace game
