#pragma once
// A swarm: many small things that only move, collide and draw (a screen of bullets), kept
// side by side in arrays, one array a field, so that a pass over thousands of them reads
// memory in order and nothing else. What they touch is found by physics.h (SwarmContacts,
// overlapSwarm); they are drawn by render.h (drawSwarm).
//
//   engine::Swarm<Extra> swarm;                    // Extra: the owner's own fields of an element
//   SwarmHandle h = swarm.add(element, extra);     // facing element.rotation, flying along its up axis
//   swarm.move(dt);                                // each turns at its turn rate, then advances
//   uint32_t i = swarm.find(h);                    // Swarm::npos once it is removed
//   swarm.remove(i);
//
// Elements keep the order they were added in: a removal leaves a hole (its kLive flag off)
// that compact() closes without reordering, so passes, drawing and the state hash run in
// that order. An index is good until the next compact(); a handle until its element is
// removed, after which it reads npos even when its slot serves another element (the slot's
// generation has moved on). Arrays grow by whole reallocation, never by copying element by
// element, and give memory back only when the swarm goes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene/dense_array.h"
#include "engine/scene/math.h"

namespace engine {

// Names one element of a swarm. Empty (false) by default.
struct SwarmHandle {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != UINT32_MAX; }
    bool operator==(const SwarmHandle&) const = default;
};

// What an element starts with.
struct SwarmElement {
    Vec2 position;                // world units
    float rotation = 0;           // degrees; the element faces and flies along its up axis
    float speed = 0;              // world units per second
    float turn = 0;               // degrees per second, counter-clockwise
    Vec2 scale{1, 1};             // of its shape and its sprite
    uint32_t rgba = 0xffffffffu;  // premultiplied, as the draw list packs colours
    float lifetime = 0;           // seconds; the owner counts age towards it
    // The owner's bits (kOwnerFlags and up), and how its first step goes: kDrift (it moves
    // by `drift` instead of its own velocity, and does not turn) or kLate (it joined after
    // the step's bodies moved: not moved, posed or tested until the next one).
    uint32_t flags = 0;
    Vec2 drift;         // world units per second, with kDrift
    uint8_t layer = 0;  // physics layer, 0 to 31
    // Where it stands among the colliders in the order they were made, which decides the
    // order of contacts (PhysicsWorld::reserveSerial).
    uint32_t serial = 0;
};

// The arrays of a swarm without the owner's fields: what moving, testing and drawing read.
class SwarmCore {
public:
    static constexpr uint32_t npos = UINT32_MAX;
    // Flags kept by the swarm itself.
    static constexpr uint32_t kLive = 1;      // an element, not a hole
    static constexpr uint32_t kMoved = 2;     // flew at its own velocity in its last step
    static constexpr uint32_t kPosed = 4;     // has been through a step: queries see it
    static constexpr uint32_t kUpright = 8;   // drawn unturned, whichever way it flies
    static constexpr uint32_t kInView = 16;   // touching the view (SwarmContacts keeps it)
    static constexpr uint32_t kStepped = 32;  // has had a step of its own (flown or held)
    static constexpr uint32_t kDrift = 64;    // see SwarmElement
    static constexpr uint32_t kLate = 128;
    // Set when it joins, so that passes read its turn or scale only when there is one; write
    // those through setTurn and setScale.
    static constexpr uint32_t kTurns = 256;
    static constexpr uint32_t kScaled = 512;
    static constexpr uint32_t kOwnerFlags = 1u << 16;  // the first bit left to the owner

    SwarmCore() = default;
    SwarmCore(SwarmCore&&) = default;
    SwarmCore& operator=(SwarmCore&&) = default;

    // Elements and holes: indices run from 0 to size() - 1.
    size_t size() const { return x.size(); }
    size_t count() const { return live_; }  // elements without the holes
    bool live(uint32_t i) const { return flags[i] & kLive; }

    // The element's index, or npos when the handle is empty or its element was removed.
    uint32_t find(SwarmHandle h) const {
        if (h.slot >= slotGeneration_.size() || slotGeneration_[h.slot] != h.generation) return npos;
        return slotIndex_[h.slot];
    }
    SwarmHandle handleOf(uint32_t i) const { return {slotOf[i], slotGeneration_[slotOf[i]]}; }

