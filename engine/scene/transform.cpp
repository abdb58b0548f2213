/*
 * Converts points, positions and scales between an entity's local space and the world by walking
 * up the parent chain, and keeps the parent and child links. Each transform caches in local_
 * whether its parent's own mapping can be skipped, which ends those walks early. The cache hangs
 * on the parents, so a change of parent must pass through refreshLocal() before world values are
 * read or set again.
 */
#include <algorithm>

#include "engine/scene/scene.h"
#include "engine/scene/world_internals.h"

namespace engine {

namespace {
Vec2 scaleBy(Vec2 p, Vec3 s) { return {p.x * s.x, p.y * s.y}; }
// A scale of nearly zero cannot be undone, so the result is 0 instead of infinity: 3 / 0 gives 0,
// 3 / 2 gives 1.5.
float safeDivide(float v, float by) { return std::abs(by) > 1e-8f ? v / by : 0.0f; }
}  // namespace

// Holders such as the bullet pool neither turn nor scale; their children skip the sums.
bool Transform::isPlainOffset() const {
    return localRotation_ == 0 && localScale_.x == 1 && localScale_.y == 1;
}

Vec2 Transform::transformPoint(Vec2 local) const {
    Vec2 p = isPlainOffset() ? local + localPosition_.xy()
                             : rotateByAxis(scaleBy(local, localScale_), axis_) + localPosition_.xy();
    return local_ ? p : parent_->transformPoint(p);
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    // Undoes transformPoint() in reverse: parents first, then offset, turn and scale.
    Vec2 p = local_ ? world : parent_->inverseTransformPoint(world);
    if (isPlainOffset()) return p - localPosition_.xy();
    p = engine::rotate(p - localPosition_.xy(), -localRotation_);
    return {safeDivide(p.x, localScale_.x), safeDivide(p.y, localScale_.y)};
}

Vec3 Transform::positionThroughParents() const {
    return Vec3(parent_->transformPoint(localPosition_.xy()), parent_->position().z + localPosition_.z);
}

void Transform::refreshLocal() {
    const bool passed = passesLocal();
    local_ = !parent_ || parent_->passesLocal();
    // The children's flags depend on this answer alone, so the walk down stops where it did not
    // change.
    if (passesLocal() != passed) refreshChildren();
}

void Transform::refreshLocalTree() {
    local_ = !parent_ || parent_->passesLocal();
    for (Transform* child : children_) child->refreshLocalTree();
}

void Transform::refreshChildren() {
    for (Transform* child : children_) child->refreshLocal();
}

void Transform::setPositionThroughParents(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    // Depth is a plain offset, neither turned nor scaled: world z 5 under a parent at z 2 is
    // stored as 3.
    setLocalPosition(Vec3(parent_->inverseTransformPoint(world.xy()), world.z - parent_->position().z));
}

Vec2 Transform::axisThroughParents() const {
    return axisFromRotation(rotation());
}

Vec3 Transform::scaleThroughParents() const {
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this) return;  // would make a cycle
    // World values are read while the old parent is still linked; afterwards the same local values
    // would give another place.
    Vec3 worldPosition = position();
    float worldRotation = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    refreshLocal();
    if (keepWorld) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        // World scale 2 under a parent of world scale 4 becomes local scale 0.5.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1, 1, 1);
        setLocalScale(
            {safeDivide(worldScale.x, ps.x), safeDivide(worldScale.y, ps.y), safeDivide(worldScale.z, ps.z)});
    }
    entity_->refreshActivity();
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts and "." stay where they are, so "a//b" equals "a/b", and an empty path
        // returns this transform.
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->entity_->name() == part) {
                next = c;
                break;
            }
        at = next;
    }
    return const_cast<Transform*>(at);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

}  // namespace engine
