/*
 * Carries a ship from a hit to its death. Damage lowers HP, starts the flash sequence and notifies
 * the entity; when HP is used up it kills the children first and then the ship through Die, which
 * clears Alive before it sends "OnDied". Enabling restores HP and Alive, so a ship that was only
 * deactivated on death can be used again.
 */
#include "game/projectiles/aircraft.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/scene/state_hash.h"
#include "game/core/session.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/run_link.h"

namespace game {

void Aircraft::describe(engine::Fields<Aircraft>& f) {
    f.field("isInvisible", &Aircraft::isInvisible)
        .field("dontDestroyOnDied", &Aircraft::dontDestroyOnDied)
        .field("maxHP", &Aircraft::maxHP)
        .field("score", &Aircraft::score)
        .field("multipliar", &Aircraft::multipliar)
        .field("effectType", &Aircraft::effectType)
        .field("spriteRenderer", &Aircraft::spriteRenderer)
        .field("childAircrafts", &Aircraft::childAircrafts)
        .field("damageSound", &Aircraft::damageSound)
        .field("dieSound", &Aircraft::dieSound)
        .field("soundVolume", &Aircraft::soundVolume)
        .field("damageResistance", &Aircraft::damageResistance)
        .field("flashColor", &Aircraft::flashColor)
        .field("flashSeconds", &Aircraft::flashSeconds);
}

void Aircraft::onEnabled() {
    Alive = true;
    HP = maxHP;
}

void Aircraft::onDisabled() {
    // Deactivation ends the flash sequence midway; put the sprite back so that a ship made
    // alive again is neither left tinted nor unable to flash.
    if (isFlashing) {
        if (engine::SpriteRenderer* sprite = spriteRenderer.get()) sprite->color = flashRestoreColor_;
        isFlashing = false;
    }
}

void Aircraft::onStarted() {
    gameManager = RunLink::FindGameManager(world());
}

void Aircraft::onUpdate() {
    std::erase_if(childAircrafts, [](const engine::Ref<Aircraft>& child) { return !child; });
}

void Aircraft::Damage(float dam, bool /*noPoint*/) {
    if (!isInvisible && Alive) {
        // The factor is held to 0..1, so a resistance above 1 cannot turn a hit into healing: a
        // resistance of 0.25 makes a hit of 10 cost 7.5.
        HP -= std::clamp(1 - damageResistance, 0.0f, 1.0f) * dam;
        if (damageSound)
            RunLink::PlayExplosionSE(gameManager, damageSound, soundVolume, transform().position().x);
        startSequence(FlashEffectCorutine());
    }
    // A listener may kill the ship here; the Alive test below then keeps Die from running a second
    // time.
    entity().notify("OnDamaged");
    if (HP <= 0 && Alive) {
        KillAllChildren();
        Die();
    }
}

void Aircraft::Die() {
    // A ship can be killed before its onStarted has looked up the manager.
    if (!gameManager) gameManager = RunLink::FindGameManager(world());
    Alive = false;
    RunLink::PlayExplosionSE(gameManager, dieSound, soundVolume, transform().position().x);
    entity().notify("OnDied");
    if (effectType != ObjectPool::EffectType::None)
        if (ObjectPool* pool = RunLink::Pool(world(), gameManager))
            if (Effect* effect = pool->InstantiateEffect(effectType))
                effect->transform().setPosition(transform().position());
    if (dontDestroyOnDied)
        entity().setActive(false);
    else
        world().destroy(entity());
    RunLink::CreditKill(gameManager, multipliar, score);
}

void Aircraft::KillAllChildren() {
    // A copy: a child's "OnDied" may change this list.
    const std::vector<engine::Ref<Aircraft>> children = childAircrafts;
    for (const engine::Ref<Aircraft>& ref : children)
        if (Aircraft* child = ref.get()) {
            // Die credits from these two fields, so they must be zero before it runs.
            child->score = 0;
            child->multipliar = 0;
            child->Die();
        }
}

void Aircraft::Flash() {
    startSequence(FlashEffectCorutine());
}

engine::Sequence Aircraft::FlashEffectCorutine() {
    // A second flash would save the flash colour as the one to restore, so overlapping flashes are
    // dropped.
    if (isFlashing) co_return;
    isFlashing = true;
    // With reduced flashing the flash keeps its time, so play goes as ever, but shows nothing:
    // a boss under fire would flicker over a large part of the screen.
    const Session* session = world().service<Session>();
    engine::SpriteRenderer* sprite =
        session && session->activeData.gameSettings.reducedFlashing ? nullptr : spriteRenderer.get();
    if (sprite) {
        flashRestoreColor_ = sprite->color;
        sprite->color = flashColor;
    }
    co_await engine::Seconds(flashSeconds);
    // The reference may have changed during the wait; the colour goes back only to the sprite it
    // came from.
    if (sprite && spriteRenderer.get() == sprite) sprite->color = flashRestoreColor_;
    isFlashing = false;
}

void Aircraft::hashState(engine::StateHash& hash) const {
    hash.add(HP);
    hash.add(Alive);
    hash.add(isInvisible);
    // The flag keeps its usual time with reduced flashing too, so that setting leaves the hash
    // alone.
    hash.add(isFlashing);
}

}  // namespace game
