#include "engine/scene/state_hash.h"

#include <bit>
#include <cstdio>

#include "engine/scene/scene.h"
#include "engine/scene/world_internals.h"

namespace engine {

namespace {

// splitmix64's finaliser: every bit of the word reaches every bit of the result.
uint64_t scramble(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Scenery holds it, or every component it has only presents.
bool isScenery(const Entity& e) {
    bool plays = false;
    for (const auto& c : e.components()) {
        if (c->hashRole() == Component::HashRole::Scenery) return true;
        plays |= c->hashRole() == Component::HashRole::Play;
    }
    return !plays && !e.components().empty();
}

size_t subtreeSize(const Entity& e) {
    size_t n = 1;
    for (const Transform* child : e.transform().children()) n += subtreeSize(child->entity());
    return n;
}

// Live entities that the hash leaves out: scenery and everything under it, active or not.
size_t sceneryCount(const Entity& e) {
    if (isScenery(e)) return subtreeSize(e);
    size_t n = 0;
    for (const Transform* child : e.transform().children()) n += sceneryCount(child->entity());
    return n;
}

// Timers of a component count when it decides play and no scenery holds it.
bool ownedByPlay(const Component* owner) {
    if (!owner) return true;
    if (owner->hashRole() != Component::HashRole::Play) return false;
    for (const Transform* t = &owner->transform(); t; t = t->parent())
        if (isScenery(t->entity())) return false;
    return true;
}

void hashEntity(const Entity& e, StateHash& hash) {
    if (!e.activeInHierarchy() || isScenery(e)) return;
    const Transform& t = e.transform();
    hash.add(e.layer());
    hash.add(t.localPosition());
    hash.add(t.localRotation());
    hash.add(t.localScale());
    for (const auto& c : e.components()) {
        if (c->hashRole() != Component::HashRole::Play) continue;
        hash.add(c->enabled());
        c->hashState(hash);
    }
    for (const Transform* child : t.children()) hashEntity(child->entity(), hash);
}

}  // namespace

void StateHash::mix(uint64_t word) {
    hash_ = scramble(hash_ ^ word);
}

void StateHash::add(float value) {
    add(std::bit_cast<uint32_t>(value == 0 ? 0.0f : value));
}

void StateHash::add(double value) {
    add(std::bit_cast<uint64_t>(value == 0 ? 0.0 : value));
}

void StateHash::add(std::string_view text) {
    add(text.size());
    for (unsigned char c : text) add(c);
}

std::string StateHash::hex() const {
    return hashToHex(hash_);
}

std::string hashToHex(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void hashWorld(const World& world, StateHash& hash) {
    const Clock& clock = world.clock();
    hash.add(clock.time);
    hash.add(clock.unscaledTime);
    hash.add(clock.fixedTime);
    hash.add(clock.timeScale);
    hash.add(clock.frameCount);
    hash.add(clock.physicsStepCount);
    const World::FrameState frame = world.frameState();
    hash.add(frame.physicsAccumulator);
    for (uint32_t word : frame.random) hash.add(word);

    // Timers the world keeps for components: calls by name and waiting sequences.
    World::Internals& in = const_cast<World&>(world).internals();
    for (const ScheduledCall& call : in.calls) {
        if (call.cancelled || !ownedByPlay(call.owner)) continue;
        hash.add(call.name);
        hash.add(call.due);
    }
    for (const auto& s : in.sequences) {
        if (s->done || s->cancelled || !ownedByPlay(s->owner)) continue;
        hash.add(s->name);
        hash.add(s->wait);
        hash.add(s->wakeTime);
    }

    // The entities of play: neither stored templates (what content holds is not play) nor scenery.
    const std::vector<Entity*> roots = world.roots();
    size_t entities = 0;
    for (const Entity* root : roots) entities += subtreeSize(*root) - sceneryCount(*root);
    hash.add(entities);
    for (const Entity* root : roots) hashEntity(*root, hash);
}

}  // namespace engine
