#include "game/player/barrier.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/tag_names.h"
#include "game/player/ship_links.h"

namespace game {

namespace {

// Opacity by strength: faint when broken, 0.31 at one point up to 0.8 at nine or more.
float OpacityFor(int32_t hp) {
    if (hp == 0) return 0.05f;
    return std::clamp(0.25f + 0.55f * std::clamp(static_cast<float>(hp) / 9.0f, 0.0f, 1.0f), 0.1f, 1.0f);
}

}  // namespace

void Barrier::describe(engine::Fields<Barrier>& f) {
    f.field("meeleDamage", &Barrier::meeleDamage);
    f.field("maxHP", &Barrier::maxHP);
    f.field("brokenEffect", &Barrier::brokenEffect);
    f.field("spriteRenderers", &Barrier::spriteRenderers);
    f.field("recoverySeconds", &Barrier::recoverySeconds);
}

// Its set-up comes at creation rather than at the first frame: the status refills the
// barrier at every power-up, also while it is still switched off.
void Barrier::onCreated() {
    gameManager = GameManager::FindGameManager(world());
    if (!spriteRenderers.empty() && spriteRenderers.front()) defColor = spriteRenderers.front()->color;
    HP = maxHP;
}

void Barrier::onUpdate() {
    const float alpha = OpacityFor(HP);
    for (const auto& sprite : spriteRenderers)
        if (sprite) sprite->color = defColor.withAlpha(alpha);
    if (HP < maxHP) {
        counter += world().clock().frameDeltaTime;
        if (counter >= recoverySeconds) {
            HP += 1;
            counter -= recoverySeconds;
        }
    }
}

void Barrier::Damage(int32_t dam) {
    counter = 0;
    const bool breaks = HP == dam;
    HP -= dam;
    if (breaks) ShipLinks::SpawnEffect(world(), brokenEffect, transform().position());
}

void Barrier::onContactBegin(const engine::Contact& contact) {
    engine::Entity* other = contact.otherEntity;
    if (!other) return;
    if (other->compareTag(TagNames::Bullet) && other->layer() == Layers::EnemyBullet && HP > 0) {
        ShipLinks::SpawnEffect(world(), ObjectPool::EffectType::Type5, other->transform().position());
        ShipLinks::RemoveBullet(other);
        Damage(1);
    }
    if (meeleDamage > 0 && other->compareTag(TagNames::Enemy))
        ShipLinks::DamageHull(other, static_cast<float>(meeleDamage));
}

void Barrier::hashState(engine::StateHash& hash) const {
    hash.add(HP);
    hash.add(maxHP);
    hash.add(counter);
}

}  // namespace game
