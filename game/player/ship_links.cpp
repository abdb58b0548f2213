/*
 * Lets code that holds plain entities act on ships, guns, bullets and shared services without
 * knowing their component types. Each call looks up what it needs afresh, through the entity's
 * components, the game manager or the world's services, and keeps nothing between calls. A null
 * entity or a missing component, pool or manager is no error: the action is skipped, or a query
 * gives a default answer.
 */
#include "game/player/ship_links.h"

#include "engine/audio/audio.h"
#include "engine/render/components.h"
#include "engine/render/render.h"
#include "game/core/game_manager.h"
#include "game/core/tag_names.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/camera_effect_manager.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/pooled_coin.h"
#include "game/projectiles/run_link.h"
#include "game/projectiles/shooter.h"

namespace game {

namespace {

Aircraft* Hull(const engine::Entity* ship) {
    return ship ? ship->getComponent<Aircraft>() : nullptr;
}
Shooter* Gun(const engine::Entity* gun) {
    return gun ? gun->getComponent<Shooter>() : nullptr;
}

// The game manager's pool takes precedence over the one registered as a world service. The result
// can be null when neither exists, so callers test it before use.
ObjectPool* Pool(engine::World& world) {
    GameManager* controller = GameManager::FindGameManager(world);
    if (controller && controller->objectPool) return controller->objectPool.get();
    return world.service<ObjectPool>();
}

}  // namespace

bool ShipLinks::HasHull(const engine::Entity* ship) {
    return Hull(ship) != nullptr;
}

// The resistance stays at 1 until something else changes it; Restore does not put it back.
void ShipLinks::MakeImmune(engine::Entity* ship) {
    if (Aircraft* hull = Hull(ship)) hull->damageResistance = 1;
}

// Refills the hull and marks it alive, but leaves invisibility, opacity and damage resistance as
// they were.
void ShipLinks::Restore(engine::Entity* ship) {
    if (Aircraft* hull = Hull(ship)) {
        hull->HP = hull->maxHP;
        hull->Alive = true;
    }
}

// Goes through Die instead of clearing Alive directly, so the hull's own death handling runs.
void ShipLinks::Kill(engine::Entity* ship) {
    if (Aircraft* hull = Hull(ship)) hull->Die();
}

// An entity without a hull, or a null one, counts as alive, because there is nothing that could
// have died. Callers that need to tell the cases apart can ask HasHull.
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
    // The sprite the hull points to is preferred, since it need not sit on the ship's own entity.
    // The entity's own sprite is the fallback, and it also serves ships that have no hull.
    engine::SpriteRenderer* sprite = hull ? hull->spriteRenderer.get() : nullptr;
    if (!sprite && ship) sprite = ship->getComponent<engine::SpriteRenderer>();
    if (sprite) sprite->color = sprite->color.withAlpha(alpha);
}

// The effect is positioned after the pool hands it out. When the pool is missing or returns null,
// nothing appears.
void ShipLinks::SpawnEffect(engine::World& world, ShipEffect effect, engine::Vec3 position) {
    if (effect == ShipEffect::None) return;
    ObjectPool* pool = Pool(world);
    if (Effect* spawned = pool ? pool->InstantiateEffect(effect) : nullptr)
        spawned->transform().setPosition(position);
}

void ShipLinks::ClearBulletsAimedAtPlayer(engine::World& world, bool dropCoins) {
    if (ObjectPool* pool = Pool(world)) pool->DestroyAllBullets(std::string(TagNames::Player), dropCoins);
}

// The tag is copied into the shooter, so the caller's string_view need not outlive the call.
void ShipLinks::SetTargetTag(engine::Entity* gun, std::string_view tag) {
    if (Shooter* shooter = Gun(gun)) shooter->targetTag = std::string(tag);
}

void ShipLinks::Fire(engine::Entity* gun) {
    if (Shooter* shooter = Gun(gun)) shooter->Shot();
}

// The count and angle are written into the gun and stay there, so a later plain Fire repeats this
// fan until they are changed.
void ShipLinks::FireFan(engine::Entity* gun, int32_t numOfShots, float spreadAngle) {
    Shooter* shooter = Gun(gun);
    if (!shooter) return;
    shooter->numOfShots = numOfShots;
    shooter->spreadAngle = spreadAngle;
    shooter->Shot();
}

void ShipLinks::DamageHull(engine::Entity* enemy, float damage) {
    if (Aircraft* hull = Hull(enemy)) hull->Damage(damage, false);
}

std::vector<engine::Entity*> ShipLinks::StageEnemies(engine::World& world) {
    // The current stage sequencer's enemies, which the run controller holds.
    return RunLink::StageEnemies(world);
}

void ShipLinks::SpawnCoin(engine::World& world, engine::Vec3 position) {
    ObjectPool* pool = Pool(world);
    if (PooledCoin* coin = pool ? pool->InstantiateCoin(ObjectPool::CoinType::S) : nullptr)
        coin->transform().setPosition(position);
}

void ShipLinks::CollectAllItems(engine::World& world) {
    if (ObjectPool* pool = Pool(world)) pool->CollectAllItems();
}

// The bullet is ended through its own DestroyBullet, not by destroying the entity here; entities
// that are not bullets are left untouched.
void ShipLinks::RemoveBullet(engine::Entity* bullet) {
    if (Bullet* b = bullet ? bullet->getComponent<Bullet>() : nullptr) b->DestroyBullet();
}

void ShipLinks::ViewArea(const engine::World& world, engine::Vec2& low, engine::Vec2& high) {
    engine::Camera fallback;  // the game's view: 11.25 x 20 world units about the origin
    const engine::Camera* camera = &fallback;
    if (auto* render = world.service<engine::RenderSystem>()) camera = &render->camera();
    // Viewport coordinates run from 0 to 1, so these are two opposite corners of the view. With
    // the fallback camera they come out as (-5.625, -10) and (5.625, 10).
    low = camera->viewportToWorld({0, 0});
    high = camera->viewportToWorld({1, 1});
}

// Without a render system the pixels come back unconverted, so the result is then not in world
// units. Without a renderer, y is flipped by hand: on a screen 1000 high, an input y of 200
// becomes 800.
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
    // The manager is given the ship's x along with the sound; the fallback source below gets just
    // the clip and volume. With neither present the sound is dropped.
    if (AudioManager* audio = controller ? controller->audioManager.get() : nullptr) {
        audio->PlaySE(clip, AudioManager::SEType::Explosion, volume, ship.transform().position().x);
        return;
    }
    if (auto* source = ship.getComponent<engine::AudioSource>()) source->PlayOneShot(clip, volume);
}

// A scene without a game manager or camera effect manager simply shows no flash.
void ShipLinks::FlashScreen(engine::World& world) {
    GameManager* controller = GameManager::FindGameManager(world);
    if (CameraEffectManager* camera = controller ? controller->cameraEffectManager.get() : nullptr)
        camera->Flash(0);
}

}  // namespace game
