#pragma once
// The power-up catalogue of a scene, on the run controller's entity: every power-up in its
// authored order, which a new run's pool and the title's collection follow. Content may list
// them; a manager that lists none takes every PowerUp asset in the order the content gives.
#include <string_view>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/core/power_up.h"

namespace game {

class PowerUpManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PowerUpManager";
    static void describe(engine::Fields<PowerUpManager>& f);

    std::vector<const PowerUp*> allPowerUps;

    // The first power-up with that id (exact comparison), or null: stored ids back into
    // power-ups (rankings).
    const PowerUp* GetPowerUp(std::string_view id) const;

    void onCreated() override;
};

}  // namespace game
