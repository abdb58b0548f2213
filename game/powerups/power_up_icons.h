#pragma once
// The row of collected power-ups' icons that the HUD and the result panel both show.
#include <vector>

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace game {

struct PowerUp;

// Icon i shows the i-th power-up of `collected`; icons past its end are switched off. A
// missing icon entry is skipped.
void ShowPowerUpIcons(const std::vector<engine::Ref<engine::ui::Image>>& icons,
                      const std::vector<const PowerUp*>& collected);

}  // namespace game
