/*
 * Hands out bullets, effects and coins and takes them back, cloning a template only when no parked
 * object of the kind is left. Starting the pool builds the parent entities and lists, then fills
 * them by sending fresh clones through the same return path that play uses. Parked objects wait in
 * one queue per kind, and objects in play are tracked in active lists, which the mass operations
 * at the end walk. Objects are held by references that can turn empty, so the lists tolerate
 * entries whose entity is gone.
 */
#include "game/projectiles/object_pool.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "game/projectiles/bullet.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/pooled_coin.h"
#include "game/projectiles/run_link.h"

namespace game {

namespace {

// Lists beyond the kinds exist but are never used: the pool's layout, not a tuning.
constexpr size_t kBulletLists = 25, kEffectLists = 15, kCoinLists = 3;
// Where parked bullets wait: far outside every camera and query, whatever the view.
constexpr engine::Vec3 kParkingPlace{20000, 20000, 0};

// Kinds cloned fresh for every shot (homing lasers set their path up when they start): never
// reused, so never parked.
bool IsFreshEachShot(ObjectPool::BulletType type) {
    return type == ObjectPool::BulletType::Type8 || type == ObjectPool::BulletType::Type10 ||
           type == ObjectPool::BulletType::Type11;
}

// First in, first out: the object parked longest is reused first. Null means nothing usable is
// parked, and the callers then clone.
template <class T>
T* takeFront(std::deque<engine::Ref<T>>& list) {
    // Entries whose entity went with its parent are skipped.
    while (!list.empty()) {
        T* object = list.front().get();
        // Popped before the test, so an empty reference leaves the queue for good.
        list.pop_front();
        if (object) return object;
    }
    return nullptr;
}

template <class T>
T* cloneOf(engine::World& world, T* source) {
    // A row without a template yields no clone; callers must expect null.
    if (!source) return nullptr;
    engine::Entity& copy = world.clone(source->entity());
    return copy.getComponent<T>();
}

// Counted from the enums' name tables, so adding a kind there makes CheckTable demand a row for
// it.
constexpr size_t kBulletKinds = std::size(engine::EnumNames<ObjectPool::BulletType>::names);
constexpr size_t kEffectKinds = std::size(engine::EnumNames<ObjectPool::EffectType>::names) - 1;  // not None
constexpr size_t kCoinKinds = std::size(engine::EnumNames<ObjectPool::CoinType>::names);
// Warm counts of a pool made in code (tests, benchmarks); content sets its own.
constexpr int32_t kUsualWarmUp = 600;
// Each parked object is an entity made before the first frame: a limit of start-up time and
// memory, far above what play needs.
constexpr int32_t kMostWarmUp = 20000;

// A table with one row of each kind, kinds numbered from `first`.
template <class Row>
std::vector<Row> AllKinds(size_t count, size_t first = 0) {
    std::vector<Row> rows(count);
    // With `first` 1, as for effects, row 0 gets kind 1, row 1 gets kind 2, and so on.
    for (size_t i = 0; i < count; ++i) rows[i].kind = static_cast<decltype(Row::kind)>(first + i);
    return rows;
}

template <class Row>
auto* TemplateIn(const std::vector<Row>& rows, size_t index) {
    // An index past the end falls back to row 0, so an unknown kind still gets a template; only an
    // empty table, or an empty reference in the row, gives null.
    if (index >= rows.size()) index = 0;
    return index < rows.size() ? rows[index].prototype.get() : nullptr;
}

// Lookups use the kind as the row index and never search, so a missing or swapped row would hand
// out the wrong template. The table must therefore be complete and in order; the first row that
// breaks this, or has a warm count out of range, throws with its field path.
template <class Row>
void CheckTable(const std::vector<Row>& rows, std::string_view field, size_t count, size_t first) {
    const auto& names = engine::EnumNames<decltype(Row::kind)>::names;
    if (rows.size() != count)
        throw engine::FieldError(std::string(field) + ": " + std::to_string(rows.size()) +
                                 " rows; expected one for each of the " + std::to_string(count) +
                                 " kinds, in order from " + std::string(names[first]));
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string where = std::string(field) + "[" + std::to_string(i) + "].";
        const auto kind = static_cast<size_t>(rows[i].kind);
        // The kind may be a number without a name, so the message below prints the bare number in
        // that case.
        if (kind != first + i)
            throw engine::FieldError(
                where + "kind: expected " + std::string(names[first + i]) + ", found " +
                (kind < std::size(names) ? std::string(names[kind]) : std::to_string(kind)));
        if (rows[i].warmUp < 0 || rows[i].warmUp > kMostWarmUp)
            throw engine::FieldError(where + "warmUp: " + std::to_string(rows[i].warmUp) +
                                     " is outside 0 to " + std::to_string(kMostWarmUp));
    }
}

}  // namespace

