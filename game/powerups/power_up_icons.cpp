/*
 * Fills a fixed row of icons from a list of any length; power-ups beyond the row are not shown.
 */
#include "game/powerups/power_up_icons.h"

#include "game/core/power_up.h"

namespace game {

void ShowPowerUpIcons(const std::vector<engine::Ref<engine::ui::Image>>& icons,
                      const std::vector<const PowerUp*>& collected) {
    for (size_t i = 0; i < icons.size(); ++i) {
        engine::ui::Image* icon = icons[i].get();
        if (!icon) continue;
        const bool shown = i < collected.size();
        icon->setEnabled(shown);
        // A null entry leaves its icon on, without a sprite.
        icon->sprite = shown && collected[i] ? collected[i]->icon : nullptr;
    }
}

}  // namespace game
