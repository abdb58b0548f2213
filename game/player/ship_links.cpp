#include "game/player/ship_links.h"

#include "engine/audio/audio.h"

namespace game {

// The hit points, the pool and the guns are not part of the game yet; these answer as a ship
// without them does.

bool ShipLinks::HasHull(const engine::Entity*) {
    return false;
}
void ShipLinks::MakeImmune(engine::Entity*) {}
void ShipLinks::Restore(engine::Entity*) {}
void ShipLinks::Kill(engine::Entity*) {}
bool ShipLinks::Alive(const engine::Entity*) {
    return true;
}
bool ShipLinks::Invisible(const engine::Entity*) {
    return false;
}
void ShipLinks::SetInvisible(engine::Entity*, bool) {}
void ShipLinks::SetOpacity(engine::Entity*, float) {}
void ShipLinks::SpawnEffect(engine::World&, ShipEffect, engine::Vec3) {}
void ShipLinks::ClearBulletsAimedAtPlayer(engine::World&) {}
void ShipLinks::SetTargetTag(engine::Entity*, std::string_view) {}
void ShipLinks::Configure(engine::Entity*, const GunSettings&) {}
float ShipLinks::SpreadAngle(const engine::Entity*) {
    return 0;
}
void ShipLinks::Fire(engine::Entity*) {}

engine::Vec2 ShipLinks::WindowToWorld(const engine::World&, engine::Vec2 pixels) {
    return pixels;
}

void ShipLinks::PlaySE(engine::Entity& ship, const engine::AudioClip* clip, float volume) {
    if (!clip) return;
    if (auto* source = ship.getComponent<engine::AudioSource>()) source->PlayOneShot(clip, volume);
}

}  // namespace game