// The tables are complete from the start, one row a kind. Effect rows are numbered from 1 because
// None has no row.
ObjectPool::ObjectPool()
    : bulletTemplates(AllKinds<BulletKind>(kBulletKinds)),
      effectTemplates(AllKinds<EffectKind>(kEffectKinds, 1)),
      coinTemplates(AllKinds<CoinKind>(kCoinKinds)) {
    Row(BulletType::Type1).warmUp = kUsualWarmUp;
    Row(BulletType::Type4).warmUp = kUsualWarmUp;
    Row(EffectType::Type1).warmUp = kUsualWarmUp;
    Row(CoinType::S).warmUp = kUsualWarmUp;
}

Bullet* ObjectPool::TemplateOf(BulletType kind) const {
    return TemplateIn(bulletTemplates, static_cast<size_t>(kind));
}

Effect* ObjectPool::TemplateOf(EffectType kind) const {
    // Effect kind 1 sits in row 0. For None the index becomes the largest size_t, which TemplateIn
    // turns into row 0, so None yields the first row's template.
    return TemplateIn(effectTemplates, static_cast<size_t>(kind) - 1);  // None wraps past the end
}

PooledCoin* ObjectPool::TemplateOf(CoinType kind) const {
    return TemplateIn(coinTemplates, static_cast<size_t>(kind));
}

void ObjectPool::BulletKind::describe(engine::Fields<BulletKind>& f) {
    f.field("kind", &BulletKind::kind)
        .field("template", &BulletKind::prototype)
        .field("warmUp", &BulletKind::warmUp);
}

void ObjectPool::EffectKind::describe(engine::Fields<EffectKind>& f) {
    f.field("kind", &EffectKind::kind)
        .field("template", &EffectKind::prototype)
        .field("warmUp", &EffectKind::warmUp);
}

void ObjectPool::CoinKind::describe(engine::Fields<CoinKind>& f) {
    f.field("kind", &CoinKind::kind)
        .field("template", &CoinKind::prototype)
        .field("warmUp", &CoinKind::warmUp);
}

void ObjectPool::describe(engine::Fields<ObjectPool>& f) {
    f.field("bulletTemplates", &ObjectPool::bulletTemplates)
        .field("effectTemplates", &ObjectPool::effectTemplates)
        .field("coinTemplates", &ObjectPool::coinTemplates)
        .field("homingLinger", &ObjectPool::homingLinger);
}

// Throws a FieldError at the first table that does not fit; the effect rows must begin at kind 1.
void ObjectPool::checkContent(const ObjectPool& pool) {
    CheckTable(pool.bulletTemplates, "bulletTemplates", kBulletKinds, 0);
    CheckTable(pool.effectTemplates, "effectTemplates", kEffectKinds, 1);
    CheckTable(pool.coinTemplates, "coinTemplates", kCoinKinds, 0);
}

void ObjectPool::onCreated() {
    // The first pool in a world becomes its service; a later one leaves that registration alone.
    if (!world().service<ObjectPool>()) world().setService<ObjectPool>(this);
}

void ObjectPool::onDestroyed() {
    // Only the registered pool clears the service, so destroying another one does not unregister
    // it.
    if (world().service<ObjectPool>() == this) world().setService<ObjectPool>(nullptr);
}

