#pragma once
// What a bullet does that is the same whether it is an entity of its own or kept in the
// pool's store: its splash, and the steering of a guided bullet.
#include <string_view>

#include "engine/scene/scene.h"

namespace game {

// Damages every tagged ship whose collider lies within `range` of `at` (once per collider);
// an invisible ship, or a tagged collider without hit points, takes nothing.
void SplashDamage(engine::World& world, engine::Vec2 at, float range, std::string_view targetTag,
                  float damage);

// One frame's steering of a guided bullet at `here` facing `rotation` (degrees): the nearest
// collider tagged `targetTag` within `range` becomes its target unless it has one, and the
// bullet turns towards it by `turn` degrees, or straight at it when that is nearer. Returns
// the new rotation; the old one without a target.
float GuidedRotation(engine::World& world, engine::Vec2 here, float rotation, std::string_view targetTag,
                     float range, float turn, engine::EntityRef& target);

}  // namespace game
