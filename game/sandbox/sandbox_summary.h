#pragma once
// The sandbox's members of a headless run's summary line.
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace game {

// Adds "turretsDestroyed" when the scene has a TurretRespawner; nothing otherwise.
void SummarizeSandbox(engine::World& world, engine::Json& summary);

}  // namespace game