void ObjectPool::onStarted() {
    engine::World& w = world();
    // The parents and the lists must exist before the warm-up below: the Destroy methods skip
    // reparenting without a parent, and skip queueing when the kind has no list.
    objectPool_bullet = &w.createEntity("Object Pool_Bullet", &transform());
    objectPool_effect = &w.createEntity("Object Pool_Effect", &transform());
    objectPool_coin = &w.createEntity("Object Pool_Coin", &transform());
    objectList_bullet.resize(objectList_bullet.size() + kBulletLists);
    objectList_effect.resize(objectList_effect.size() + kEffectLists);
    objectList_coin.resize(objectList_coin.size() + kCoinLists);

    // Round by round, every warm kind in table order (bullets, effects, coins), so parked
    // objects are made in the same order however the counts differ.
    int32_t rounds = 0;
    for (const auto& row : bulletTemplates) rounds = std::max(rounds, row.warmUp);
    for (const auto& row : effectTemplates) rounds = std::max(rounds, row.warmUp);
    for (const auto& row : coinTemplates) rounds = std::max(rounds, row.warmUp);
    // With warm counts of 2 for a first kind and 1 for a second, the clones are made as first,
    // second, first.
    for (int32_t i = 0; i < rounds; ++i) {
        for (const auto& row : bulletTemplates)
            if (i < row.warmUp)
                if (Bullet* b = cloneOf(w, row.prototype.get())) {
                    // Set on the clone before parking; a reused object keeps it, as the
                    // Instantiate methods write the kind only on new clones.
                    b->bulletType = row.kind;
                    // This clone was never in play, so the removal from the active list inside
                    // finds nothing and changes nothing.
                    DestroyBullet(b, row.kind);
                }
        for (const auto& row : effectTemplates)
            if (i < row.warmUp)
                if (Effect* e = cloneOf(w, row.prototype.get())) {
                    e->effectType = row.kind;
                    DestroyEffect(e, row.kind);
                }
        for (const auto& row : coinTemplates)
            if (i < row.warmUp)
                if (PooledCoin* c = cloneOf(w, row.prototype.get())) {
                    c->coinType = row.kind;
                    // DestroyCoin reads the kind from the coin itself, so coinType has to be set
                    // first.
                    DestroyCoin(c);
                }
    }
    gameManager = RunLink::FindGameManager(w);
    RunLink::OfferPool(gameManager, *this);
    w.clock().targetFrameRate = 60;
}

// Returns null when there is neither a parked bullet nor a template. A reused bullet is still at
// the parking place and under the pool's parent, so the caller has to place it.
Bullet* ObjectPool::InstantiateBullet(BulletType bulletType) {
    auto kind = static_cast<size_t>(bulletType);
    Bullet* bullet = nullptr;
    if (!IsFreshEachShot(bulletType) && kind < objectList_bullet.size())
        bullet = takeFront(objectList_bullet[kind]);
    if (bullet) {
        // Undoes the parking: DestroyBullet switched off the body and the component but left the
        // entity active.
        if (bullet->rb2d) bullet->rb2d->setSimulated(true);
        bullet->setEnabled(true);
    } else {
        bullet = cloneOf(world(), TemplateOf(bulletType));
        if (!bullet) return nullptr;
        bullet->bulletType = bulletType;
    }
    // The slot lets RemoveActiveBullet find the entry without a search; it must equal the index
    // that the next line fills.
    bullet->activeSlot_ = activeBulletsList.size();
    activeBulletsList.emplace_back(bullet);
    return bullet;
}

void ObjectPool::RemoveActiveBullet(Bullet* bullet) {
    size_t slot = bullet->activeSlot_;
    // SIZE_MAX marks a bullet that is not in play, so a repeated removal stops at the next line.
    // Comparing the entry as well protects a slot that now belongs to another bullet.
    bullet->activeSlot_ = SIZE_MAX;
    if (slot >= activeBulletsList.size() || activeBulletsList[slot].get() != bullet) return;
    // The entry is emptied, not erased: erasing would shift later bullets and make their stored
    // slots wrong.
    activeBulletsList[slot].reset();
    ++activeHoles_;
    // Compacting keeps removal constant-time on average and the order intact.
    if (activeHoles_ > 64 && activeHoles_ * 2 > activeBulletsList.size()) {
        // With 100 entries the 65th hole triggers this (130 > 100), and the 35 bullets left get
        // slots 0 to 34; with 200 entries it waits for the 101st. Entries emptied because their
        // entity went are dropped too, though never counted as holes.
        std::erase_if(activeBulletsList, [](const engine::Ref<Bullet>& b) { return !b; });
        for (size_t i = 0; i < activeBulletsList.size(); ++i) activeBulletsList[i]->activeSlot_ = i;
        activeHoles_ = 0;
    }
}

// Parks the bullet or, for the kinds cloned for each shot, destroys it after a delay. Call it once
// a shot: a bullet queued twice would be handed out for two shots at once.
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
        // Until homingLinger has passed, the entity stays where it ended, with its body and Bullet
        // component off. It is in no queue, so it cannot be handed out meanwhile.
        world().destroy(bullet->entity(), homingLinger);
        return;
    }
    // Parked bullets keep their entity active, unlike effects and coins, so they have to be moved
    // out of sight.
    bullet->transform().setPosition(kParkingPlace);
    bullet->setEnabled(false);
}

