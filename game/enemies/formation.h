#pragma once
// Formations: how a stage section names its enemies in a few lines. An entity of a content
// file with the key "formation" (one formation, or a list of them) gets one child per enemy,
// an instance of the enemy's template placed by the formation's shape:
//
//   {"id": "s1_drifters", "components": [{"type": "Stage", "enemiesParent": "."}],
//    "formation": {"shape": "line", "enemy": "drifter", "count": 5, "spacing": 1.8, "at": [0, 11.5]}}
//
// Keys of a formation (world units and degrees; `at` is where the shape is anchored):
//   shape     line      side by side, centred on `at`
//             column    one above the other from `at` upward, so they enter one after another
//             v         a chevron: the leader at `at`, the others behind it to both sides
//             arc       along an arc of `radius` bowed downward, centred under `at` + (0, radius),
//                       neighbours `spacing` apart along it
//             circle    evenly round a circle of `radius` about `at`
//             sweep     from the `side` ("left" or "right") edge: at height at.y, one behind
//                       the other outside the edge, facing across the screen
//             scattered `count` points in the box `area` [width, height] centred on `at`, at
//                       least `spacing` apart, drawn at load from `seed` (the same every run)
//   enemy     the enemy's template id (required)
//   count     1 to 64 (required); spacing: distance between neighbours (default 1.5)
//   rotation  the enemies' facing, degrees (default: down; sweep: across the screen)
//   components  overrides given to every enemy, as on a template instance
// Names are the enemy's id and its number ("drifter 0", "drifter 1", ...).
#include "engine/scene/fields.h"

namespace game {

// The entity with its formations turned into children, without the "formation" key.
// Throws engine::FieldError naming the bad key.
engine::Json ExpandFormation(const engine::Json& entity);

}  // namespace game
