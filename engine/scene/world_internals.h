#pragma once
// Private bookkeeping of a World: entity slots, callback lists, sequences, scheduled calls.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/object_arena.h"
#include "engine/scene/scene.h"

namespace engine {

// Frame times are float steps summed into doubles; a wait of 0.1 s at 0.02 s a frame must
// end on the fifth frame, not the sixth, so deadlines allow for that rounding.
inline constexpr double kTimeTolerance = 1e-5;

struct SequenceState {
    World* world = nullptr;
    Component* owner = nullptr;
    uint32_t id = 0;
    std::string name;
    Sequence::Handle root;
    std::coroutine_handle<> leaf;  // the innermost frame that is waiting
    SequenceWait wait = SequenceWait::None;
    double wakeTime = 0;
    std::function<bool()> condition;
    uint64_t armedFrame = 0;
    uint64_t armedStep = 0;
    bool done = false;
    bool cancelled = false;
    bool running = false;
};

struct ScheduledCall {
    Component* owner = nullptr;
    std::string name;
    double due = 0;  // scaled seconds
    float interval = 0;
    bool repeating = false;
    bool cancelled = false;
    std::function<void()> call;
};

struct World::Internals {
    struct Slot {
        Entity* entity = nullptr;  // owned; its generation is in World::generations_
    };
    ObjectArena arena;  // the cloned trees' blocks
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;

    std::vector<Component*> updates, lateUpdates, physicsSteps;
    std::vector<Component*> pendingStarts;

    std::vector<std::unique_ptr<SequenceState>> sequences;
    std::unordered_map<uint32_t, SequenceState*> sequencesById;
    // Each owner's sequences in the order they started, until the scheduler lets them go:
    // stopping a component's sequences (every deactivation does) then reads its own only,
    // not every sequence of the world.
    std::unordered_map<const Component*, std::vector<SequenceState*>> sequencesOf;
    void forgetSequence(SequenceState& s) {
        auto it = sequencesOf.find(s.owner);
        if (it == sequencesOf.end()) return;
        std::erase(it->second, &s);
        if (it->second.empty()) sequencesOf.erase(it);
    }
    uint32_t nextSequenceId = 1;

    std::vector<ScheduledCall> calls;
    std::vector<std::pair<EntityRef, double>> delayedDestroys;
    std::vector<EntityRef> destroyQueue;

    // Live (not stored) entities by tag; each entity knows its place for a swap-remove.
    std::unordered_map<std::string, std::vector<Entity*>> tagged;
    void indexTag(Entity& e);
    void unindexTag(Entity& e);
    std::unordered_map<std::type_index, void*> services;

    // Components freed this pass; purged from the lists before the next dispatch.
    std::unordered_set<const Component*> freed;
};

}  // namespace engine
