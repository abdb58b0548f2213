#pragma once
// The one bullet emitter of the game. A gun is a Shooter on an entity whose up axis is the
// firing direction, described wholly by data: ways per line, lines, spread, bursts per
// volley, cooldown, and the values handed to each bullet.
//
// Owners only call Shot() (as often as they like: the shooter keeps its own rhythm and
// ignores calls during a volley and its cooldown) or StopShooter():
//   shooter->targetTag = "Enemy";  // "Player" for enemy guns
//   shooter->Shot();
//   shooter->StopShooter(0.1f);   // stop and lock for 0.1 s
// A volley counts physics-step time and stands still while the game is frozen.
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/shot_gradient.h"

namespace engine {
class AudioClip;
}

namespace game {

class Aircraft;
class GameManager;

class Shooter : public engine::Component {
public:
    static constexpr const char* kTypeName = "Shooter";
    enum class BulletColorType { NumOfShots, BurstShot, Line };  // what the gradient runs across
    enum class SpreadType { Random, Regular };
    enum class LineAxis { Horizontal, Vertical };  // side by side, or one behind the other

    ObjectPool::EffectType shotEffect = ObjectPool::EffectType::None;
    ObjectPool::BulletType bulletType = ObjectPool::BulletType::Type1;
    Bullet::MoveType bulletMoveType = Bullet::MoveType::Normal;
    ObjectPool::EffectType overrideBulletEffect = ObjectPool::EffectType::None;
    BulletColorType bulletColorType = BulletColorType::NumOfShots;
    ShotGradient bulletColor;
    engine::Vec3 bulletScale{1, 1, 1};
    bool rotateBullet = false;
    bool fixedRotationWhileBurst = false;
    bool moveWithShooter = false;
    float shotPower = 0;      // bullet Speed, world units/s
    float rotationSpeed = 0;  // bullet RotateSpeed, degrees/s
    float damage = 0;
    float splashDamageRange = 0;  // world units
    float cycle = 0;              // cooldown after a volley, seconds
    SpreadType spreadType = SpreadType::Random;
    int numOfShots = 1;  // ways per line
    bool lessWayOnceEveryTwice = false;
    float spreadAngle = 0;  // half-width of the fan, degrees
    float angleOffSet = 0;  // degrees
    float range = 10;       // bullet lifetime, seconds
    int burstTimes = 1;
    float burstCycle = 0;  // seconds between the firings of a volley
    int line = 1;
    LineAxis lineAxis = LineAxis::Horizontal;
    float lineSpace = 0.5f;  // world units
    int penetration = 0;
    bool guided = false;
    float guidedRange = 0;
    float guidedSpeed = 0;
    bool penetrateWall = false;
    bool nagoyaAttack = false;
    // The harmless start of a nagoyaAttack bullet: it cannot hit for 1 / (shotPower ×
    // nagoyaDistanceFactor) seconds, its first 1 / nagoyaDistanceFactor world units of flight.
    float nagoyaDistanceFactor = 2.66f;
    const engine::AudioClip* shotSound = nullptr;
    std::string targetTag;
    bool IsShooting = false;  // a volley or its cooldown runs
    bool CantShot = false;    // locked by StopShooter(time)
    bool IsHyper = false;     // two extra lines
    bool isTwice = false;     // toggles after every firing
    engine::Color bColor;     // the last sampled bullet colour
    GameManager* gameManager = nullptr;

    static void describe(engine::Fields<Shooter>& f);
    // A nagoyaAttack gun's bullets wait a time that divides by its shotPower.
    static void checkContent(const Shooter& shooter);

    // Starts a volley from the shooter's position, unless one (or its cooldown) runs or the
    // shooter is locked. Ignored on an inactive entity.
    void Shot();
    // An independent burst series at a fixed point (bullets bursting); never refused.
    void ShotMultithredAt(engine::Vec2 position);
    // One firing, all lines and ways at once.
    void Fire();
    void Fire(engine::Vec2 position, bool useTransformPosition);
    void StopShooter();
    // Stops, then refuses Shot() for `time` scaled seconds from the call that set the lock.
    void StopShooter(float time);

    void onStarted() override;
    void onEnabled() override;
    void hashState(engine::StateHash& hash) const override;

private:
    // The fan of one firing: bullets per line, and degrees either side of the gun's facing.
    struct Spread {
        int ways = 0;
        float halfAngle = 0;
    };
    // One bullet of a firing: where it starts, which way it faces (degrees), its colour.
    struct ShotDefinition {
        engine::Vec3 spawn;
        float rotation = 0;
        engine::Color color;
    };
    // The enemies in view, nearest first, shared out among one firing's homing lasers.
    struct HomingShare {
        std::vector<Aircraft*> targets;
        int lasersOnNearest = 0;
    };

    engine::Sequence ShotCorutine(engine::Vec2 position, bool thisPosition);
    engine::Sequence ShotMultithred(engine::Vec2 position);
    Spread SpreadOfThisFiring() const;
    // A way's direction: evenly across a regular fan, drawn from the world's generator in a
    // random one.
    float WayRotation(const Spread& spread, int way);
    // Where line `lineNumber` (1 to `lines`) starts from the gun: side by side across
    // `rotation`, or one behind the other along it.
    engine::Vec2 LineOffset(int lineNumber, int lines, float rotation) const;
    // The bullet's colour from the gradient, which also becomes bColor.
    engine::Color ShotColor(int way, int ways, int lineNumber, int lines);
    // Hands one pooled bullet its place and colour and the gun's values.
    void LoadShot(Bullet& bullet, const ShotDefinition& shot);
    // An enemy gun's homing laser goes for the ship; the ship's share out the enemies in view.
    void AimHoming(Bullet& bullet, HomingShare& share) const;
    std::vector<Aircraft*> HomingTargets() const;
    bool IsStopTime() const;
};

}  // namespace game

template <>
struct engine::EnumNames<game::Shooter::BulletColorType> {
    static constexpr std::string_view names[] = {"NumOfShots", "BurstShot", "Line"};
};
template <>
struct engine::EnumNames<game::Shooter::SpreadType> {
    static constexpr std::string_view names[] = {"Random", "Regular"};
};
template <>
struct engine::EnumNames<game::Shooter::LineAxis> {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical"};
};