    // One step of `dt` seconds for every element, as bodies moved by their velocities would
    // take it (the same arithmetic): each turns by its turn rate, then advances along its up
    // axis by speed × dt. `held`: none flies (each stands where it is, posed). Elements that
    // joined with kDrift or kLate take their first step as SwarmElement says.
    void move(float dt, bool held = false);
    // The step of one element, for a pass that does more with each (SwarmContacts): call
    // beginStep() once, then step(i, ...) for each live element in order; returns the world
    // units it moved. An element with kLate is left for the next step (kPosed stays off).
    void beginStep() { driftAt_ = 0; }
    Vec2 step(uint32_t i, float dt, bool held);
    void endStep() { drifts_.clear(); }
    // Faces the element `degrees` (its axis follows).
    void setRotation(uint32_t i, float degrees) {
        rotation[i] = degrees;
        const Vec2 axis = axisFromRotation(degrees);
        axisX[i] = axis.x;
        axisY[i] = axis.y;
    }
    void setTurn(uint32_t i, float degreesPerSecond) {
        turn[i] = degreesPerSecond;
        flags[i] = degreesPerSecond != 0 ? flags[i] | kTurns : flags[i] & ~kTurns;
    }
    void setScale(uint32_t i, Vec2 s) {
        scaleX[i] = s.x;
        scaleY[i] = s.y;
        flags[i] = s != Vec2{1, 1} ? flags[i] | kScaled : flags[i] & ~kScaled;
    }
    // The larger of its |scale| (1 unscaled).
    float scale(uint32_t i) const {
        return (flags[i] & kScaled) ? std::max(std::abs(scaleX[i]), std::abs(scaleY[i])) : 1.0f;
    }
    Vec2 position(uint32_t i) const { return {x[i], y[i]}; }
    Vec2 up(uint32_t i) const { return upFromAxis({axisX[i], axisY[i]}); }
    // The velocity its body would have now: its own after a step of its own in which it
    // flew, none after one in which it was held, else `before` (what it started with).
    Vec2 bodyVelocity(uint32_t i, Vec2 before) const {
        if (flags[i] & kMoved) return up(i) * speed[i];
        return (flags[i] & kStepped) ? Vec2{} : before;
    }
    // Capacity for `n` elements without growing.
    void reserve(size_t n);

    // The fields, by element index. Write through them as the owner needs (a turn, a
    // colour); keep rotation and axis together with setRotation.
    DenseArray<float> x, y;          // world units
    DenseArray<float> rotation;      // degrees
    DenseArray<float> axisX, axisY;  // cosine and sine of rotation
    DenseArray<float> speed;         // world units per second
    DenseArray<float> turn;          // degrees per second
    DenseArray<float> scaleX, scaleY;
    DenseArray<uint32_t> rgba;
    DenseArray<float> age, lifetime;  // seconds, counted by the owner
    DenseArray<uint32_t> flags;
    DenseArray<uint8_t> layer;
    DenseArray<uint32_t> serial;  // see SwarmElement::serial
    DenseArray<uint32_t> slotOf;  // the handle slot of each element

protected:
    uint32_t addCore(const SwarmElement& e);
    void removeCore(uint32_t i);
    // Closes the holes; calls moved(from, to) for every element that moves down.
    template <class Moved>
    void compactCore(Moved&& moved);
    size_t holes() const { return size() - live_; }

private:
    DenseArray<uint32_t> slotIndex_;       // by slot: its element's index, or the next free slot
    DenseArray<uint32_t> slotGeneration_;  // by slot: moves on when its element is removed
    uint32_t freeSlot_ = npos;             // the first free slot, a list through slotIndex_
    size_t live_ = 0;
    // The drifts of elements with kDrift, in the order they joined, for their first step.
    struct Drift {
        SwarmHandle element;
        Vec2 velocity;
    };
    DenseArray<Drift> drifts_;
    size_t driftAt_ = 0;
};

template <class Extra>
class Swarm : public SwarmCore {
public:
    SwarmHandle add(const SwarmElement& e, const Extra& extra) {
        const uint32_t i = addCore(e);
        extra_.push_back(extra);
        return handleOf(i);
    }
    // Leaves a hole; its handle reads npos from now on. Safe inside a pass over the swarm.
    void remove(uint32_t i) { removeCore(i); }
    // Closes the holes when they are more than a quarter of the swarm (between passes: indices
    // change). Every pass reads the holes' lines with their neighbours', so a swarm with many
    // holes costs as much as a full one; closing them more often costs one copy of the swarm
    // every few hundred removals a quarter, far less than the passes it saves.
    void tidy() {
        if (holes() > 64 && holes() * 4 > size()) compact();
    }
    void compact() {
        compactCore([this](uint32_t from, uint32_t to) { extra_[to] = extra_[from]; });
        extra_.resize(size());
    }
    Extra& extra(uint32_t i) { return extra_[i]; }
    const Extra& extra(uint32_t i) const { return extra_[i]; }
    void reserve(size_t n) {
        SwarmCore::reserve(n);
        extra_.reserve(n);
    }

private:
    DenseArray<Extra> extra_;
};

// ---- Inline: every step and every frame runs them over each element ---------------------

