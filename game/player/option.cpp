/*
 * Moves a satellite in the physics step and fires its guns when told to. In trail mode FollowTrail
 * appends the ship's path to playerPositions, adds its length to intervalCounter and takes points
 * off the front while that sum exceeds the interval; in parallel mode the target is simply an
 * offset from the ship. Both modes end in MoveTo, which keeps the target in view. The trail, the
 * counter and the two remembered positions belong together, so ResetPosition restarts them as one.
 */
#include "game/player/option.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/tag_names.h"
#include "game/player/player_controller.h"
#include "game/player/ship_links.h"
#include "game/projectiles/shooter.h"

namespace game {

void Option::describe(engine::Fields<Option>& f) {
    f.field("optionType", &Option::optionType);
    f.field("shotType", &Option::shotType);
    f.field("shooters", &Option::shooters);
    f.field("deadEffect", &Option::deadEffect);
    f.field("sparkSound", &Option::sparkSound);
    f.field("trailStandStill", &Option::trailStandStill);
    f.field("trailSpacing", &Option::trailSpacing);
    f.field("pushUp", &Option::pushUp);
}

// The negated comparison also rejects NaN, which a plain `< 0.01f` would let through.
void Option::checkContent(const Option& option) {
    // A step's length is divided into points this far apart: a few thousand at most.
    if (!(option.trailSpacing >= 0.01f))
        throw engine::FieldError("trailSpacing: expected 0.01 world units or more");
}

void Option::onStarted() {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    if (!player && gameManager) player = gameManager->player;
    rb2d = entity().getComponent<engine::Body>();
    // Overrides whatever target the guns were set up with, so an option's shots are aimed at
    // enemies.
    for (const engine::Ref<Shooter>& gun : shooters)
        if (gun) gun->targetTag = std::string(TagNames::Enemy);
    ResetPosition();
}

void Option::Shot() {
    for (const engine::Ref<Shooter>& gun : shooters)
        if (gun) gun->Shot();
}

// The sound is played through the ship's entity, not this one, which is switched off in the last
// step.
void Option::Die() {
    ShipLinks::SpawnEffect(world(), deadEffect, transform().position());
    if (!player && gameManager) player = gameManager->player;
    if (player) ShipLinks::PlaySE(player->entity(), sparkSound, 0.5f);
    entity().setActive(false);
}

// Repeats the look-ups of onStarted, so it also works when called before the option has started.
// Without a ship the trail begins at the option's own position.
void Option::ResetPosition() {
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    if (!player && gameManager) player = gameManager->player;
    playerPositions.clear();
    intervalCounter = 0;
    engine::Vec2 ship = player ? player->transform().position().xy() : transform().position().xy();
    beforePlayerPosition = ship;
    beforePosition = ship;
}

// The distance must fit the points handed over, since FollowTrail subtracts the lengths between
// them from it.
void Option::SetPositions(const std::vector<engine::Vec2>& positions, float distance) {
    playerPositions = positions;
    intervalCounter = distance;
}

float Option::GetTrailLength() const {
    float length = 0;
    for (size_t i = 1; i < playerPositions.size(); ++i)
        length += engine::distance(playerPositions[i - 1], playerPositions[i]);
    return length;
}

void Option::onPhysicsStep() {
    if (!player) return;
    engine::Vec2 ship = player->transform().position().xy();
    if (optionType == OptionType::MoveInParallel) {
        MoveTo({ship.x + interval, ship.y});
        return;
    }
    FollowTrail(ship);
}

void Option::FollowTrail(engine::Vec2 ship) {
    float moved = engine::distance(beforePlayerPosition, ship);
    // The threshold applies to a single step and is not summed: at 0.01, a step of 0.005 adds
    // neither a point nor any distance.
    if (moved > trailStandStill) {
        if (moved < trailSpacing) {
            playerPositions.push_back(ship);
        } else {
            // Halves round to even, so a step of 0.25 units adds two points.
            int n = static_cast<int>(std::nearbyint(moved / trailSpacing));
            // The points divide the step evenly and the last one, at i = n, is the ship's present
            // position: a move of 0.3 at a spacing of 0.1 adds points at one third, two thirds and
            // the whole way.
            for (int i = 1; i <= n; ++i)
                playerPositions.push_back(beforePlayerPosition +
                                          (ship - beforePlayerPosition) *
                                              (static_cast<float>(i) / static_cast<float>(n)));
        }
        intervalCounter += moved;
    }
    // With nothing to walk, the target is the point reached last, so the option waits there while
    // the ship stands still.
    engine::Vec2 target = beforePosition;
    if (intervalCounter > interval && playerPositions.size() > 2) {
        // Jump along the trail to the point that keeps the option `interval` behind.
        while (intervalCounter > interval && playerPositions.size() >= 3) {
            // With an interval of 1 and points 0.25 apart, a counter of 1.25 takes one point,
            // drops to 1 and stops. The size test leaves at least two points, so the read of the
            // second one is always valid.
            target = playerPositions[0];
            intervalCounter -= engine::distance(playerPositions[0], playerPositions[1]);
            beforePosition = playerPositions[0];
            playerPositions.erase(playerPositions.begin());
        }
    }
    beforePlayerPosition = ship;
    MoveTo(target);
}

void Option::MoveTo(engine::Vec2 position) {
    // The view is checked on where the option is going, so a trail dipping below the screen
    // never takes it out of sight.
    engine::Vec2 low, high;
    ShipLinks::ViewArea(world(), low, high);
    // The push comes before the clamp: with the bottom edge at -5 and a push of 0.4, a target of
    // -5.2 rises to -4.8, while -6 reaches only -5.6 and is then clamped to -5.
    if (position.y < low.y) position.y += pushUp;
    position = {std::clamp(position.x, low.x, high.x), std::clamp(position.y, low.y, high.y)};
    if (rb2d)
        rb2d->movePosition(position);
    else
        transform().setPosition(engine::Vec3(position, 0));
}

// These values decide where the next step takes the option; the trail itself is represented by its
// number of points.
void Option::hashState(engine::StateHash& hash) const {
    hash.add(interval);
    hash.add(intervalCounter);
    hash.add(beforePlayerPosition);
    hash.add(beforePosition);
    hash.add(playerPositions.size());
}

}  // namespace game
