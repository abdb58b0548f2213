/*
 * Looks up the physics or render service on the world at every call and holds nothing between
 * calls, so the queries work in worlds built with or without those systems. The overlap queries
 * forward their arguments unchanged, while the ray is normalized first. CameraArea supplies the
 * two corners that a caller can hand straight to OverlapArea.
 */
#include "game/projectiles/physics_link.h"

#include "engine/render/components.h"

namespace game {

std::vector<engine::Collider*> PhysicsLink::OverlapCircle(engine::World& world, engine::Vec2 center,
                                                          float radius, uint32_t layerMask) {
    engine::PhysicsWorld* physics = world.service<engine::PhysicsWorld>();
    return physics ? physics->overlapCircle(center, radius, layerMask) : std::vector<engine::Collider*>{};
}

std::vector<engine::Collider*> PhysicsLink::OverlapArea(engine::World& world, engine::Vec2 cornerA,
                                                        engine::Vec2 cornerB, uint32_t layerMask) {
    engine::PhysicsWorld* physics = world.service<engine::PhysicsWorld>();
    return physics ? physics->overlapRect(cornerA, cornerB, layerMask) : std::vector<engine::Collider*>{};
}

std::vector<engine::RaycastHit> PhysicsLink::RaycastAll(engine::World& world, engine::Vec2 origin,
                                                        engine::Vec2 direction, float length,
                                                        uint32_t layerMask) {
    engine::PhysicsWorld* physics = world.service<engine::PhysicsWorld>();
    // The unit vector makes `length` the reach in world units: direction (3, 4) with length 10
    // becomes (0.6, 0.8) and reaches 10 units, not 50. A zero direction has no heading and finds
    // nothing.
    engine::Vec2 unit = direction.normalized();
    if (!physics || unit == engine::Vec2{}) return {};
    return physics->raycastAll(origin, unit, length, layerMask);
}

// Writes both corners on either path, so callers may pass vectors they have not set.
void PhysicsLink::CameraArea(engine::World& world, engine::Vec2& cornerA, engine::Vec2& cornerB) {
    if (engine::RenderSystem* render = world.service<engine::RenderSystem>()) {
        cornerA = render->camera().viewportToWorld({0, 0});
        cornerB = render->camera().viewportToWorld({1, 1});
        return;
    }
    engine::Camera fallback;  // the game's view: 11.25 × 20 world units about the origin
    cornerA = fallback.viewportToWorld({0, 0});
    cornerB = fallback.viewportToWorld({1, 1});
}

}  // namespace game