// A copy in the order of firing, without the holes. Callers may end bullets while walking it, as
// the active list itself is not being iterated.
std::vector<Bullet*> ObjectPool::ActiveBullets() const {
    std::vector<Bullet*> out;
    out.reserve(activeBulletsList.size() - std::min(activeHoles_, activeBulletsList.size()));
    for (const auto& b : activeBulletsList)
        if (Bullet* bullet = b.get()) out.push_back(bullet);
    return out;
}

// Ends the bullets in play that aim at `targetTag`. Without coins each leaves a spark effect; with
// coins each leaves a coin, and a spark as well only if `sparksToo` is set.
void ObjectPool::DestroyAllBullets(const std::string& targetTag, bool dropCoins, bool sparksToo) {
    bool cancelled = false;
    for (Bullet* bullet : ActiveBullets()) {
        if (bullet->TargetTag != targetTag) continue;
        cancelled = true;
        // Read before the bullet ends, since parking moves it away.
        engine::Vec3 where = bullet->transform().position();
        if (dropCoins)
            if (PooledCoin* coin = InstantiateCoin(CoinType::S)) coin->transform().setPosition(where);
        if (!dropCoins || sparksToo)
            if (Effect* effect = InstantiateEffect(EffectType::Type5)) effect->transform().setPosition(where);
        bullet->DestroyBullet();
    }
    // Bullets turned into coins are heard once, however many there were.
    if (cancelled && dropCoins) RunLink::PlayCancel(gameManager);
}

// Null when nothing is parked and there is no template. The caller sets the position afterwards.
Effect* ObjectPool::InstantiateEffect(EffectType effectType) {
    auto kind = static_cast<size_t>(effectType);
    Effect* effect = kind < objectList_effect.size() ? takeFront(objectList_effect[kind]) : nullptr;
    if (effect) {
        // Activation runs Effect::onEnabled, which restarts the animations and the lifetime count.
        effect->entity().setActive(true);
    } else {
        effect = cloneOf(world(), TemplateOf(effectType));
        if (!effect) return nullptr;
        effect->effectType = effectType;
    }
    // Both paths need this call, since activation alone does not shake the screen.
    effect->GoOff();
    return effect;
}

void ObjectPool::DestroyEffect(Effect* effect, EffectType effectType) {
    if (!effect) return;
    // Here the kind is the list index itself, without the minus 1 used for templates, so list 0
    // belongs to None.
    auto kind = static_cast<size_t>(effectType);
    if (kind < objectList_effect.size()) objectList_effect[kind].emplace_back(effect);
    if (objectPool_effect) effect->transform().setParent(&objectPool_effect->transform());
    // The whole entity goes inactive, so no parking place is needed.
    effect->entity().setActive(false);
}

PooledCoin* ObjectPool::InstantiateCoin(CoinType coinType) {
    auto kind = static_cast<size_t>(coinType);
    PooledCoin* coin = kind < objectList_coin.size() ? takeFront(objectList_coin[kind]) : nullptr;
    if (coin) {
        coin->entity().setActive(true);
    } else {
        coin = cloneOf(world(), TemplateOf(coinType));
        if (!coin) return nullptr;
        coin->coinType = coinType;
    }
    // Reused and new coins alike are listed, so CollectAllItems reaches both.
    activeCoinList.emplace_back(coin);
    return coin;
}

void ObjectPool::DestroyCoin(PooledCoin* coin) {
    if (!coin) return;
    // The queue is chosen by the coin's own kind; a wrong coinType would bring it back later as
    // another kind.
    auto kind = static_cast<size_t>(coin->coinType);
    if (kind < objectList_coin.size()) objectList_coin[kind].emplace_back(coin);
    if (objectPool_coin) coin->transform().setParent(&objectPool_coin->transform());
    coin->entity().setActive(false);
    // A plain search, as coins store no slot. Coins parked during warm-up were never listed, so
    // finding none is normal.
    auto it = std::find(activeCoinList.begin(), activeCoinList.end(), engine::Ref<PooledCoin>(coin));
    if (it != activeCoinList.end()) activeCoinList.erase(it);
}

void ObjectPool::CollectAllItems() {
    // Destroyed coins (gone with a parent) are dropped from the list on the way.
    std::erase_if(activeCoinList, [](const engine::Ref<PooledCoin>& c) { return !c; });
    // Indexed, with the size read anew each turn, because collecting a coin may change this list
    // and would invalidate an iterator.
    for (size_t i = 0; i < activeCoinList.size(); ++i)
        if (PooledCoin* coin = activeCoinList[i].get()) coin->CollectedItem();
}

}  // namespace game
