#include "game/projectiles/object_pool.h"

#include <algorithm>

#include "game/projectiles/bullet.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/pooled_coin.h"
#include "game/projectiles/run_link.h"

namespace game {

namespace {

// Lists beyond the kinds exist but are never used.
constexpr size_t kBulletLists = 25, kEffectLists = 15, kCoinLists = 3;
// Where parked bullets wait: far outside every camera and query.
constexpr engine::Vec3 kParkingPlace{20000, 20000, 0};
// A returned homing kind lingers this long (seconds) so its trail can fade, then goes.
constexpr float kHomingLinger = 0.4f;

// Kinds cloned fresh for every shot (homing lasers set their path up when they start): never
// reused, so never parked.
bool IsFreshEachShot(ObjectPool::BulletType type) {
    return type == ObjectPool::BulletType::Type8 || type == ObjectPool::BulletType::Type10 ||
           type == ObjectPool::BulletType::Type11;
}

template <class T>
T* takeFront(std::deque<engine::Ref<T>>& list) {
    // Entries whose entity went with its parent are skipped.
    while (!list.empty()) {
        T* object = list.front().get();
        list.pop_front();
        if (object) return object;
    }
    return nullptr;
}

template <class T>
T* cloneOf(engine::World& world, T* source) {
    if (!source) return nullptr;
    engine::Entity& copy = world.clone(source->entity());
    return copy.getComponent<T>();
}

}  // namespace

Bullet* ObjectPool::BulletTemplates::ForType(BulletType type) const {
    switch (type) {
        case BulletType::Type2:
            return type2Bullet.get();
        case BulletType::Type3:
            return type3Bullet.get();
        case BulletType::Type4:
            return type4Bullet.get();
        case BulletType::Type5:
            return type5Bullet.get();
        case BulletType::Type6:
            return type6Bullet.get();
        case BulletType::Type7:
            return type7Bullet.get();
        case BulletType::Type8:
            return type8Bullet.get();
        case BulletType::Type9:
            return type9Bullet.get();
        case BulletType::Type10:
            return type10Bullet.get();
        case BulletType::Type11:
            return type11Bullet.get();
        case BulletType::Type12:
            return type12Bullet.get();
        default:
            return type1Bullet.get();
    }
}

Effect* ObjectPool::EffectTemplates::ForType(EffectType type) const {
    switch (type) {
        case EffectType::Type2:
            return type2Effect.get();
        case EffectType::Type3:
            return type3Effect.get();
        case EffectType::Type4:
            return type4Effect.get();
        case EffectType::Type5:
            return type5Effect.get();
        case EffectType::Type6:
            return type6Effect.get();
        case EffectType::Type7:
            return type7Effect.get();
        case EffectType::Type8:
            return type8Effect.get();
        case EffectType::Type9:
            return type9Effect.get();
        case EffectType::Type10:
            return type10Effect.get();
        case EffectType::Type11:
            return type11Effect.get();
        case EffectType::Type12:
            return type12Effect.get();
        default:
            return type1Effect.get();
    }
}

PooledCoin* ObjectPool::CoinTemplates::ForType(CoinType type) const {
    return type == CoinType::M ? coin_M.get() : coin_S.get();
}

void ObjectPool::BulletTemplates::describe(engine::Fields<BulletTemplates>& f) {
    f.field("type1Bullet", &BulletTemplates::type1Bullet)
        .field("type2Bullet", &BulletTemplates::type2Bullet)
        .field("type3Bullet", &BulletTemplates::type3Bullet)
        .field("type4Bullet", &BulletTemplates::type4Bullet)
        .field("type5Bullet", &BulletTemplates::type5Bullet)
        .field("type6Bullet", &BulletTemplates::type6Bullet)
        .field("type7Bullet", &BulletTemplates::type7Bullet)
        .field("type8Bullet", &BulletTemplates::type8Bullet)
        .field("type9Bullet", &BulletTemplates::type9Bullet)
        .field("type10Bullet", &BulletTemplates::type10Bullet)
        .field("type11Bullet", &BulletTemplates::type11Bullet)
        .field("type12Bullet", &BulletTemplates::type12Bullet);
}

void ObjectPool::EffectTemplates::describe(engine::Fields<EffectTemplates>& f) {
    f.field("type1Effect", &EffectTemplates::type1Effect)
        .field("type2Effect", &EffectTemplates::type2Effect)
        .field("type3Effect", &EffectTemplates::type3Effect)
        .field("type4Effect", &EffectTemplates::type4Effect)
        .field("type5Effect", &EffectTemplates::type5Effect)
        .field("type6Effect", &EffectTemplates::type6Effect)
        .field("type7Effect", &EffectTemplates::type7Effect)
        .field("type8Effect", &EffectTemplates::type8Effect)
        .field("type9Effect", &EffectTemplates::type9Effect)
        .field("type10Effect", &EffectTemplates::type10Effect)
        .field("type11Effect", &EffectTemplates::type11Effect)
        .field("type12Effect", &EffectTemplates::type12Effect);
}

void ObjectPool::CoinTemplates::describe(engine::Fields<CoinTemplates>& f) {
    f.field("coin_S", &CoinTemplates::coin_S).field("coin_M", &CoinTemplates::coin_M);
}

void ObjectPool::describe(engine::Fields<ObjectPool>& f) {
    f.field("bulletTemplates", &ObjectPool::bulletTemplates)
        .field("effectTemplates", &ObjectPool::effectTemplates)
        .field("coinTemplates", &ObjectPool::coinTemplates);
}

void ObjectPool::onCreated() {
    if (!world().service<ObjectPool>()) world().setService<ObjectPool>(this);
}

void ObjectPool::onDestroyed() {
    if (world().service<ObjectPool>() == this) world().setService<ObjectPool>(nullptr);
}

void ObjectPool::onStarted() {
    engine::World& w = world();
    objectPool_bullet = &w.createEntity("Object Pool_Bullet", &transform());
    objectPool_effect = &w.createEntity("Object Pool_Effect", &transform());
    objectPool_coin = &w.createEntity("Object Pool_Coin", &transform());
    objectList_bullet.resize(objectList_bullet.size() + kBulletLists);
    objectList_effect.resize(objectList_effect.size() + kEffectLists);
    objectList_coin.resize(objectList_coin.size() + kCoinLists);

    for (int i = 0; i < kWarmUpCount; ++i) {
        if (Bullet* b = cloneOf(w, bulletTemplates.type1Bullet.get())) {
            b->bulletType = BulletType::Type1;
            DestroyBullet(b, BulletType::Type1);
        }
        if (Bullet* b = cloneOf(w, bulletTemplates.type4Bullet.get())) {
            DestroyBullet(b, BulletType::Type4);
            b->bulletType = BulletType::Type4;
        }
        if (Effect* e = cloneOf(w, effectTemplates.type1Effect.get())) {
            e->effectType = EffectType::Type1;
            DestroyEffect(e, EffectType::Type1);
        }
        if (PooledCoin* c = cloneOf(w, coinTemplates.coin_S.get())) {
            c->coinType = CoinType::S;
            DestroyCoin(c);
        }
    }
    gameManager = RunLink::FindGameManager(w);
    RunLink::OfferPool(gameManager, *this);
    w.clock().targetFrameRate = 60;
}

Bullet* ObjectPool::InstantiateBullet(BulletType bulletType) {
    auto kind = static_cast<size_t>(bulletType);
    Bullet* bullet = nullptr;
    if (!IsFreshEachShot(bulletType) && kind < objectList_bullet.size())
        bullet = takeFront(objectList_bullet[kind]);
    if (bullet) {
        if (bullet->rb2d) bullet->rb2d->setSimulated(true);
        bullet->setEnabled(true);
    } else {
        bullet = cloneOf(world(), bulletTemplates.ForType(bulletType));
        if (!bullet) return nullptr;
        bullet->bulletType = bulletType;
    }
    bullet->activeSlot_ = activeBulletsList.size();
    activeBulletsList.emplace_back(bullet);
    return bullet;
}

void ObjectPool::RemoveActiveBullet(Bullet* bullet) {
    size_t slot = bullet->activeSlot_;
    bullet->activeSlot_ = SIZE_MAX;
    if (slot >= activeBulletsList.size() || activeBulletsList[slot].get() != bullet) return;
    activeBulletsList[slot].reset();
    ++activeHoles_;
    // Compacting keeps removal constant-time on average and the order intact.
    if (activeHoles_ > 64 && activeHoles_ * 2 > activeBulletsList.size()) {
        std::erase_if(activeBulletsList, [](const engine::Ref<Bullet>& b) { return !b; });
        for (size_t i = 0; i < activeBulletsList.size(); ++i) activeBulletsList[i]->activeSlot_ = i;
        activeHoles_ = 0;
    }
}

void ObjectPool::DestroyBullet(Bullet* bullet, BulletType bulletType) {
    if (!bullet) return;
    auto kind = static_cast<size_t>(bulletType);
    const bool fresh = IsFreshEachShot(bulletType);
    if (!fresh && kind < objectList_bullet.size()) objectList_bullet[kind].emplace_back(bullet);
    if (objectPool_bullet) bullet->transform().setParent(&objectPool_bullet->transform());
    RemoveActiveBullet(bullet);
    if (bullet->rb2d) bullet->rb2d->setSimulated(false);
    if (fresh) {
        bullet->setEnabled(false);
        world().destroy(bullet->entity(), kHomingLinger);
        return;
    }
    bullet->transform().setPosition(kParkingPlace);
    bullet->setEnabled(false);
}

std::vector<Bullet*> ObjectPool::ActiveBullets() const {
    std::vector<Bullet*> out;
    out.reserve(activeBulletsList.size() - std::min(activeHoles_, activeBulletsList.size()));
    for (const auto& b : activeBulletsList)
        if (Bullet* bullet = b.get()) out.push_back(bullet);
    return out;
}

void ObjectPool::DestroyAllBullets(const std::string& targetTag, bool dropCoins) {
    bool cancelled = false;
    for (Bullet* bullet : ActiveBullets()) {
        if (bullet->TargetTag != targetTag) continue;
        cancelled = true;
        engine::Vec3 where = bullet->transform().position();
        if (dropCoins) {
            if (PooledCoin* coin = InstantiateCoin(CoinType::S)) coin->transform().setPosition(where);
        } else if (Effect* effect = InstantiateEffect(EffectType::Type5)) {
            effect->transform().setPosition(where);
        }
        bullet->DestroyBullet();
    }
    // Bullets turned into coins are heard once, however many there were.
    if (cancelled && dropCoins) RunLink::PlayCancel(gameManager);
}

Effect* ObjectPool::InstantiateEffect(EffectType effectType) {
    auto kind = static_cast<size_t>(effectType);
    if (kind < objectList_effect.size())
        if (Effect* effect = takeFront(objectList_effect[kind])) {
            effect->entity().setActive(true);
            return effect;
        }
    Effect* effect = cloneOf(world(), effectTemplates.ForType(effectType));
    if (effect) effect->effectType = effectType;
    return effect;
}

void ObjectPool::DestroyEffect(Effect* effect, EffectType effectType) {
    if (!effect) return;
    auto kind = static_cast<size_t>(effectType);
    if (kind < objectList_effect.size()) objectList_effect[kind].emplace_back(effect);
    if (objectPool_effect) effect->transform().setParent(&objectPool_effect->transform());
    effect->entity().setActive(false);
}

PooledCoin* ObjectPool::InstantiateCoin(CoinType coinType) {
    auto kind = static_cast<size_t>(coinType);
    PooledCoin* coin = kind < objectList_coin.size() ? takeFront(objectList_coin[kind]) : nullptr;
    if (coin) {
        coin->entity().setActive(true);
    } else {
        coin = cloneOf(world(), coinTemplates.ForType(coinType));
        if (!coin) return nullptr;
        coin->coinType = coinType;
    }
    activeCoinList.emplace_back(coin);
    return coin;
}

void ObjectPool::DestroyCoin(PooledCoin* coin) {
    if (!coin) return;
    auto kind = static_cast<size_t>(coin->coinType);
    if (kind < objectList_coin.size()) objectList_coin[kind].emplace_back(coin);
    if (objectPool_coin) coin->transform().setParent(&objectPool_coin->transform());
    coin->entity().setActive(false);
    auto it = std::find(activeCoinList.begin(), activeCoinList.end(), engine::Ref<PooledCoin>(coin));
    if (it != activeCoinList.end()) activeCoinList.erase(it);
}

void ObjectPool::CollectAllItems() {
    // Destroyed coins (gone with a parent) are dropped from the list on the way.
    std::erase_if(activeCoinList, [](const engine::Ref<PooledCoin>& c) { return !c; });
    for (size_t i = 0; i < activeCoinList.size(); ++i)
        if (PooledCoin* coin = activeCoinList[i].get()) coin->CollectedItem();
}

}  // namespace game
