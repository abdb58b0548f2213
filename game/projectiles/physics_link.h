#pragma once
// The queries of this folder, tolerant of a world without physics (they find nothing then),
// and the main camera's view for the homing lasers' target search.
#include <cstdint>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"

namespace game {

struct PhysicsLink {
    static std::vector<engine::Collider*> OverlapCircle(engine::World& world, engine::Vec2 center,
                                                        float radius, uint32_t layerMask);
    static std::vector<engine::Collider*> OverlapArea(engine::World& world, engine::Vec2 cornerA,
                                                      engine::Vec2 cornerB, uint32_t layerMask);
    // Every collider the ray crosses, nearest first. `direction` need not be unit.
    static std::vector<engine::RaycastHit> RaycastAll(engine::World& world, engine::Vec2 origin,
                                                      engine::Vec2 direction, float length,
                                                      uint32_t layerMask);
    // The world points of the main camera's viewport corners (0, 0) and (1, 1).
    static void CameraArea(engine::World& world, engine::Vec2& cornerA, engine::Vec2& cornerB);
};

}  // namespace game
