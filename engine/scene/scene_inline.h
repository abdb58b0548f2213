/*
 * Resolves handles and component lookups for scene.h. A handle keeps its target's world and entity
 * id beside the raw pointer, and reading it checks that id against the world's slot generations.
 * Lookups test components by dynamic cast, going down through one shared recursive collector or up
 * through the parents.
 */
#pragma once
// Template definitions for scene.h; include scene.h, not this file.

namespace engine {

template <class T>
const ComponentType& componentType();

inline Transform& Component::transform() const { return entity_->transform(); }

template <class T>
Ref<T>::Ref(T* target) : target_(target) {
    if (!target) return;
    if constexpr (std::is_same_v<T, Entity>) {
        world_ = &target->world();
        id_ = target->id();
    } else {
        world_ = &target->world();
        // A component handle carries its entity's id, so it empties when that entity is destroyed.
        id_ = target->entity().id();
    }
}

template <class T>
T* Ref<T>::get() const {
    // A handle for slot 7, generation 3 reads null once the slot holds another generation. An
    // empty handle stops at target_, before its null world_ is touched.
    return target_ && world_->alive(id_) ? target_ : nullptr;
}

template <class T>
T* Entity::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void Entity::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    // An inactive entity prunes its whole subtree.
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    for (Transform* child : transform_.children_) {
        child->entity_->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* Entity::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Entity::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Entity::getComponentInParent() const {
    // Starts at this entity itself and ignores activity.
    for (const Transform* t = &transform_; t; t = t->parent_)
        if (T* c = t->entity_->getComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine

#include "engine/scene/fields.h"
