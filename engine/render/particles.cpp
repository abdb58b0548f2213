/*
 * Simulates and draws one emitter's particles. Each update first ages and moves the live ones and
 * squeezes out the expired, then spawns from the bursts and the rate, so a newborn is drawn once
 * at age 0 before it moves. The emitter's position and rotation are stored before spawning,
 * because spawn and draw both read them. Particles live either in world space or relative to the
 * emitter, and in the second case draw applies the emitter's transform.
 */
#include <cmath>

#include "engine/render/effects.h"

namespace engine {

ParticleEmitter::ParticleEmitter(const ParticleDef& d) : def(d), random_(d.seed) {
    if (def.playOnAwake) play();
}

// Restarts the cycle from zero, so bursts fire again; particles already alive stay.
void ParticleEmitter::play() {
    playing_ = emitting_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
}

// Only spawning ends here: update still moves the live particles until their lifetimes run out.
void ParticleEmitter::stop() {
    playing_ = emitting_ = false;
}

void ParticleEmitter::clear() {
    particles_.clear();
}

void ParticleEmitter::emit(int count) {
    for (int i = 0; i < count && int(particles_.size()) < def.maxParticles; ++i) spawn();
}

void ParticleEmitter::spawn() {
    // The random draws below share one seeded sequence, so adding or reordering one changes what a
    // given seed produces.
    Particle p;
    Vec2 offset = random_.insideUnitCircle() * def.shapeRadius;
    // Half the spread to each side: a shapeAngle of 90 gives headings within 45 degrees of the
    // emitter's rotation.
    float half = std::min(def.shapeAngle, 360.0f) / 2;
    float heading = rotation_ + random_.range(-half, half);
    float speed = random_.range(def.startSpeedMin, def.startSpeedMax);
    p.velocity = upFromRotation(heading) * speed;
    p.position = def.worldSpace ? position_ + rotate(offset, rotation_) : offset;
    // The heading already includes the emitter's rotation; it is taken out here because draw puts
    // it back for local particles.
    if (!def.worldSpace) p.velocity = rotate(p.velocity, -rotation_);
    p.age = 0;
    // The floor keeps age / lifetime in draw finite.
    p.lifetime = std::max(1e-3f, random_.range(def.startLifetimeMin, def.startLifetimeMax));
    p.size = random_.range(def.startSizeMin, def.startSizeMax);
    p.rotation = random_.range(def.startRotationMin, def.startRotationMax);
    p.color = def.startColor;
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt, Vec2 position, float rotation) {
    position_ = position;
    rotation_ = rotation;
    size_t alive = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += (def.worldSpace ? def.gravity : rotate(def.gravity, -rotation)) * dt;
        p.position += p.velocity * dt;
        // Survivors slide down in order; the write index never passes the read index, so no unread
        // particle is overwritten.
        particles_[alive++] = p;
    }
    particles_.resize(alive);

    if (emitting_) {
        float before = cycleTime_;
        cycleTime_ += dt;
        auto burstsBetween = [&](float from, float to) {
            for (const auto& b : def.bursts)
                if (b.time >= from && b.time < to) emit(b.count);
        };
        // The window is half-open, so a burst at time 0 fires on the first update with a positive
        // dt, and none fires twice at a frame boundary.
        burstsBetween(before, std::min(cycleTime_, def.duration));
        float active = std::min(cycleTime_, def.duration) - std::min(before, def.duration);
        rateCarry_ += def.rateOverTime * std::max(active, 0.0f);
        if (cycleTime_ >= def.duration) {
            if (def.looping) {
                // With duration 2, a step from 1.9 to 2.2 covers 0.1 s before the wrap and 0.2 s
                // after it, so the rate still earns the full 0.3 s.
                cycleTime_ = std::fmod(cycleTime_, std::max(def.duration, 1e-3f));
                burstsBetween(0, cycleTime_);
                rateCarry_ += def.rateOverTime * cycleTime_;
            } else {
                emitting_ = false;
            }
        }
        // Whole particles are spawned and the fraction waits: at 10 a second and 0.016 s steps the
        // carry reaches 1.12 on the seventh update, which spawns one and keeps 0.12.
        int n = int(rateCarry_);
        rateCarry_ -= float(n);
        emit(n);
    }
    // A run that ended by itself counts as playing until its last particle is gone.
    if (!emitting_ && playing_ && particles_.empty()) playing_ = false;
}

void ParticleEmitter::draw(DrawList& list) const {
    for (const Particle& p : particles_) {
        float t = p.age / p.lifetime;
        Color over = def.colorOverLifetime.evaluate(t);
        Color c{p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
        float size = p.size * def.sizeOverLifetime.evaluate(t);
        Vec2 at = def.worldSpace ? p.position : position_ + rotate(p.position, rotation_);
        // Sprites are sized so that `size` is their width in world units.
        float scale = def.sprite ? size / std::max(def.sprite->size().x, 1e-4f) : size;
        list.sprite({.sprite = def.sprite,
                     .position = at,
                     .rotation = p.rotation + (def.worldSpace ? 0 : rotation_),
                     .scale = {scale, scale},
                     .tint = c,
                     .sorting = def.sorting,
                     .blend = def.blend});
    }
}

}  // namespace engine
