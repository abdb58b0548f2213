#pragma once
// The choice of power-ups an enemy leaves where it dies: a small falling group of pickups
// (PowerUpItem children), each showing a different power-up drawn with the run's item dice
// from the power-ups the ship can take now. Touching one takes it; the selector then discards
// the others and goes. When fewer power-ups can be taken than it has pickups it shows as many
// as there are, and with none it goes at once.
//
// How an enemy's drop makes one: clone the selector's template where the enemy died,
//   world.clone(*powerUpSelectorTemplate, enemyPosition);
// its start (before its first frame, and before its pickups show their icons) draws the
// choice; nothing else needs setting. The template holds its pickups as children and names
// them in `powerUpItems`.
#include <cstdint>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/core/power_up.h"
#include "game/core/shot_type.h"

namespace game {

class Dice;
class GameManager;
class PowerUpItem;

class PowerUpSelector : public engine::Component {
public:
    static constexpr const char* kTypeName = "PowerUpSelector";
    static void describe(engine::Fields<PowerUpSelector>& f);

    std::vector<engine::Ref<PowerUpItem>> powerUpItems = std::vector<engine::Ref<PowerUpItem>>(3);
    float fallSpeed = 0;  // world units per scaled second
    // The highest it starts (world y): a choice left higher up, under the HUD's top band,
    // starts here instead, where the player can read it.
    float highestY = 1e9f;
    GameManager* gameManager = nullptr;

    // What a ship with these power-ups and this shot may be offered, in the pool's order:
    // levels left, no conflict with the shot or a collected power-up, a prerequisite held.
    static std::vector<const PowerUp*> Candidates(const std::vector<const PowerUp*>& pool,
                                                  const std::vector<const PowerUp*>& collected,
                                                  ShotType shotType);
    // Up to `count` different candidates, one draw of the dice each, in the order drawn.
    static std::vector<const PowerUp*> Draw(std::vector<const PowerUp*> candidates, size_t count, Dice& dice);

    // A pickup of this choice was touched: true for the first one only, so that two pickups
    // touched in the same step (whose contacts come before the next frame) give one power-up.
    bool Claim();

    void onStarted() override;
    void onUpdate() override;

private:
    // The choice is wholly out of sight below the view (its highest pickup 5 % of the view's
    // height below the bottom edge, as a coin is let go).
    bool BelowView() const;
    bool drawn = false;
    bool claimed = false;
};

}  // namespace game
