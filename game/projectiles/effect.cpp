/*
 * Runs a pooled visual effect from its activation to its return to the pool. Enabling restarts the
 * animators and a sequence that adds up unfrozen time, while the frame update holds the animations
 * still during a freeze. The sequence hands the effect back when its playback or its time is over.
 */
#include "game/projectiles/effect.h"

#include "game/projectiles/run_link.h"

namespace game {

void Effect::describe(engine::Fields<Effect>& f) {
    f.field("effectType", &Effect::effectType);
    f.field("lifetime", &Effect::lifetime);
    f.field("shake", &Effect::shake);
}

void Effect::GoOff() {
    if (shake <= 0) return;
    // Only onStarted fills this otherwise, and the pool may call before that has run.
    if (!gameManager) gameManager = RunLink::FindGameManager(world());
    RunLink::ShakeScreen(gameManager, shake);
}

void Effect::onCreated() {
    animator = entity().getComponent<engine::Animator>();
    childrenAnimators = entity().getComponentsInChildren<engine::Animator>(true);
    _particleSystem = entity().getComponent<engine::ParticleSystem>();
}

void Effect::onStarted() {
    gameManager = RunLink::FindGameManager(world());
}

void Effect::onEnabled() {
    if (animator) animator->play();
    for (engine::Animator* a : childrenAnimators) a->play();
    // Particles restart with every activation too (the particle system plays on enabling).
    startSequence(DestroyEffectCorutine(lifetime));
}

void Effect::onUpdate() {
    const float speed = RunLink::StopTime(gameManager) ? 0.0f : 1.0f;
    if (animator) animator->speed() = speed;
    for (engine::Animator* a : childrenAnimators) a->speed() = speed;
}

engine::Sequence Effect::DestroyEffectCorutine(float time) {
    float counter = 0;
    // Nothing is tested in the activation frame itself, even with a lifetime of 0.
    co_await engine::NextFrame();
    for (;;) {
        if (!RunLink::StopTime(gameManager)) counter += world().clock().frameDeltaTime;
        // Only the own animator ends the effect; the descendants' do not.
        if (_particleSystem ? !_particleSystem->isPlaying() : animator && animator->normalizedTime() >= 1) {
            DestroyEffect();
            co_return;
        }
        // The margin absorbs rounding: 120 frames of 1/60 s can sum to slightly under 2.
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
        // Without a pool it is only switched off.
        entity().setActive(false);
    }
}

}  // namespace game
