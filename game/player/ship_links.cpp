#include "game/player/ship_links.h"

#include "engine/audio/audio.h"
#include "engine/render/components.h"
#include "engine/render/render.h"
#include "game/core/game_manager.h"
#include "game/core/tag_names.h"
#include "game/enemies/aircraft.h"
#include "game/presentation/audio_manager.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/shooter.h"

namespace game {

namespace {

Aircraft* Hull(const engine::Entity* ship) {
    return ship ? ship->getComponent<Aircraft>() : nullptr;
}
Shooter* Gun(const engine::Entity* gun) {
    return gun ? gun->getComponent<Shooter>() : nullptr;
}

ObjectPool* Pool(engine::World& world) {
    GameManager* controller = GameManager::FindGameManager(world);
    if (controller && controller->objectPool) return controller->objectPool.get();
    return world.service<ObjectPool>();
}

}  // namespace

bool ShipLinks::HasHull(const engine::Entity* ship) {
    return Hull(ship) != nullptr;
}

void ShipLinks::MakeImmune(engine::Entity* ship) {
    if (Aircraft* hull = Hull(ship)) hull->damageResistance = 1;
}

void ShipLinks::Restore(engine::Entity* ship) {
    if (Aircraft* hull = Hull(ship)) {
        hull->HP = hull->maxHP;
        hull->Alive = true;
    }
}

void ShipLinks::Kill(engine::Entity* ship) {
    if (Aircraft* hull = Hull(ship)) hull->Die();
}

bool ShipLinks::Alive(const engine::Entity* ship) {
    const Aircraft* hull = Hull(ship);
    return !hull || hull->Alive;
}

bool ShipLinks::Invisible(const engine::Entity* ship) {
    const Aircraft* hull = Hull(ship);
    return hull && hull->isInvisible;
}

void ShipLinks::SetInvisible(engine::Entity* ship, bool invisible) {
    if (Aircraft* hull = Hull(ship)) hull->isInvisible = invisible;
}

void ShipLinks::SetOpacity(engine::Entity* ship, float alpha) {
    Aircraft* hull = Hull(ship);
    engine::SpriteRenderer* sprite = hull ? hull->spriteRenderer.get() : nullptr;
    if (!sprite && ship) sprite = ship->getComponent<engine::SpriteRenderer>();
    if (sprite) sprite->color = sprite->color.withAlpha(alpha);
}

void ShipLinks::SpawnEffect(engine::World& world, ShipEffect effect, engine::Vec3 position) {
    if (effect == ShipEffect::None) return;
    ObjectPool* pool = Pool(world);
    if (Effect* spawned = pool ? pool->InstantiateEffect(effect) : nullptr)
        spawned->transform().setPosition(position);
}

void ShipLinks::ClearBulletsAimedAtPlayer(engine::World& world) {
    if (ObjectPool* pool = Pool(world)) pool->DestroyAllBullets(std::string(TagNames::Player), false);
}

void ShipLinks::SetTargetTag(engine::Entity* gun, std::string_view tag) {
    if (Shooter* shooter = Gun(gun)) shooter->targetTag = std::string(tag);
}

void ShipLinks::Configure(engine::Entity* gun, const GunSettings& g) {
    Shooter* s = Gun(gun);
    if (!s) return;
    s->bulletType = g.bulletType;
    s->shotEffect = g.shotEffect;
    s->shotPower = g.shotPower;
    s->lineSpace = g.lineSpace;
    s->damage = g.damage;
    s->penetration = g.penetration;
    s->splashDamageRange = g.splashDamageRange;
    s->spreadAngle = g.spreadAngle;
    s->cycle = g.cycle;
    s->range = g.range;
    s->line = g.line;
    s->numOfShots = g.numOfShots;
    s->burstTimes = g.burstTimes;
    s->burstCycle = g.burstCycle;
    s->guided = g.guided;
    s->guidedSpeed = g.guidedSpeed;
}

float ShipLinks::SpreadAngle(const engine::Entity* gun) {
    const Shooter* shooter = Gun(gun);
    return shooter ? shooter->spreadAngle : 0;
}

void ShipLinks::Fire(engine::Entity* gun) {
    if (Shooter* shooter = Gun(gun)) shooter->Shot();
}

engine::Vec2 ShipLinks::WindowToWorld(const engine::World& world, engine::Vec2 pixels) {
    auto* render = world.service<engine::RenderSystem>();
    if (!render) return pixels;
    const engine::Camera& camera = render->camera();
    // Window pixels and the drawable's differ on high-DPI screens; the renderer knows both.
    if (const auto* renderer = world.service<engine::Renderer>())
        return camera.screenToWorld(renderer->windowToScreen(pixels));
    // Input pixels count down from the top; the camera's screen counts up from the bottom.
    return camera.screenToWorld({pixels.x, static_cast<float>(camera.screenHeight()) - pixels.y});
}

// The ship's sounds are neither shots nor coins: the Explosion channel of the controller's audio
// manager, else (a scene without one) the ship's own source.
void ShipLinks::PlaySE(engine::Entity& ship, const engine::AudioClip* clip, float volume) {
    if (!clip) return;
    GameManager* controller = GameManager::FindGameManager(ship.world());
    if (AudioManager* audio = controller ? controller->audioManager.get() : nullptr) {
        audio->PlaySE(clip, AudioManager::SEType::Explosion, volume);
        return;
    }
    if (auto* source = ship.getComponent<engine::AudioSource>()) source->PlayOneShot(clip, volume);
}

}  // namespace game
