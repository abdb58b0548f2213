#include "game/bot_pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/coin.h"
#include "game/enemies/normal_enemy.h"
#include "game/enemies/stage_generator.h"
#include "game/player/player_controller.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/object_pool.h"

namespace game {

namespace {

using engine::Vec2;

// What the pilot keeps clear of: where it is, where it goes, how big it is.
struct Threat {
    Vec2 position, velocity;  // world units, world units per second
    float radius;
};

// A homing laser aimed at the ship. It steers so as to reach the ship when its `period` runs
// out, and hurts only then, along a short ray ahead of it, so the pilot flies its steering
// against each course it weighs rather than drawing it straight on.
struct Seeker {
    Vec2 position, velocity;  // world units, world units per second
    float period;             // seconds until it arrives
    float maxAcceleration;    // its steering's limit, world units/s²
};
// The reach of its ray when it arrives (world units).
constexpr float kSeekerReach = 1;

// Threats farther than this from the ship are not weighed (world units).
constexpr float kSightRadius = 7;
// Clearance (world units between the outlines) below which a course counts as dangerous.
constexpr float kMargin = 0.55f;
// A course hit within this many look steps leaves the pilot cornered.
constexpr int kCorneredSteps = 4;
// The view it keeps to when picking targets (world units).
constexpr float kViewTop = 9.5f, kViewSide = 5.6f;

float RadiusOf(const engine::Entity& e) {
    const engine::Vec3 s = e.transform().lossyScale();
    const float scale = std::max(std::fabs(s.x), std::fabs(s.y));
    if (auto* c = e.getComponent<engine::CircleCollider>()) return c->radius() * scale;
    if (auto* b = e.getComponent<engine::BoxCollider>())
        return std::max(b->size().x, b->size().y) * 0.5f * scale;
    if (auto* c = e.getComponent<engine::CapsuleCollider>())
        return std::max(c->size().x, c->size().y) * 0.5f * scale;
    return 0.2f;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.lengthSquared();
    const float t = len2 > 0 ? std::clamp(engine::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return engine::distance(p, a + ab * t);
}

bool OnScreen(Vec2 p) {
    return p.y < kViewTop && std::fabs(p.x) < kViewSide;
}

}  // namespace

BotPilot::Decision BotPilot::Decide() const {
    Decision none;
    GameManager* gm = GameManager::FindGameManager(world_);
    PlayerController* ship = gm ? gm->player.get() : nullptr;
    if (!ship || !ship->entity().activeInHierarchy()) return none;
    const Vec2 here = ship->transform().position().xy();
    const float shipRadius = RadiusOf(ship->entity());
    const Session* session = world_.service<Session>();
    const float speed =
        ship->movementSpeed.speed * (session ? session->activeData.gameSettings.moveSensivity : 1.0f);

    std::vector<Threat> threats;
    std::vector<Seeker> seekers;
    if (ObjectPool* pool = gm->objectPool.get())
        for (Bullet* b : pool->ActiveBullets()) {
            if (b->TargetTag != TagNames::Player || !b->bulletEnabled) continue;
            const Vec2 p = b->transform().position().xy();
            if (engine::distance(p, here) > kSightRadius) continue;
            if (b->moveType == Bullet::MoveType::HomingLaser) {
                // One without a target, or past its arrival, can no longer hit.
                if (b->homingTarget && b->period > 0)
                    seekers.push_back({b->homingPosition.xy(), b->homingVelocity.xy(), b->period,
                                       b->maxHomingAcceleration});
                continue;
            }
            threats.push_back({p, b->transform().up() * b->Speed, RadiusOf(b->entity())});
        }

    // The target, among what its shots can hurt now: the boss, else one of the boss's parts
    // (a boss that cannot be hurt while they live), else the lowest enemy in view; a
    // power-up choice comes first.
    Vec2 goal{0, kHomeY};
    float lowest = std::numeric_limits<float>::max();
    int rank = -1;  // 2 the boss, 1 a part of it, 0 another enemy
    if (StageGenerator* stage = gm->stageGenerator())
        for (Aircraft* enemy : stage->GetAllEnemies()) {
            engine::Entity& e = enemy->entity();
            const Vec2 p = e.transform().position().xy();
            const auto* behaviour = e.getComponent<NormalEnemy>();
            if (!(behaviour && behaviour->dontTouch) && engine::distance(p, here) < kSightRadius) {
                const auto* body = e.getComponent<engine::Body>();
                threats.push_back({p, body ? body->velocity() : Vec2{}, RadiusOf(e)});
            }
            if (!e.compareTag(TagNames::Enemy) || !OnScreen(p) || !enemy->Alive || enemy->isInvisible) continue;
            const engine::Transform* holder = e.transform().parent();
            const int kind = e.getComponent<BossController>()                                          ? 2
                             : holder && holder->entity().getComponent<BossController>() != nullptr ? 1
                                                                                                     : 0;
            // Among parts, the one nearest the ship's line of fire; among others, the lowest.
            const float order = kind == 1 ? std::fabs(p.x - here.x) : p.y;
            if (kind > rank || (kind == rank && order < lowest)) {
                rank = kind;
                lowest = order;
                goal.x = p.x;
            }
        }
    if (auto* physics = world_.service<engine::PhysicsWorld>()) {
        const int pickup = physics->layerMatrix().layerNamed("Pickup");
        if (pickup >= 0) {
            float nearest = std::numeric_limits<float>::max();
            for (engine::Collider* c : physics->overlapRect({-kViewSide, -kViewTop}, {kViewSide, kViewTop},
                                                            engine::layerMask(pickup))) {
                if (c->entity().getComponent<Coin>()) continue;
                const Vec2 p = c->transform().position().xy();
                if (engine::distance(p, here) < nearest) {
                    nearest = engine::distance(p, here);
                    goal = p;
                }
            }
        }
    }

    const PlayerController::MovementRange& range = ship->movementRange;
    auto clampToRange = [&](Vec2 p) {
        return Vec2{std::clamp(p.x, range.lowerLeftPosition.x, range.upperRightPosition.x),
                    std::clamp(p.y, range.lowerLeftPosition.y, range.upperRightPosition.y)};
    };
    const int steps = static_cast<int>(kLookAhead / kLookStep + 0.5f);
    float bestScore = -std::numeric_limits<float>::max();
    Decision best;
    const float physicsStep = world_.clock().fixedDeltaTime;
    auto weigh = [&](Vec2 stick) {
        const Vec2 velocity = stick * speed;
        float danger = 0;
        bool hitSoon = false;
        auto weighGap = [&](float gap, int i) {
            if (gap >= kMargin) return;
            const float closeness = kMargin - gap;
            danger += closeness * closeness / static_cast<float>(i);
            if (gap < 0) {
                danger += 4.0f / static_cast<float>(i);
                hitSoon = hitSoon || i <= kCorneredSteps;
            }
        };
        std::vector<Seeker> flying = seekers;
        Vec2 p = here;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) * kLookStep;
            p = clampToRange(here + velocity * t);
            for (const Threat& th : threats)
                weighGap(engine::distance(p, th.position + th.velocity * t) - th.radius - shipRadius, i);
            for (Seeker& s : flying) {
                if (s.period <= 0) continue;
                // The laser's own steering, step by step, toward where this course puts the ship.
                for (float left = kLookStep; left > 0 && s.period > 0; left -= physicsStep) {
                    const float dt = std::min({physicsStep, left, s.period});
                    Vec2 a = (p - s.position - s.velocity * s.period) * (2 / (s.period * s.period));
                    if (a.length() > s.maxAcceleration) a = a * (s.maxAcceleration / a.length());
                    s.velocity = s.velocity + a * dt;
                    s.position = s.position + s.velocity * dt;
                    s.period -= dt;
                }
                if (s.period > 0) continue;
                const Vec2 reach = s.velocity.length() > 0 ? s.velocity * (kSeekerReach / s.velocity.length()) : Vec2{};
                weighGap(DistanceToSegment(p, s.position, s.position + reach) - shipRadius, i);
            }
        }
        const float score = -danger * 40 - engine::distance(p, goal) - 0.05f * (stick - stick_).length();
        if (score > bestScore) {
            bestScore = score;
            best = {stick, hitSoon};
        }
    };
    weigh({});
    for (float magnitude : {1.0f, 0.5f, 0.2f})
        for (int k = 0; k < 16; ++k) weigh(engine::upFromRotation(22.5f * static_cast<float>(k)) * magnitude);
    return best;
}

