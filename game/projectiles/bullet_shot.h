#pragma once
// Everything a gun gives a bullet when it fires one: where and which way, how it looks, how it
// flies, what it hits and for how long. The pool hands it to a bullet entity or to its store
// alike (ObjectPool::Fire).
#include <string_view>

#include "engine/scene/scene.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/object_pool.h"

namespace game {

struct BulletShot {
    engine::Vec3 spawn;           // world units
    float rotation = 0;           // degrees: the bullet faces and flies along its up axis
    engine::Vec3 scale{1, 1, 1};  // its local scale
    engine::Color color;          // its sprite's tint
    Bullet::MoveType moveType = Bullet::MoveType::Normal;
    ObjectPool::EffectType overrideEffect = ObjectPool::EffectType::None;
    bool isRotating = false;     // the sprite keeps its own turn instead of facing the flight
    std::string_view targetTag;  // what it damages
    float speed = 0;             // world units/s
    float rotateSpeed = 0;       // degrees/s the flight turns
    float damage = 0;
    float splashRange = 0;  // world units; 0 hits one target
    int penetration = 0;    // further targets it may pass through
    float lifetime = 10;    // seconds of unfrozen game time; 0 or less ends it at once
    bool penetrateWall = false;
    bool guided = false;
    float guidedRange = 0;                // world units, read when guided
    float guidedSpeed = 0;                // degrees per frame update, read when guided
    float harmlessFor = 0;                // seconds of scaled time it cannot hit anything (0: none)
    engine::Transform* parent = nullptr;  // the gun it moves with, or none
    int layer = 0;
};

}  // namespace game
