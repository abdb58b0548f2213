/*
 * Poses the entity once per physics step in one of three ways: held at its starting rotation, spun
 * by increments, or swung to an absolute angle computed from running counters. onCreated captures
 * the base rotation and the spin speed that the steps use. A frozen step returns before the pose
 * and the counters, so motion resumes where it stopped.
 */
#include "game/projectiles/rotate_manager.h"

#include <cmath>
#include <numbers>

#include "engine/scene/state_hash.h"
#include "game/projectiles/run_link.h"

namespace game {

namespace {

// The triangle wave of length 2: 0 at x = 0, 2 at x = 2, 0 again at x = 4.
float pingPong2(float x) {
    // fmod keeps the sign of x, hence the shift: -1 becomes 3, which gives 1.
    float r = std::fmod(x, 4.0f);
    if (r < 0) r += 4;
    return 2 - std::fabs(r - 2);
}

}  // namespace

void RotateManager::describe(engine::Fields<RotateManager>& f) {
    f.field("cycle", &RotateManager::cycle)
        .field("range", &RotateManager::range)
        .field("direction", &RotateManager::direction)
        .field("roundType", &RotateManager::roundType)
        .field("goAround", &RotateManager::goAround)
        .field("useLocalRotation", &RotateManager::useLocalRotation);
}

void RotateManager::checkContent(const RotateManager& rotator) {
    if (!(rotator.cycle > 0)) throw engine::FieldError("cycle: expected a number of seconds above 0");
}

void RotateManager::onCreated() {
    thisTransform = &transform();
    rot = thisTransform->rotation();
    dir = direction == Direction::Right ? -1.0f : 1.0f;
    // A range of 180 over a cycle of 1 s gives 360 degrees per second.
    variation = range * 2 / cycle;
}

void RotateManager::onStarted() {
    gameManager = RunLink::FindGameManager(world());
}

void RotateManager::onPhysicsStep() {
    if (RunLink::StopTime(gameManager)) return;
    const engine::Clock& clock = world().clock();
    const float step = clock.fixedDeltaTime;
    if (direction == Direction::Fixed) {
        thisTransform->setRotation(rot);
    } else if (goAround) {
        // prevVar starts at 0, so the first spin step reads `cycle` again; afterwards the two
        // match and later changes are ignored.
        if (std::fabs(prevVar - variation) > 0.1f) variation = range * 2 / cycle;
        thisTransform->rotate(variation * step * dir * clock.timeScale);
        prevVar = variation;
    } else {
        const float s = direction == Direction::Right ? -1.0f : 1.0f;
        float angle = rot;
        // The inner sine feeds the outer one as radians, so Sin peaks at range × sin(1), about 151
        // degrees for 180. PingPong starts at 0, peaks at t2 = 0.5 and is back at 0 at t2 = 1.
        if (roundType == RoundType::Sin)
            angle += s * range * std::sin(std::sin(2 * std::numbers::pi_v<float> * t / cycle));
        else
            angle += s * range * (pingPong2(2 * t2 + 1) - 1);
        if (useLocalRotation)
            thisTransform->setLocalRotation(angle);
        else
            thisTransform->setRotation(angle);
    }
    t += step;
    t2 += step / cycle;
}

void RotateManager::hashState(engine::StateHash& hash) const {
    hash.add(t);
    hash.add(variation);
    hash.add(prevVar);
}

}  // namespace game
