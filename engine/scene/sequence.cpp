/*
 * Starts, suspends, wakes and ends coroutines on behalf of components, and records their delayed
 * calls. A started coroutine runs at once to its first wait, where the awaiter writes the wake
 * condition into a state shared with the world. Each scheduler pass tests those states and resumes
 * the innermost suspended frame of each one that is due. Stopping only flags the state and, where
 * possible, frees the frame; the entry stays in the world's list until the sweep that ends a pass.
 * A component's timer count covers its sequences and its calls, so the lookups by name can leave
 * early at zero.
 */
#include <algorithm>
#include <exception>

#include "engine/io/log.h"
#include "engine/io/printable.h"
#include "engine/scene/scene.h"
#include "engine/scene/world_internals.h"

namespace engine {

// ---- Coroutine plumbing -----------------------------------------------------------------

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    // Without this test a self-move would destroy the frame it is meant to keep.
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

// Once this returns the coroutine goes on to its final suspend, so an awaiting sequence continues
// as if the failed one had ended normally.
void Sequence::promise_type::unhandled_exception() {
    // A sequence runs only once its world has started it, which gives it its state.
    Log& log = state->world->log();
    try {
        throw;
    } catch (const std::exception& e) {
        log.error(std::string("a sequence failed: ") + e.what());
    } catch (...) {
        log.error("a sequence failed");
    }
}

// A sub-sequence hands control straight back to its awaiter, which becomes the leaf again. A root
// has no continuation: it is marked done, and the no-op handle returns control to whoever called
// resume().
std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    // The scheduler resumes only the leaf. If A awaits B and B awaits C, the leaf is C, then B
    // once C ends, then A.
    if (child.state) child.state->leaf = handle_;
    return handle_;
}

void SequenceAwaiter::await_suspend(Sequence::Handle h) noexcept {
    SequenceState* s = h.promise().state;
    if (!s) return;
    const Clock& clock = s->world->clock();
    s->leaf = h;
    s->wait = wait;
    // The frame and step of arming keep a wait from ending in the pass that set it: armed in frame
    // 10, it can wake in frame 11 at the earliest, even for zero seconds.
    s->armedFrame = clock.frameCount;
    s->armedStep = clock.physicsStepCount;
    // At clock time 2.0, a wait of 0.5 seconds gives a wake time of 2.5.
    if (wait == SequenceWait::Seconds) s->wakeTime = clock.time + seconds;
    if (wait == SequenceWait::UnscaledSeconds) s->wakeTime = clock.unscaledTime + seconds;
    s->condition = condition;
}

bool SequenceHandle::running() const {
    if (!world_ || id_ == 0) return false;
    auto& byId = world_->internals().sequencesById;
    auto it = byId.find(id_);
    // A stopped sequence leaves the map at once, but a finished one stays there until the sweep,
    // hence the test of done.
    return it != byId.end() && !it->second->done && !it->second->cancelled;
}

// ---- Component side ---------------------------------------------------------------------

namespace {

void resume(SequenceState& s) {
    s.running = true;
    // Must come before the resume, which arms the next wait; clearing it afterwards would wipe
    // that wait out.
    s.wait = SequenceWait::None;
    s.leaf.resume();
    s.running = false;
}

// Ends a sequence; a running one is ended by the scheduler once it suspends.
void cancel(World::Internals& in, SequenceState& s) {
    if (s.cancelled || s.done) return;
    s.cancelled = true;
    in.sequencesById.erase(s.id);
    // A frame must not be destroyed while it executes, so a sequence that stops itself only gets
    // the flag here. Destroying the root also ends awaited sub-sequences, whose Sequence objects
    // live in the frames above them.
    if (!s.running && s.root) {
        s.root.destroy();
        s.root = nullptr;
    }
}

}  // namespace

SequenceHandle Component::startSequence(Sequence sequence) { return startSequence({}, std::move(sequence)); }

SequenceHandle Component::startSequence(std::string name, Sequence sequence) {
    if (!sequence.valid()) return {};
    if (!entity_ || !entity_->activeInHierarchy()) {
        if (world_)
            world_->log().warning("a sequence cannot start on inactive entity " + quote(entity_->name()));
        return {};
    }
    World::Internals& in = world_->internals();
    auto state = std::make_unique<SequenceState>();
    SequenceState& s = *state;
    s.world = world_;
    s.owner = this;
    s.id = in.nextSequenceId++;
    s.name = std::move(name);
    // Ownership passes to the state; otherwise the parameter's destructor would free the frame on
    // return.
    s.root = sequence.release();
    s.root.promise().state = &s;
    s.leaf = s.root;
    in.sequencesById[s.id] = &s;
    // Moving the pointer leaves the state where it is, so s stays valid even if the first run
    // starts more sequences and the list reallocates.
    in.sequences.push_back(std::move(state));
    ++ownedTimers_;
    resume(s);  // runs to its first wait
    // The sequence stopped itself before its first wait. It is suspended or finished now, so its
    // frame can go; the sweep removes the entry and lowers the count.
    if (s.cancelled && s.root) {
        s.root.destroy();
        s.root = nullptr;
    }
    return {world_, s.id};
}

