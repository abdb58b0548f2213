#pragma once
// The sandbox as the place to see every weapon. When its run begins, the ship takes the
// power-ups the command line granted (--grant, in order). While the ship flies, G grants the
// next power-up of the catalogue that still has a level left, N switches to the next ship
// (its sprite and special weapon, full stock) and C drops a power-up choice ahead of the ship.
// A line at the top of the screen lists the keys and the loadout while the sandbox runs.
#include <cstddef>
#include <string>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace game {

class GameManager;

class SandboxLoadout : public engine::Component {
public:
    static constexpr const char* kTypeName = "SandboxLoadout";
    static void describe(engine::Fields<SandboxLoadout>& f);

    engine::EntityRef powerUpChoice;  // the template of an enemy's power-up choice
    float noticeSeconds = 2;          // unscaled seconds a grant's notice shows
    float choiceAhead = 4;            // world units above the ship a dropped choice appears

    // The next power-up of the catalogue after the last one granted here, taken by the ship.
    void GrantNext();
    // The next ship of the seven, in place.
    void NextShip();
    // A power-up choice choiceAhead above the ship, drawn as an enemy's would be.
    void DropChoice();

    void onStarted() override;
    void onUpdate() override;
    void onDestroyed() override;
    void hashState(engine::StateHash& hash) const override;

private:
    void ShowLoadout();
    GameManager* gameManager = nullptr;
    std::string shown;       // the loadout line on screen
    size_t nextPowerUp = 0;  // catalogue index the next grant starts looking from
};

}  // namespace game
