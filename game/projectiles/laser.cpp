#include "game/projectiles/laser.h"

#include <vector>

#include "game/projectiles/physics_link.h"
#include "game/projectiles/render_link.h"
#include "game/projectiles/sides.h"

namespace game {

namespace {

// World units.
constexpr float kRayLength = 50;
constexpr float kMissLength = 1000;
constexpr float kPiercingLength = 100;

}  // namespace

void Laser::describe(engine::Fields<Laser>& f) {
    f.field("piercing", &Laser::piercing);
}

void Laser::onEnabled() {
    if (!lineRenderer) {
        lineRenderer = LineRenderLink::FindLine(entity());
        LineRenderLink::UseWorldSpace(lineRenderer);
    }
    // A re-enabled laser shows no stale beam until its next update.
    LineRenderLink::SetPoints(lineRenderer, {});
}

void Laser::onPhysicsStep() {
    if (updateCounter == 2) {
        updateCounter = 0;
        return;
    }
    const engine::Vec3 from = transform().position();
    const engine::Vec2 up = transform().up();
    engine::Vec2 end;
    if (piercing) {
        end = from.xy() + up * kPiercingLength;
    } else {
        std::vector<RayHitRef> hits =
            PhysicsLink::RaycastAll(world(), from.xy(), up, kRayLength, sides::maskOf(sides::kEnemyLayer));
        end = hits.empty() ? from.xy() + up * kMissLength : hits.front().point;
    }
    LineRenderLink::SetPoints(lineRenderer, {from, engine::Vec3(end, 0)});
    ++updateCounter;
}

}  // namespace game
