// The component side of bodies and colliders: authored fields, and the hand-over to the
// world's PhysicsWorld service when they are switched on and off.
#include "engine/physics/collision_world.h"
#include "engine/physics/physics.h"
#include "engine/scene/state_hash.h"

namespace engine {

void Body::describe(Fields<Body>& f) {
    f.field("kind", &Body::kind_);
    f.field("simulated", &Body::simulated_);
    f.field("velocity", &Body::velocity_);
}

void Body::setSimulated(bool on) {
    // An unchanged value stops here, so setting the same state twice never refreshes the colliders
    // again.
    if (simulated_ == on) return;
    simulated_ = on;
    if (physics_)
        for (size_t i = 0; i < colliders_.size(); ++i) physics_->refresh(*colliders_[i]);
}

void Body::movePosition(Vec2 target) {
    // A flag marks the request because any target, the origin included, is a valid position.
    moveQueued_ = true;
    moveTarget_ = target;
}

void Body::onEnabled() {
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) physics->addBody(*this);
}

void Body::onDisabled() {
    if (physics_) physics_->removeBody(*this);
}

void Body::hashState(StateHash& hash) const {
    hash.add(simulated_);
    hash.add(velocity_);
    hash.add(moveQueued_);
    // The target counts only while a move is queued, so two bodies that differ just in a leftover
    // target hash alike.
    if (moveQueued_) hash.add(moveTarget_);
}

void Body::onDestroyed() {
    if (physics_) physics_->forgetBody(*this);
}

bool Collider::touching(const Collider& other) const {
    // Slots are indices into one world's proxies, so both colliders must share that world before
    // their slots are compared; otherwise the number could name an unrelated proxy.
    if (!physics_ || !inSimulation_ || !other.inSimulation_ || other.physics_ != physics_) return false;
    return physics_->core_->touching(slot_, other.slot_);
}

void Collider::shapeChanged() {
    if (physics_) physics_->updateSource(*this);
}

void Collider::onEnabled() {
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) physics->enableCollider(*this);
}

void Collider::onDisabled() {
    if (physics_) physics_->refresh(*this);
}

void Collider::onDestroyed() {
    if (physics_) physics_->destroyCollider(*this);
}

void CircleCollider::describe(Fields<CircleCollider>& f) {
    describeCollider(f);
    f.field("radius", &CircleCollider::radius_);
}

void BoxCollider::describe(Fields<BoxCollider>& f) {
    describeCollider(f);
    f.field("size", &BoxCollider::size_);
}

void CapsuleCollider::describe(Fields<CapsuleCollider>& f) {
    describeCollider(f);
    f.field("size", &CapsuleCollider::size_);
    f.field("direction", &CapsuleCollider::direction_);
}

}  // namespace engine
