/*
 * Both functions gather colliders with a circle query and filter them by tag; splash damages the
 * matches at once, while steering keeps its choice in the caller's `target`, which carries over
 * between calls.
 */
#include "game/projectiles/bullet_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/core/tag_names.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/physics_link.h"

namespace game {

void SplashDamage(engine::World& world, engine::Vec2 at, float range, std::string_view targetTag,
                  float damage) {
    // Searches every layer, so the tag alone decides who is hit.
    std::vector<engine::Collider*> found = PhysicsLink::OverlapCircle(world, at, range, engine::kAllLayers);
    for (engine::Collider* c : found) {
        if (c->entity().tag() != targetTag) continue;
        Aircraft* aircraft = c->entity().getComponent<Aircraft>();
        // A tagged collider without hit points, or an invisible ship, takes nothing; the
        // others in range still do.
        if (!aircraft || aircraft->isInvisible) continue;
        aircraft->Damage(damage, false);
    }
}

float GuidedRotation(engine::World& world, engine::Vec2 here, float rotation, std::string_view targetTag,
                     float range, float turn, engine::EntityRef& target) {
    // Any tag but Enemy searches the Player layer.
    const int layer = targetTag == TagNames::Enemy ? Layers::Enemy : Layers::Player;
    std::vector<engine::Collider*> found =
        PhysicsLink::OverlapCircle(world, here, range, engine::layerMask(layer));
    // Nearest first; the stable sort leaves equally distant colliders in query order.
    std::stable_sort(found.begin(), found.end(), [&](engine::Collider* a, engine::Collider* b) {
        return (a->transform().position().xy() - here).lengthSquared() <
               (b->transform().position().xy() - here).lengthSquared();
    });
    for (engine::Collider* c : found)
        if (c->entity().tag() == targetTag) {
            // A target already held is kept, even if another is now nearer or it has left `range`.
            if (!target) target = &c->entity();
            break;
        }
    engine::Entity* aim = target.get();
    if (!aim) return rotation;
    const engine::Vec2 d = aim->transform().position().xy() - here;
    const float a = engine::rotationFromTo(engine::upFromRotation(rotation), d);
    // With `turn` 20, an angle of 15 snaps onto the target instead of swinging past it, while -50
    // turns by -20.
    if (turn >= std::fabs(a)) return engine::rotationFromUp(d);
    return rotation + (a > 0 ? turn : -turn);
}

}  // namespace game
