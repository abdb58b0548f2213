#pragma once
// The names of the power-ups on offer, each under its pickup, and the description of the one
// nearest the ship under the choice, in the player's language. A choice is any power-up
// selector at the top of the scene; labels beyond what is on offer hide.
#include <vector>

#include "engine/ui/ui.h"

namespace game {

class GameManager;
class PowerUpItem;

class PickupLabels : public engine::Component {
public:
    static constexpr const char* kTypeName = "PickupLabels";
    static void describe(engine::Fields<PickupLabels>& f);

    std::vector<engine::Ref<engine::ui::Text>> names;  // one per pickup shown at once
    engine::Ref<engine::ui::Text> description;
    float nameOffset = -70;          // canvas units from a pickup's centre to its name's
    float descriptionOffset = -150;  // from the lowest pickup's centre to the description's

    // The pickups on offer now, in their choices' order.
    std::vector<const PowerUpItem*> Offered() const;

    void onStarted() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    GameManager* gameManager_ = nullptr;
};

}  // namespace game
