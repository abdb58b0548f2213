/*
 * Answers every drawing request with a neutral value: finders give null or an empty list, the tint
 * is absent, and setters do nothing. Callers therefore take the same path as for an entity without
 * a drawer.
 */
#include "game/projectiles/render_link.h"

namespace game {

// Until the drawing components land there is nothing to tint.

std::optional<engine::Color> RenderLink::SpriteColor(const engine::Entity*) {
    return std::nullopt;
}

void RenderLink::SetSpriteColor(engine::Entity*, engine::Color) {}

void RenderLink::ClearTrail(engine::Entity*) {}

}  // namespace game

namespace game {

engine::Component* EffectRenderLink::FindParticleSystem(engine::Entity&) {
    return nullptr;
}
bool EffectRenderLink::IsPlaying(const engine::Component*) {
    return false;
}
engine::Component* EffectRenderLink::FindAnimator(engine::Entity&) {
    return nullptr;
}
std::vector<engine::Component*> EffectRenderLink::FindAnimatorsInChildren(engine::Entity&) {
    return {};
}
void EffectRenderLink::Play(engine::Component*) {}
void EffectRenderLink::SetSpeed(engine::Component*, float) {}
// Stays at 0, so a wait for 1 would not end on this value; test the animator for null first.
float EffectRenderLink::NormalizedTime(const engine::Component*) {
    return 0;
}

engine::Component* LineRenderLink::FindLine(engine::Entity&) {
    return nullptr;
}
void LineRenderLink::UseWorldSpace(engine::Component*) {}
void LineRenderLink::SetPoints(engine::Component*, const std::vector<engine::Vec3>&) {}

}  // namespace game