void Component::stopSequence(std::string_view name) {
    if (ownedTimers_ == 0) return;
    World::Internals& in = world_->internals();
    // Goes by index and rereads the size, because destroying a frame runs the destructors of its
    // locals, which may add to the list.
    for (size_t i = 0; i < in.sequences.size(); ++i) {
        SequenceState& s = *in.sequences[i];
        if (s.owner == this && s.name == name) cancel(in, s);
    }
}

void Component::stopSequence(SequenceHandle handle) {
    World::Internals& in = world_->internals();
    auto it = in.sequencesById.find(handle.id());
    // A handle to another component's sequence is ignored, as is one whose sequence is gone.
    if (it != in.sequencesById.end() && it->second->owner == this) cancel(in, *it->second);
}

void Component::stopAllSequences() {
    if (!world_ || ownedTimers_ == 0) return;
    World::Internals& in = world_->internals();
    for (size_t i = 0; i < in.sequences.size(); ++i) {
        SequenceState& s = *in.sequences[i];
        if (s.owner == this) cancel(in, s);
    }
}

bool Component::isSequenceRunning(std::string_view name) const {
    if (ownedTimers_ == 0) return false;
    const World::Internals& in = world_->internals();
    for (const auto& s : in.sequences)
        if (s->owner == this && s->name == name && !s->done && !s->cancelled) return true;
    return false;
}

void Component::invoke(std::string name, float delaySeconds, std::function<void()> call) {
    ScheduledCall c;
    c.owner = this;
    c.name = std::move(name);
    c.due = world_->clock().time + delaySeconds;
    c.call = std::move(call);
    world_->internals().calls.push_back(std::move(c));
    ++ownedTimers_;
}

void Component::invokeRepeating(std::string name, float delaySeconds, float intervalSeconds,
                                std::function<void()> call) {
    invoke(std::move(name), delaySeconds, std::move(call));
    // Relies on invoke() having just appended its call at the back.
    auto& c = world_->internals().calls.back();
    c.repeating = true;
    c.interval = intervalSeconds;
}

void Component::cancelInvoke(std::string_view name) {
    if (ownedTimers_ == 0) return;
    // Entries are flagged, not erased, so cancelling never shifts the list under a loop that is
    // walking it.
    for (auto& c : world_->internals().calls)
        if (c.owner == this && c.name == name) c.cancelled = true;
}

void Component::cancelAllInvokes() {
    if (!world_ || ownedTimers_ == 0) return;
    for (auto& c : world_->internals().calls)
        if (c.owner == this) c.cancelled = true;
}

bool Component::isInvoking(std::string_view name) const {
    if (ownedTimers_ == 0) return false;
    for (const auto& c : world_->internals().calls)
        if (c.owner == this && c.name == name && !c.cancelled) return true;
    return false;
}

// ---- The scheduler ----------------------------------------------------------------------

void World::resumeSequences(bool physicsStep) {
    Internals& in = *internals_;
    // Sequences started during this pass lie beyond count and are not visited; they have already
    // run to their first wait.
    const size_t count = in.sequences.size();
    for (size_t i = 0; i < count; ++i) {
        SequenceState& s = *in.sequences[i];
        if (s.done || s.cancelled) continue;
        bool due = false;
        if (physicsStep) {
            due = s.wait == SequenceWait::PhysicsStep && s.armedStep < clock_.physicsStepCount;
        } else if (s.armedFrame < clock_.frameCount) {
            switch (s.wait) {
                case SequenceWait::Frame: due = true; break;
                // The tolerance lets a wait end on the intended frame when rounding leaves the
                // clock just short of the wake time.
                case SequenceWait::Seconds: due = clock_.time + kTimeTolerance >= s.wakeTime; break;
                case SequenceWait::UnscaledSeconds: due = clock_.unscaledTime + kTimeTolerance >= s.wakeTime; break;
                // An empty condition counts as met.
                case SequenceWait::Until: due = !s.condition || s.condition(); break;
                default: break;
            }
        }
        if (due) resume(s);
    }
    // Removal waits until the loop is over, since a resumed sequence may stop others and the
    // indices must hold.
    std::erase_if(in.sequences, [&](const std::unique_ptr<SequenceState>& s) {
        if (!s->done && !s->cancelled) return false;
        in.sequencesById.erase(s->id);
        // Still set for a finished sequence and for one that stopped itself while resumed above.
        if (s->root) s->root.destroy();
        --s->owner->ownedTimers_;  // owners are all alive here: the freed went at the frame's end
        return true;
    });
}

}  // namespace engine
