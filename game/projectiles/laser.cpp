/*
 * Redraws a beam as a two-point line in world space during physics steps. Each redraw starts at
 * the entity and ends at a fixed length or at an enemy found by a raycast; a counter skips every
 * third step.
 */
#include "game/projectiles/laser.h"

#include <vector>

#include "engine/scene/state_hash.h"
#include "game/core/tag_names.h"
#include "game/projectiles/physics_link.h"

namespace game {

void Laser::describe(engine::Fields<Laser>& f) {
    f.field("piercing", &Laser::piercing);
    f.field("rayLength", &Laser::rayLength);
    f.field("missLength", &Laser::missLength);
    f.field("piercingLength", &Laser::piercingLength);
}

void Laser::onEnabled() {
    if (!lineRenderer) {
        lineRenderer = entity().getComponent<engine::LineRenderer>();
        if (lineRenderer) lineRenderer->useWorldSpace = true;
    }
    // A re-enabled laser shows no stale beam until its next update.
    if (lineRenderer) lineRenderer->points.clear();
}

void Laser::onPhysicsStep() {
    // Counter 0 and 1 redraw and count up; 2 only resets, leaving the last line standing.
    if (updateCounter == 2) {
        updateCounter = 0;
        return;
    }
    const engine::Vec3 from = transform().position();
    const engine::Vec2 up = transform().up();
    engine::Vec2 end;
    if (piercing) {
        end = from.xy() + up * piercingLength;
    } else {
        std::vector<engine::RaycastHit> hits =
            PhysicsLink::RaycastAll(world(), from.xy(), up, rayLength, engine::layerMask(Layers::Enemy));
        // Taking the front hit relies on the nearest coming first.
        end = hits.empty() ? from.xy() + up * missLength : hits.front().point;
    }
    // The line is 2D: point 0 keeps the entity's z in the game's terms only.
    if (lineRenderer) lineRenderer->points = {from.xy(), end};
    ++updateCounter;
}

void Laser::hashState(engine::StateHash& hash) const {
    // The counter decides which coming steps redraw, so it belongs to the state.
    hash.add(updateCounter);
}

}  // namespace game