inline Vec2 SwarmCore::step(uint32_t i, float dt, bool held) {
    uint32_t f = flags[i];
    if (f & kLate) {
        flags[i] = f & ~kLate;
        return {};
    }
    Vec2 velocity;
    if (f & kDrift) {
        // Its first step: it moves by what its body had, unturned.
        const SwarmHandle me = handleOf(i);
        while (driftAt_ < drifts_.size() && !(drifts_[driftAt_].element == me)) ++driftAt_;
        if (driftAt_ < drifts_.size()) velocity = drifts_[driftAt_++].velocity;
        f = (f & ~(kDrift | kMoved)) | kPosed;
    } else if (held) {
        f = (f & ~kMoved) | kPosed | kStepped;
    } else {
        f |= kMoved | kPosed | kStepped;
        if (f & kTurns) {
            const float turned = rotation[i] + turn[i] * dt;
            if (turned != rotation[i]) setRotation(i, turned);
        }
        // As a body flies: its velocity is its up axis times its speed, and the step adds
        // velocity × dt to where it stands.
        velocity = upFromAxis({axisX[i], axisY[i]}) * speed[i];
    }
    flags[i] = f;
    if (velocity == Vec2{}) return {};
    const float x0 = x[i], y0 = y[i];
    x[i] = x0 + velocity.x * dt;
    y[i] = y0 + velocity.y * dt;
    return {x[i] - x0, y[i] - y0};
}

inline void SwarmCore::move(float dt, bool held) {
    beginStep();
    const size_t n = size();
    for (size_t i = 0; i < n; ++i)
        if (flags[i] & kLive) step(uint32_t(i), dt, held);
    endStep();
}

inline void SwarmCore::reserve(size_t n) {
    for (auto* a : {&x, &y, &rotation, &axisX, &axisY, &speed, &turn, &scaleX, &scaleY, &age, &lifetime})
        a->reserve(n);
    rgba.reserve(n);
    flags.reserve(n);
    layer.reserve(n);
    serial.reserve(n);
    slotOf.reserve(n);
    slotIndex_.reserve(n);
    slotGeneration_.reserve(n);
}

inline uint32_t SwarmCore::addCore(const SwarmElement& e) {
    uint32_t slot = freeSlot_;
    if (slot != npos) {
        freeSlot_ = slotIndex_[slot];
    } else {
        slot = uint32_t(slotIndex_.size());
        slotIndex_.push_back(0);
        slotGeneration_.push_back(1);
    }
    const auto i = uint32_t(size());
    slotIndex_[slot] = i;
    const Vec2 axis = axisFromRotation(e.rotation);
    x.push_back(e.position.x);
    y.push_back(e.position.y);
    rotation.push_back(e.rotation);
    axisX.push_back(axis.x);
    axisY.push_back(axis.y);
    speed.push_back(e.speed);
    turn.push_back(e.turn);
    scaleX.push_back(e.scale.x);
    scaleY.push_back(e.scale.y);
    rgba.push_back(e.rgba);
    age.push_back(0);
    lifetime.push_back(e.lifetime);
    uint32_t f = (e.flags & ~(kLive | kMoved | kPosed | kInView | kStepped | kTurns | kScaled)) | kLive;
    if (e.turn != 0) f |= kTurns;
    if (e.scale != Vec2{1, 1}) f |= kScaled;
    flags.push_back(f);
    if (e.flags & kDrift) drifts_.push_back({{slot, slotGeneration_[slot]}, e.drift});
    layer.push_back(e.layer);
    serial.push_back(e.serial);
    slotOf.push_back(slot);
    ++live_;
    return i;
}

inline void SwarmCore::removeCore(uint32_t i) {
    if (i >= size() || !(flags[i] & kLive)) return;
    flags[i] = 0;
    const uint32_t slot = slotOf[i];
    ++slotGeneration_[slot];
    slotIndex_[slot] = freeSlot_;
    freeSlot_ = slot;
    --live_;
}

template <class Moved>
void SwarmCore::compactCore(Moved&& moved) {
    const size_t n = size();
    size_t to = 0;
    for (size_t from = 0; from < n; ++from) {
        if (!(flags[from] & kLive)) continue;
        if (to != from) {
            x[to] = x[from];
            y[to] = y[from];
            rotation[to] = rotation[from];
            axisX[to] = axisX[from];
            axisY[to] = axisY[from];
            speed[to] = speed[from];
            turn[to] = turn[from];
            scaleX[to] = scaleX[from];
            scaleY[to] = scaleY[from];
            rgba[to] = rgba[from];
            age[to] = age[from];
            lifetime[to] = lifetime[from];
            flags[to] = flags[from];
            layer[to] = layer[from];
            serial[to] = serial[from];
            slotOf[to] = slotOf[from];
            slotIndex_[slotOf[to]] = uint32_t(to);
            moved(uint32_t(from), uint32_t(to));
        }
        ++to;
    }
    for (auto* a : {&x, &y, &rotation, &axisX, &axisY, &speed, &turn, &scaleX, &scaleY, &age, &lifetime})
        a->resize(to);
    rgba.resize(to);
    flags.resize(to);
    layer.resize(to);
    serial.resize(to);
    slotOf.resize(to);
}

}  // namespace engine
