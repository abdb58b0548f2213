#include "game/projectiles/effect.h"

#include "game/projectiles/render_link.h"
#include "game/projectiles/run_link.h"

namespace game {

void Effect::describe(engine::Fields<Effect>& f) {
    f.field("effectType", &Effect::effectType);
}

void Effect::onCreated() {
    animator = EffectRenderLink::FindAnimator(entity());
    childrenAnimators = EffectRenderLink::FindAnimatorsInChildren(entity());
    _particleSystem = EffectRenderLink::FindParticleSystem(entity());
}

void Effect::onStarted() {
    gameManager = RunLink::FindGameManager(world());
}

void Effect::onEnabled() {
    if (animator) EffectRenderLink::Play(animator);
    for (engine::Component* a : childrenAnimators) EffectRenderLink::Play(a);
    startSequence(DestroyEffectCorutine(kLifetime));
}

void Effect::onUpdate() {
    const float speed = RunLink::StopTime(gameManager) ? 0.0f : 1.0f;
    if (animator) EffectRenderLink::SetSpeed(animator, speed);
    for (engine::Component* a : childrenAnimators) EffectRenderLink::SetSpeed(a, speed);
}

engine::Sequence Effect::DestroyEffectCorutine(float time) {
    float counter = 0;
    co_await engine::NextFrame();
    for (;;) {
        if (!RunLink::StopTime(gameManager)) counter += world().clock().frameDeltaTime;
        // Only the own animator ends the effect; the descendants' do not.
        if (_particleSystem ? !EffectRenderLink::IsPlaying(_particleSystem)
                            : animator && EffectRenderLink::NormalizedTime(animator) >= 1) {
            DestroyEffect();
            co_return;
        }
        if (counter + 1e-4f >= time) {
            DestroyEffect();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void Effect::DestroyEffect() {
    if (ObjectPool* pool = RunLink::Pool(world(), gameManager)) {
        pool->DestroyEffect(this, effectType);
    } else {
        entity().setActive(false);
    }
}

}  // namespace game
