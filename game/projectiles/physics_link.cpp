#include "game/projectiles/physics_link.h"

namespace game {

// Until the physics module lands: bodies are their transforms, queries find nothing.

void PhysicsLink::SetSimulated(engine::Entity&, bool) {}

void PhysicsLink::SetVelocity(engine::Entity& body, engine::Vec2 velocity) {
    body.transform().translate(velocity * body.world().clock().fixedDeltaTime);
}

void PhysicsLink::MovePosition(engine::Entity& body, engine::Vec2 position) {
    body.transform().setPosition(position);
}

std::vector<ColliderRef> PhysicsLink::OverlapCircle(engine::World&, engine::Vec2, float, uint32_t) {
    return {};
}

std::vector<ColliderRef> PhysicsLink::OverlapArea(engine::World&, engine::Vec2, engine::Vec2, uint32_t) {
    return {};
}

std::vector<RayHitRef> PhysicsLink::RaycastAll(engine::World&, engine::Vec2, engine::Vec2, float, uint32_t) {
    return {};
}

void PhysicsLink::CameraArea(engine::World&, engine::Vec2& cornerA, engine::Vec2& cornerB) {
    cornerA = {-5.625f, -10};
    cornerB = {5.625f, 10};
}

}  // namespace game
