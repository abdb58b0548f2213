#pragma once
// The physics the projectiles use: their bodies (simulation, velocity, kinematic moves) and
// the queries of guided bullets, splash damage, homing lasers and beams. Every physics call
// of this folder goes through here.
#include <cstdint>
#include <vector>

#include "engine/scene/scene.h"

namespace game {

// A collider and the entity it belongs to (its tag and its Aircraft are the entity's).
struct ColliderRef {
    engine::Collider* collider = nullptr;
    engine::Entity* entity = nullptr;
};

struct RayHitRef {
    ColliderRef hit;
    engine::Vec2 point;  // world units
    float distance = 0;  // from the ray's origin
};

struct PhysicsLink {
    // A body that is not simulated neither moves nor touches anything.
    static void SetSimulated(engine::Entity& body, bool simulated);
    // World units per second, applied by the next physics step.
    static void SetVelocity(engine::Entity& body, engine::Vec2 velocity);
    // Moves the body to a world position within the next step (kinematic, with contacts).
    static void MovePosition(engine::Entity& body, engine::Vec2 position);
    // Colliders overlapping a circle or the rectangle between two corners, in the engine's order.
    static std::vector<ColliderRef> OverlapCircle(engine::World& world, engine::Vec2 center, float radius,
                                                  uint32_t layerMask);
    static std::vector<ColliderRef> OverlapArea(engine::World& world, engine::Vec2 cornerA,
                                                engine::Vec2 cornerB, uint32_t layerMask);
    // Every collider the ray crosses, nearest first. `direction` need not be unit.
    static std::vector<RayHitRef> RaycastAll(engine::World& world, engine::Vec2 origin,
                                             engine::Vec2 direction, float length, uint32_t layerMask);
    // The world rectangle the main camera shows, as its corners (viewport (0, 0) and (1, 1)).
    static void CameraArea(engine::World& world, engine::Vec2& cornerA, engine::Vec2& cornerB);
};

}  // namespace game
