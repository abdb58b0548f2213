#pragma once
// The pool of bullets, effects and coins: parked entities made when the main scene starts,
// handed out and taken back, so that a screen full of bullets never creates or destroys
// entities in the middle of play.
//
//   Bullet* b = pool->InstantiateBullet(ObjectPool::BulletType::Type2);  // enabled, set up
//   ... place and configure it (Shooter does this), then it returns itself:
//   b->DestroyBullet();  // never call the pool's DestroyBullet directly
//
//   Effect* e = pool->InstantiateEffect(ObjectPool::EffectType::Type3);
//   e->transform().setPosition(where);  // it returns itself when it has played
//
// Parked bullets stay active at (20000, 20000) with their Bullet disabled and their body
// off; parked effects and coins are inactive. Kinds Type8, Type10 and Type11 are fresh
// clones every time (homing lasers set their path up when their entity starts), and go
// homingLinger seconds after they are returned.
// The pool also answers as the world's ObjectPool service while it exists.
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace game {

class Bullet;
class Effect;
class GameManager;
class PooledCoin;

class ObjectPool : public engine::Component {
public:
    static constexpr const char* kTypeName = "ObjectPool";

    // The kinds keep their numbered names; content names each for what it is (EnumNames below).
    enum class BulletType {
        Type1,   // Needle: the ship's normal shot, a thin pale-blue needle
        Type2,   // SmallOrb: the enemies' small round bullet
        Type3,   // MediumOrb: the enemies' medium round bullet
        Type4,   // Arrowhead: the ship's sharp shot
        Type5,   // Missile: a missile that bursts with splash damage
        Type6,   // BeamSegment: one short segment of a laser or flame
        Type7,   // RailBolt: the railgun's long bolt that goes through
        Type8,   // HomingLaser: the ship's homing laser, a fresh clone every shot
        Type9,   // Rice: the enemies' elongated grain
        Type10,  // EnemyHomingLaser: the enemies' homing laser, a fresh clone every shot
        Type11,  // HomingDart: the ship's homing shot, a fresh clone every shot
        Type12   // BurstOrb: the enemies' large orb that bursts into more bullets
    };
    enum class EffectType {
        None,    // no effect
        Type1,   // HitSpark: a shot meeting its target
        Type2,   // SmallExplosion: a small ship going down
        Type3,   // LargeExplosion: a large ship (or the player's) going down
        Type4,   // BossExplosion: a boss going down
        Type5,   // CancelSpark: an enemy bullet cleared
        Type6,   // MissileBlast: a missile's burst
        Type7,   // LaserMuzzle: the flash at a laser's gun
        Type8,   // FireMuzzle: the flash at a flame gun
        Type9,   // Lightning: a lightning bolt's strike
        Type10,  // HighVoltage: a high-voltage bolt's strike
        Type11,  // PowerUpFlash: a power-up taken
        Type12   // GrazeSpark: an enemy bullet grazed
    };
    enum class CoinType { S, M };

    // One row of the pool's tables: the template a kind is cloned from, and how many of it are
    // parked when the pool starts (so that none is cloned in play until that many are out at
    // once). Content lists one row for each kind, in the enumeration's order.
    struct BulletKind {
        BulletType kind = BulletType::Type1;
        engine::Ref<Bullet> prototype;  // "template" in content
        int32_t warmUp = 0;             // bullets parked at the start
        static void describe(engine::Fields<BulletKind>& f);
    };
    struct EffectKind {
        EffectType kind = EffectType::Type1;
        engine::Ref<Effect> prototype;
        int32_t warmUp = 0;
        static void describe(engine::Fields<EffectKind>& f);
    };
    struct CoinKind {
        CoinType kind = CoinType::S;
        engine::Ref<PooledCoin> prototype;
        int32_t warmUp = 0;
        static void describe(engine::Fields<CoinKind>& f);
    };

    // The tables, indexed by kind: bulletTemplates[k] serves BulletType k, coinTemplates[k]
    // CoinType k, effectTemplates[k] EffectType k + 1 (None has no row of its own). A kind
    // outside its table takes the first row's template, so None clones the hit spark. Made with
    // every kind and today's warm counts (600 needles, arrowheads, hit sparks and S coins).
    std::vector<BulletKind> bulletTemplates;
    std::vector<EffectKind> effectTemplates;
    std::vector<CoinKind> coinTemplates;
    // Seconds a returned homing bullet (a kind cloned fresh every shot) lingers, its trail
    // fading, before it goes.
    float homingLinger = 0.4f;
    // First in, first out: parking appends, reuse takes the front. Index = kind value.
    std::vector<std::deque<engine::Ref<Bullet>>> objectList_bullet;    // 25 lists
    std::vector<std::deque<engine::Ref<Effect>>> objectList_effect;    // 15 lists
    std::vector<std::deque<engine::Ref<PooledCoin>>> objectList_coin;  // 3 lists
    // Bullets handed out and not yet returned, in the order handed out. A returned bullet
    // leaves an empty entry until the list is compacted; walkers skip empty entries.
    std::vector<engine::Ref<Bullet>> activeBulletsList;
    std::vector<engine::Ref<PooledCoin>> activeCoinList;
    engine::EntityRef objectPool_bullet, objectPool_effect, objectPool_coin;
    GameManager* gameManager = nullptr;

    ObjectPool();
    static void describe(engine::Fields<ObjectPool>& f);
    // Every kind has its row, in order, and warm counts the start can make.
    static void checkContent(const ObjectPool& pool);

    // The template a kind is cloned from (the first row's for a kind outside the table); null
    // when that row has none.
    Bullet* TemplateOf(BulletType kind) const;
    Effect* TemplateOf(EffectType kind) const;
    PooledCoin* TemplateOf(CoinType kind) const;
    // A kind's row, to set its template; only for kinds inside the table.
    BulletKind& Row(BulletType kind) { return bulletTemplates.at(static_cast<size_t>(kind)); }
    EffectKind& Row(EffectType kind) { return effectTemplates.at(static_cast<size_t>(kind) - 1); }
    CoinKind& Row(CoinType kind) { return coinTemplates.at(static_cast<size_t>(kind)); }

    // An enabled bullet of that kind, not yet placed; null when its template is missing.
    Bullet* InstantiateBullet(BulletType bulletType);
    // Parks a bullet; only Bullet::DestroyBullet and the warm-up call this.
    void DestroyBullet(Bullet* bullet, BulletType bulletType);
    // Ends every active bullet aimed at `targetTag`, leaving an S coin (dropCoins) or a
    // Type5 effect where each one was; with `sparksToo` a coin leaves its spark beside it.
    void DestroyAllBullets(const std::string& targetTag, bool dropCoins, bool sparksToo = false);
    // An active effect of that kind, to be positioned; null when its template is missing.
    Effect* InstantiateEffect(EffectType effectType);
    void DestroyEffect(Effect* effect, EffectType effectType);
    // An active coin of that kind, to be positioned; null when its template is missing.
    PooledCoin* InstantiateCoin(CoinType coinType);
    void DestroyCoin(PooledCoin* coin);
    // Sends every active coin to the player's ship.
    void CollectAllItems();

    // Active bullets without the empty entries, in the order handed out.
    std::vector<Bullet*> ActiveBullets() const;

    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    void RemoveActiveBullet(Bullet* bullet);
    size_t activeHoles_ = 0;
};

}  // namespace game

template <>
struct engine::EnumNames<game::ObjectPool::BulletType> {
    // As content writes them: what each kind is, in the enumeration's order.
    static constexpr std::string_view names[] = {"Needle",  "SmallOrb",         "MediumOrb",  "Arrowhead",
                                                 "Missile", "BeamSegment",      "RailBolt",   "HomingLaser",
                                                 "Rice",    "EnemyHomingLaser", "HomingDart", "BurstOrb"};
};
template <>
struct engine::EnumNames<game::ObjectPool::EffectType> {
    static constexpr std::string_view names[] = {
        "None",        "HitSpark",     "SmallExplosion", "LargeExplosion", "BossExplosion",
        "CancelSpark", "MissileBlast", "LaserMuzzle",    "FireMuzzle",     "Lightning",
        "HighVoltage", "PowerUpFlash", "GrazeSpark"};
};
template <>
struct engine::EnumNames<game::ObjectPool::CoinType> {
    static constexpr std::string_view names[] = {"S", "M"};
};
