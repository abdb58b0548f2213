#pragma once
// The drawing the projectiles and hit points touch: sprite tints and trails. Every drawing
// call of this folder goes through here. An entity without the drawer is skipped.
#include <optional>
#include <vector>

#include "engine/scene/scene.h"

namespace game {

struct RenderLink {
    // The tint of the sprite renderer on `entity`; none when it has none.
    static std::optional<engine::Color> SpriteColor(const engine::Entity* entity);
    static void SetSpriteColor(engine::Entity* entity, engine::Color color);
    // Forgets the trail's points (a reused bullet draws no streak from its parking place).
    static void ClearTrail(engine::Entity* entity);
};

}  // namespace game

namespace game {

// Particles and animators of effects, as the components that carry them.
struct EffectRenderLink {
    static engine::Component* FindParticleSystem(engine::Entity& entity);
    static bool IsPlaying(const engine::Component* particleSystem);
    static engine::Component* FindAnimator(engine::Entity& entity);
    // Every animator on the entity and its descendants, the entity's own first.
    static std::vector<engine::Component*> FindAnimatorsInChildren(engine::Entity& entity);
    // Plays the animator's current state from its beginning.
    static void Play(engine::Component* animator);
    static void SetSpeed(engine::Component* animator, float speed);
    // Time in the current state over its length: 1 or more once a state without loop is done.
    static float NormalizedTime(const engine::Component* animator);
};

// The two-point beam of a laser, drawn in world coordinates.
struct LineRenderLink {
    static engine::Component* FindLine(engine::Entity& entity);
    static void UseWorldSpace(engine::Component* line);
    // No points draws nothing.
    static void SetPoints(engine::Component* line, const std::vector<engine::Vec3>& points);
};

}  // namespace game