void BotPilot::SetStick(Vec2 stick, std::vector<engine::InputEvent>& events) {
    if (stick == stick_) return;
    stick_ = stick;
    events.push_back(engine::InputEvent::gamepadStick(stick));
}

void BotPilot::Press(PlayAction action, std::optional<engine::InputEvent>& release,
                     std::vector<engine::InputEvent>& events) {
    const Session& session = Session::Of(world_);
    const engine::Key key = session.Keyboard().Of(action)[0];
    if (key != engine::Key::Unknown) {
        events.push_back(engine::InputEvent::keyDown(key));
        release = engine::InputEvent::keyUp(key);
        return;
    }
    const KeyConfig& pad = session.activeData.gameSettings.keyConfig;
    const auto button =
        static_cast<engine::GamepadButton>(action == PlayAction::Shot ? pad.shotButton : pad.spButton);
    events.push_back(engine::InputEvent::gamepadDown(button));
    release = engine::InputEvent::gamepadUp(button);
}

void BotPilot::Let(std::optional<engine::InputEvent>& release, std::vector<engine::InputEvent>& events) {
    if (release) events.push_back(*release);
    release.reset();
}

void BotPilot::Release(std::vector<engine::InputEvent>& events) {
    Let(fireRelease_, events);
    Let(specialRelease_, events);
    if (padConnected_) SetStick({}, events);
}

void BotPilot::collect(int, std::vector<engine::InputEvent>& events) {
    GameManager* gm = GameManager::FindGameManager(world_);
    if (!gm) {
        Release(events);
        return;
    }
    if (!padConnected_) {
        events.push_back(engine::InputEvent::gamepadConnect());
        padConnected_ = true;
        stick_ = {};
    }
    switch (gm->state) {
        case GameManager::State::TapToStart:
            // A press starts the stage: down one frame, up the next.
            if (fireRelease_)
                Let(fireRelease_, events);
            else
                Press(PlayAction::Shot, fireRelease_, events);
            break;
        case GameManager::State::Playing: {
            if (!fireRelease_) Press(PlayAction::Shot, fireRelease_, events);
            const Decision d = Decide();
            SetStick(d.stick, events);
            const PlayerController* ship = gm->player.get();
            if (specialRelease_)
                Let(specialRelease_, events);
            else if (d.cornered && ship && ship->sp.stock > 0)
                Press(PlayAction::Special, specialRelease_, events);
            break;
        }
        default:
            Release(events);
            break;
    }
}

}  // namespace game
