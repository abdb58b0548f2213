/*
 * Runs the life of entities and their components: creating, cloning, activating, calling them each
 * frame, destroying them and changing scenes. step() advances the clock, runs the fixed physics
 * steps, then starts, updates, sequences, scheduled calls and late updates, and finishes in
 * endFrame(), where queued destroys and a pending scene take effect. An entity owns its
 * components, while the update, start, sequence and call lists hold plain pointers to them.
 * destroyNow() frees entities and notes their components in `freed`, so purgeFreed() has to follow
 * before those lists are used again.
 */
#include <algorithm>
#include <functional>

#include "engine/io/log.h"
#include "engine/scene/prefetch.h"
#include "engine/scene/scene.h"
#include "engine/scene/world_internals.h"

namespace engine {

namespace {

// Bounds the catch-up work of one frame. With a fixed step of 0.02 s and 0.3 s accumulated, five
// steps run and step() drops the remaining 0.2 s.
constexpr int kMaxPhysicsStepsPerFrame = 5;

// Compares addresses only and never reads through them, because the components are already freed
// when purgeFreed() calls this. The order of the rest is kept.
void eraseFrom(std::vector<Component*>& list, const std::unordered_set<const Component*>& freed) {
    std::erase_if(list, [&](Component* c) { return freed.count(c) != 0; });
}

// Calls `fn` on every component of `list` that is started, active and enabled. Components
// added meanwhile wait for the next pass (they have not started yet).
template <class Fn>
void dispatch(std::vector<Component*>& list, Fn fn) {
    // Read once, and items are fetched by index, because a callback may attach components and make
    // the vector reallocate.
    const size_t count = list.size();
    // A component's own prefetch reaches the most scattered lines (a bullet's sprite): one and
    // a half strides ahead, so that they land before the component comes up.
    constexpr size_t ahead = kPrefetchAhead * 3 / 2;
    for (size_t i = 0; i < count; ++i) {
        // The component two strides ahead (its first two lines, where a component keeps what its
        // callbacks read first), then the entity of the one a stride ahead.
        if (i + 2 * ahead < count) {
            const Component* later = list[i + 2 * ahead];
            prefetch(later);
            prefetch(reinterpret_cast<const char*>(later) + 64);
        }
        if (i + ahead < count) {
            const Component* next = list[i + ahead];
            prefetch(&next->entity());
            // With `ahead` at 6, the component at index 20 is fetched at i = 8, asked here at i =
            // 14 and called at i = 20, so this test reads memory requested six rounds before.
            if (next->prefetches() && next->isActiveAndEnabled()) next->onPrefetch();
        }
        Component* c = list[i];
        // Tested at the moment of the call, so a component switched off by an earlier callback of
        // the same pass is skipped.
        if (c->started() && c->isActiveAndEnabled()) fn(*c);
    }
}

}  // namespace

// ---- Component --------------------------------------------------------------------------

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
    // A cached answer that turns true just before onEnabled() and false just before onDisabled().
    // Code that changes the entity's activity or enabled_ has to keep it in step.
    return live_;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Here only the wish is stored. attach() or refreshActivity() reads enabled_ later and makes
    // the component live when its entity is active.
    if (!entity_ || !created_ || !entity_->activeInHierarchy()) return;
    World::Internals& in = world_->internals();
    if (on) {
        live_ = true;
        onEnabled();
        // onStarted() is owed once per component. startQueued_ prevents a second entry when the
        // component is switched off and on again before the queue runs.
        if (!started_ && !startQueued_) {
            startQueued_ = true;
            in.pendingStarts.push_back(this);
        }
    } else {
        // An entry in pendingStarts may stay behind; runPendingStarts() drops it on seeing live_
        // false.
        live_ = false;
        onDisabled();
    }
}

// ---- Entity -----------------------------------------------------------------------------

Entity::~Entity() = default;

// Components constructed inside a clone's arena block are destroyed in place and their bytes given
// back to the arena; the others are deleted from the heap.
void ComponentDelete::operator()(Component* c) const {
    if (!c->inBlock_) {
        delete c;
        return;
    }
    // Read before the destructor runs, since type_ is gone afterwards. The size has to come from
    // the type because `c` is only known as a Component here.
    const size_t bytes = c->type_->size;
    c->~Component();
    ObjectArena::retire(c, bytes);
}

void Entity::setTag(std::string tag) {
    World::Internals& in = world_->internals();
    // The tag is the key of the index, so the entity must leave its old list while tag_ still
    // names it.
    in.unindexTag(*this);
    tag_ = std::move(tag);
    if (!prototype_) in.indexTag(*this);
}

void Entity::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActivity();
}

// Works out activity from the entity's own flag, its kind and its parent, then goes down so that
// parents settle before children. A child with activeSelf_ true under an inactive parent stays
// inactive, and becomes active with the parent without its own flag changing.
void Entity::refreshActivity() {
    const Transform* parent = transform_.parent();
    bool now = activeSelf_ && !prototype_ && !destroyQueued_ &&
               (parent ? parent->entity().activeInHierarchy() : true);
    if (now != activeInHierarchy_) {
        // Stored before the callbacks run, so that they see the new state. If one of them flips
        // the activity again, the nested call does its own round and the `== now` test ends this
        // one.
        activeInHierarchy_ = now;
        World::Internals& in = world_->internals();
        // Index loop: a callback may add components to this entity.
        for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
            Component& c = *components_[i];
            if (now) {
                // onCreated() runs once, at the first activation, so a component added to an
                // inactive entity waits for it.
                if (!c.created_) {
                    c.created_ = true;
                    c.onCreated();
                }
                // Tested after onCreated(), which may have enabled the component itself or
                // deactivated the entity.
                if (c.enabled_ && !c.live_ && activeInHierarchy_) {
                    c.live_ = true;
                    c.onEnabled();
                    if (!c.started_ && !c.startQueued_) {
                        c.startQueued_ = true;
                        in.pendingStarts.push_back(&c);
                    }
                }
            } else {
                if (c.live_) {
                    c.live_ = false;
                    c.onDisabled();
                }
                // Outside the live_ test because setEnabled(false) does not itself stop sequences,
                // so a disabled component may still have some.
                c.stopAllSequences();
            }
        }
    }
    // Visited even when this entity did not change; a child whose state is already right runs no
    // callbacks and just passes the walk on.
    auto children = transform_.children();
    for (Transform* child : children) child->entity_->refreshActivity();
}

// Takes ownership of the component and enters it only in the lists its type asks for. The back
// pointers are set before any callback, since setEnabled() and the callbacks rely on them.
Component& Entity::attach(std::unique_ptr<Component> component, const ComponentType& type) {
    Component& c = *component;
    c.entity_ = this;
    c.world_ = world_;
    c.type_ = &type;
    c.callbacks_ = static_cast<uint8_t>(type.callbacks);
    components_.emplace_back(component.release());
    World::Internals& in = world_->internals();
    if (c.callbacks_ & kCallsUpdate) in.updates.push_back(&c);
    if (c.callbacks_ & kCallsLateUpdate) in.lateUpdates.push_back(&c);
    if (c.callbacks_ & kCallsPhysicsStep) in.physicsSteps.push_back(&c);
    // On an inactive entity the work ends here, and refreshActivity() makes up for these calls at
    // activation.
    if (activeInHierarchy_) {
        c.created_ = true;
        c.onCreated();
        if (c.enabled_ && activeInHierarchy_ && !c.live_) {
            c.live_ = true;
            c.onEnabled();
            if (!c.started_ && !c.startQueued_) {
                c.startQueued_ = true;
                in.pendingStarts.push_back(&c);
            }
        }
    }
    return c;
}

Component& Entity::addComponent(const ComponentType& type) {
    return attach(type.create(), type);
}

void Entity::notify(std::string_view message) {
    // By index because a handler may attach a component and move the storage. The size is read
    // each round, so the newcomer gets the message too.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->onMessage(message);
}

void Entity::sendVisibility(bool visible) {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (visible)
            components_[i]->onBecameVisible();
        else
            components_[i]->onBecameInvisible();
    }
}

// Reads the flags declared by the component types. sendVisibility() does not look at them and
// calls each component, so this tells whether sending is worthwhile.
bool Entity::handlesVisibility() const {
    for (const auto& c : components_)
        if (c->callbacks_ & kCallsVisibility) return true;
    return false;
}

void Entity::sendContact(const Contact& contact, bool begin) {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (begin)
            components_[i]->onContactBegin(contact);
        else
            components_[i]->onContactEnd(contact);
    }
}

// ---- World ------------------------------------------------------------------------------

void World::Internals::indexTag(Entity& e) {
    auto& list = tagged[e.tag_];
    // The position in the list is remembered so that unindexTag() need not search for the entity.
    e.tagSlot_ = list.size();
    list.push_back(&e);
}

void World::Internals::unindexTag(Entity& e) {
    // SIZE_MAX marks an entity that is in no list, as prototypes are, so calling this for one does
    // nothing.
    if (e.tagSlot_ == SIZE_MAX) return;
    auto& list = tagged[e.tag_];
    // Swap-remove: taking A out of [A, B, C] puts C in slot 0, records 0 in C and drops the last
    // place. If the entity is itself the last, it is moved onto itself, so its own slot is cleared
    // only at the end.
    list[e.tagSlot_] = list.back();
    list[e.tagSlot_]->tagSlot_ = e.tagSlot_;
    list.pop_back();
    e.tagSlot_ = SIZE_MAX;
}

World::World() : internals_(std::make_unique<Internals>()) {}

World::World(Log& log) : internals_(std::make_unique<Internals>()), log_(&log) {}

World::~World() {
    // Entities first, with their callbacks, while every system is still there.
    std::vector<Entity*> all;
    // destroyNow() gathers the descendants, so only roots are passed. Prototypes are included
    // here, unlike in roots(), because they occupy slots too.
    for (auto& slot : internals_->slots)
        if (slot.entity && !slot.entity->transform().parent()) all.push_back(slot.entity);
    destroyNow(all);
    purgeFreed();
    systems_.clear();
    ownedSystems_.clear();
}

Entity* World::find(EntityId id) const {
    return alive(id) ? internals_->slots[id.index].entity : nullptr;
}

// Gives the entity a slot and an id but no tag entry, parent or activation, which are left to the
// callers. With a block, the entity is constructed at `at`, which must have room for it.
Entity& World::newEntity(std::string name, ArenaBlock* block, char* at) {
    Internals& in = *internals_;
    uint32_t index;
    if (!in.freeSlots.empty()) {
        index = in.freeSlots.back();
        in.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(in.slots.size());
        in.slots.emplace_back();
        // Grows together with `slots`, since one index serves both.
        generations_.push_back(1);
    }
    Entity& e = *(block ? ::new (at) Entity(*this) : new Entity(*this));
    in.slots[index].entity = &e;
    if (block) {
        e.block_ = block;
        ++block->live;
    }
    e.id_ = {index, generations_[index]};
    e.name_ = std::move(name);
    ++liveCount_;
    return e;
}

Entity& World::createEntity(std::string name, Transform* parent) {
    Entity& e = newEntity(std::move(name));
    if (parent) {
        e.transform_.parent_ = parent;
        parent->children_.push_back(&e.transform_);
        e.transform_.local_ = parent->passesLocal();
        // Settled before the two steps below, which depend on it: a child of a prototype stays out
        // of the tag index and cannot become active.
        e.prototype_ = parent->entity().prototype_;
    }
    if (!e.prototype_) internals_->indexTag(e);
    e.refreshActivity();
    return e;
}

// Makes a stored template for clone(). With prototype_ set, refreshActivity() cannot turn it
// active.
Entity& World::createPrototype(std::string name) {
    Entity& e = newEntity(std::move(name));
    e.prototype_ = true;
    return e;
}

void World::freeEntity(Entity* e) {
    // Read first, because the entity's members are gone after its destructor.
    ArenaBlock* block = e->block_;
    if (!block) {
        delete e;
        return;
    }
    // This also destroys the components through ComponentDelete, before the entity's own space
    // goes back to the arena.
    e->~Entity();
    internals_->arena.release(block, e, sizeof(Entity));
}

// Builds one entity, its components and then its children, moving the shared cursor through the
// block. It must use exactly the lines that clone() counted, or objects would be placed past the
// end. Described fields are not copied yet; `pairs` and `map` keep what clone() needs for that.
Entity& World::cloneTree(const Entity& source, Transform* parent, bool prototype, CloneMap& map,
                         std::vector<std::pair<const Component*, Component*>>& pairs, ArenaBlock* block,
                         char*& cursor) {
    Entity& e = newEntity(source.name_, block, cursor);
    cursor += ObjectArena::linesFor(sizeof(Entity)) * ObjectArena::kLine;
    e.prototype_ = prototype;
    e.tag_ = source.tag_;
    if (!prototype) internals_->indexTag(e);
    e.layer_ = source.layer_;
    e.activeSelf_ = source.activeSelf_;
    // A clone of a kept entity belongs to the current scene and leaves with it unless
    // keepAcrossScenes() is called for it.
    e.keptAcrossScenes_ = false;
    e.transform_.localPosition_ = source.transform_.localPosition_;
    e.transform_.localRotation_ = source.transform_.localRotation_;
    e.transform_.axis_ = source.transform_.axis_;
    e.transform_.localScale_ = source.transform_.localScale_;
    if (parent) {
        e.transform_.parent_ = parent;
        parent->children_.push_back(&e.transform_);
        e.transform_.local_ = parent->passesLocal();
    }
    map.entities[&source] = &e;
    for (const ComponentPtr& c : source.components_) {
        const ComponentType& type = *c->type_;
        // The clone goes on without this component. The line count in clone() leaves it out as
        // well.
        if (!type.create) {
            log().error("cannot clone component " + type.name + " of " + source.name_ +
                        ": no default constructor");
            continue;
        }
        Component* raw;
        // A type with `construct` is built in the block and marked, so that ComponentDelete does
        // not delete it from the heap. The others are allocated separately and take no room in the
        // block.
        if (type.construct) {
            raw = type.construct(cursor);
            raw->inBlock_ = true;
            cursor += ObjectArena::linesFor(type.size) * ObjectArena::kLine;
        } else {
            raw = type.create().release();
        }
        raw->enabled_ = c->enabled_;
        // Attached without callbacks: the clone is inactive until the whole tree is built.
        raw->entity_ = &e;
        raw->world_ = this;
        raw->type_ = &type;
        raw->callbacks_ = static_cast<uint8_t>(type.callbacks);
        e.components_.emplace_back(raw);
        pairs.emplace_back(c.get(), raw);
    }
    for (const Transform* child : source.transform_.children_)
        cloneTree(*child->entity_, &e.transform_, prototype, map, pairs, block, cursor);
    return e;
}

// Works in phases: measure, build, copy fields, place, activate. No component callback is sent
// until refreshActivity() at the end, so onCreated() meets the whole tree with its values copied
// and its position set.
Entity& World::clone(const Entity& source, const CloneDef& def) {
    // A clone placed under a prototype becomes one too, so it stays inactive like the rest of that
    // tree.
    bool prototype = def.asPrototype || (def.parent && def.parent->entity().prototype_);
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // One block for the whole tree, its objects in the order they are made.
    auto linesOf = [](auto& self, const Entity& e) -> size_t {
        size_t lines = ObjectArena::linesFor(sizeof(Entity));
        for (const ComponentPtr& c : e.components_)
            if (c->type_->create && c->type_->construct) lines += ObjectArena::linesFor(c->type_->size);
        for (const Transform* child : e.transform_.children_) lines += self(self, *child->entity_);
        return lines;
    };
    ArenaBlock* block = internals_->arena.take(linesOf(linesOf, source));
    char* cursor = block->objects();
    // Built without a parent and attached further down. If def.parent lies inside the source, its
    // child list therefore does not grow while cloneTree() walks it.
    Entity& root = cloneTree(source, nullptr, prototype, map, pairs, block, cursor);
    for (auto& [from, to] : pairs) {
        // Done after the build, when `map` has an entry for each source entity, including those
        // cloned later than this component.
        copyDescribed(to, from, *from->type_->fields, map);
        Internals& in = *internals_;
        if (to->callbacks_ & kCallsUpdate) in.updates.push_back(to);
        if (to->callbacks_ & kCallsLateUpdate) in.lateUpdates.push_back(to);
        if (to->callbacks_ & kCallsPhysicsStep) in.physicsSteps.push_back(to);
    }
    Transform& t = root.transform_;
    if (def.keepWorldOfSource) {
        // Without a parent, local and world values are the same, so this places the clone where
        // the source is. With a parent, position and rotation are set again below.
        t.localPosition_ = source.transform_.position();
        t.turnTo(source.transform_.rotation());
        t.localScale_ = source.transform_.lossyScale();
    }
    if (def.parent) {
        t.parent_ = def.parent;
        def.parent->children_.push_back(&t);
    }
    t.refreshLocalTree();  // the copied local values were written past the setters
    if (def.parent) {
        if (def.keepWorldOfSource) {
            // The local fields still hold the source's world values. Both are read before the
            // first setter runs, since that may change the fields.
            Vec3 p = t.localPosition_;
            float r = t.localRotation_;
            t.setPosition(p);
            t.setRotation(r);
        }
    }
    // Applied last, so an explicit position or rotation wins over the source's.
    if (def.hasPosition) t.setPosition(def.position);
    if (def.hasRotation) t.setRotation(def.rotation);
    root.refreshActivity();
    return root;
}

Entity& World::clone(const Entity& source, Vec3 position, float rotation, Transform* parent) {
    CloneDef def;
    def.parent = parent;
    def.hasPosition = true;
    def.position = position;
    def.hasRotation = true;
    def.rotation = rotation;
    return clone(source, def);
}

// Frees nothing itself: endFrame() drains the queue, so the entity lasts until then. A delay
// counts on the scaled clock: 0.5 s asked for at time 2.0 falls due at 2.5, and a timeScale of 0
// holds it back.
void World::destroy(Entity& entity, float delaySeconds) {
    if (delaySeconds > 0) {
        internals_->delayedDestroys.emplace_back(EntityRef(&entity), clock_.time + delaySeconds);
        return;
    }
    if (entity.destroyQueued_) return;
    // The flag keeps a second call from queueing the entity again, keeps refreshActivity() from
    // turning it active, and lets endFrame() recognise queued ancestors.
    entity.destroyQueued_ = true;
    internals_->destroyQueue.emplace_back(&entity);
}

void World::keepAcrossScenes(Entity& root) {
    // loadSceneNow() looks at the flag on roots only, so a kept child would still go with its
    // parent.
    if (root.transform().parent()) root.transform().setParent(nullptr);
    root.keptAcrossScenes_ = true;
}

void World::destroyNow(Entity& root) {
    destroyNow(std::vector<Entity*>{&root});
}

// Frees the trees at once. No root may lie inside another root's tree, or its entities would be
// gathered and freed twice; endFrame() filters its queue for this reason.
void World::destroyNow(const std::vector<Entity*>& roots) {
    // Callbacks for every tree first, so that none of them meets freed memory: a scene's
    // entities hold plain pointers to one another, and switching a collider off calls the
    // components it touched, in any of the trees.
    std::vector<Entity*> tree;
    // Reversed so that the first root is popped first. A parent enters `tree` before its children,
    // so its callbacks also come first.
    std::vector<Entity*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        tree.push_back(e);
        for (Transform* c : e->transform_.children_) stack.push_back(c->entity_);
    }
    for (Entity* e : tree) {
        for (size_t i = 0; i < e->components_.size(); ++i) {
            Component& c = *e->components_[i];
            if (c.live_) {
                c.live_ = false;
                c.onDisabled();
            }
        }
        e->activeInHierarchy_ = false;
    }
    for (Entity* e : tree)
        for (size_t i = 0; i < e->components_.size(); ++i) {
            Component& c = *e->components_[i];
            // Only a component that had onCreated() gets onDestroyed(). By now each component of
            // the batch has been disabled.
            if (c.created_) c.onDestroyed();
            c.stopAllSequences();
            c.cancelAllInvokes();
        }
    // Only the link from a surviving parent has to be cut; links within a tree vanish with it.
    for (Entity* root : roots)
        if (Transform* p = root->transform_.parent_) std::erase(p->children_, &root->transform_);
    Internals& in = *internals_;
    for (Entity* e : tree) {
        for (const ComponentPtr& c : e->components_) in.freed.insert(c.get());
        in.unindexTag(*e);
        auto& slot = in.slots[e->id_.index];
        // Makes old ids differ from those of the slot's next user: after {3, 1} is destroyed, the
        // next entity in slot 3 gets {3, 2}.
        ++generations_[e->id_.index];
        in.freeSlots.push_back(e->id_.index);
        --liveCount_;
        slot.entity = nullptr;
    }
    // Freed together, children before parents do not matter: no callbacks run from here.
    for (Entity* e : tree) freeEntity(e);
}

void World::purgeFreed() {
    Internals& in = *internals_;
    if (in.freed.empty()) return;
    eraseFrom(in.updates, in.freed);
    eraseFrom(in.lateUpdates, in.freed);
    eraseFrom(in.physicsSteps, in.freed);
    eraseFrom(in.pendingStarts, in.freed);
    // The owner's address is only looked up. The coroutine frame is destroyed by hand, and the
    // entry in sequencesById goes first because it points to the state that is about to be erased.
    std::erase_if(in.sequences, [&](const std::unique_ptr<SequenceState>& s) {
        if (in.freed.count(s->owner) == 0) return false;
        in.sequencesById.erase(s->id);
        if (s->root) s->root.destroy();
        return true;
    });
    std::erase_if(in.calls, [&](const ScheduledCall& c) { return in.freed.count(c.owner) != 0; });
    in.freed.clear();
}

Entity* World::findWithTag(std::string_view tag) const {
    auto it = internals_->tagged.find(std::string(tag));
    if (it == internals_->tagged.end()) return nullptr;
    // Swap-removal reorders these lists, so among several active entities the first one found need
    // not be the oldest.
    for (Entity* e : it->second)
        if (e->activeInHierarchy_) return e;
    return nullptr;
}

std::vector<Entity*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Entity*> out;
    auto it = internals_->tagged.find(std::string(tag));
    if (it == internals_->tagged.end()) return out;
    for (Entity* e : it->second)
        if (e->activeInHierarchy_) out.push_back(e);
    return out;
}

// Leaves out prototypes, which is why they survive a scene load.
std::vector<Entity*> World::roots() const {
    std::vector<Entity*> out;
    for (auto& slot : internals_->slots)
        if (slot.entity && !slot.entity->prototype_ && !slot.entity->transform_.parent_)
            out.push_back(slot.entity);
    return out;
}

void World::loadSceneNow(const std::string& name) {
    std::vector<Entity*> leaving;
    for (Entity* e : roots())
        if (!e->keptAcrossScenes_) leaving.push_back(e);
    destroyNow(leaving);
    // Comes before the builder: a new component may get the address of a freed one, and a later
    // purge would then drop it from the lists.
    purgeFreed();
    // Lowest slot first (they are taken from the back).
    std::sort(internals_->freeSlots.begin(), internals_->freeSlots.end(), std::greater<>());
    // Systems hear of the unload after the old entities are gone and before new ones are built.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloaded(*this);
    sceneName_ = name;
    if (sceneBuilder_) sceneBuilder_(*this, name);
}

void World::restoreFrameState(const FrameState& state) {
    clock_ = state.clock;
    // Belongs with the clock: without the same remainder, later physics steps would fall in
    // different frames.
    physicsAccumulator_ = state.physicsAccumulator;
    random_.setState(state.random);
}

void World::removeSystem(System* system) {
    // Only ends the callbacks; a system held in ownedSystems_ stays there until the world is
    // destroyed.
    std::erase(systems_, system);
}

void World::setServiceRaw(std::type_index type, void* service) {
    internals_->services[type] = service;
}

void* World::serviceRaw(std::type_index type) const {
    auto it = internals_->services.find(type);
    return it == internals_->services.end() ? nullptr : it->second;
}

void World::runPendingStarts() {
    Internals& in = *internals_;
    // A start may queue more starts; they run in this same pass.
    for (size_t i = 0; i < in.pendingStarts.size(); ++i) {
        Component* c = in.pendingStarts[i];
        if (!c) continue;
        if (!c->live_) {
            c->startQueued_ = false;  // queued again when it next goes live
            continue;
        }
        // Set before the callback, so that switching the component off and on inside onStarted()
        // does not queue another start.
        c->started_ = true;
        c->startQueued_ = false;
        c->onStarted();
    }
    in.pendingStarts.clear();
}

void World::runPhysicsStep() {
    clock_.inPhysicsStep = true;
    ++clock_.physicsStepCount;
    clock_.fixedTime += clock_.fixedDeltaTime;
    // dispatch() skips components that have not started, so the starts come first to let new ones
    // take part in this step.
    runPendingStarts();
    dispatch(internals_->physicsSteps, [](Component& c) { c.onPhysicsStep(); });
    resumeSequences(true);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(*this);
    clock_.inPhysicsStep = false;
}

void World::runScheduledCalls() {
    Internals& in = *internals_;
    // Calls scheduled during the loop wait for the next run. The second test in the loop guards
    // against the list becoming shorter.
    const size_t count = in.calls.size();
    for (size_t i = 0; i < count && i < in.calls.size(); ++i) {
        if (in.calls[i].cancelled || clock_.time + kTimeTolerance < in.calls[i].due) continue;
        // Copy out: the call may schedule others and grow the list.
        auto call = in.calls[i].call;
        // Counted from the due time, so lateness does not add up: a call due at 1.0 every 0.5 s
        // that runs at 1.1 is next due at 1.5. The minimum keeps an interval of 0 moving forward.
        // Both branches come before call(), which may cancel its own entry.
        if (in.calls[i].repeating)
            in.calls[i].due += std::max(in.calls[i].interval, 1e-4f);
        else
            in.calls[i].cancelled = true;
        call();
    }
    // Spent and cancelled entries leave only after the loop, so its indices stay valid.
    std::erase_if(in.calls, [](const ScheduledCall& c) {
        if (c.cancelled) --c.owner->ownedTimers_;
        return c.cancelled;
    });
}

void World::step(float deltaSeconds) {
    clock_.unscaledDeltaTime = deltaSeconds;
    // Capped first, then scaled: 0.5 s with a maximum of 0.1 and a timeScale of 0.5 gives 0.05,
    // while unscaledTime gains the full 0.5.
    clock_.frameDeltaTime = std::min(deltaSeconds, clock_.maxDeltaTime) * clock_.timeScale;
    clock_.time += clock_.frameDeltaTime;
    clock_.unscaledTime += deltaSeconds;
    ++clock_.frameCount;

    physicsAccumulator_ += clock_.frameDeltaTime;
    int steps = 0;
    // With frames of 0.05 s and a fixed step of 0.02 s, the first frame runs two steps and keeps
    // 0.01, and the next runs three. The 1e-6 lets that third step run even if the sum rounds to
    // just under 0.02.
    while (physicsAccumulator_ + 1e-6 >= clock_.fixedDeltaTime && steps < kMaxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= clock_.fixedDeltaTime;
        runPhysicsStep();
        ++steps;
    }
    // Drops the backlog so that one slow frame does not burden the following ones. It applies
    // whenever five steps ran, even if less than a step is left.
    if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = 0;

    runPendingStarts();
    dispatch(internals_->updates, [](Component& c) { c.onUpdate(); });
    resumeSequences(false);
    runScheduledCalls();
    // Components made during updates, sequences or calls start here and get onLateUpdate() in this
    // frame; their first onUpdate() comes in the next.
    runPendingStarts();
    dispatch(internals_->lateUpdates, [](Component& c) { c.onLateUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterLateUpdate(*this);
    endFrame();
}

void World::endFrame() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame(*this);
    Internals& in = *internals_;
    // A destroy without delay only grows destroyQueue, so the list being walked does not change.
    // An entity already gone makes its reference false.
    for (auto& [ref, due] : in.delayedDestroys)
        if (ref && clock_.time + kTimeTolerance >= due) destroy(*ref);
    std::erase_if(in.delayedDestroys, [&](const auto& d) { return !d.first || d.first->destroyed(); });
    // Destroying may queue more (onDestroyed destroying others); drain until empty. Each
    // round goes as one batch, like a scene load, so no callback meets an entity of the same
    // round already freed; a queued entity inside another queued tree goes with that tree.
    while (!in.destroyQueue.empty()) {
        // Taken out because callbacks may queue more while this round is handled; those form the
        // next round.
        auto queue = std::move(in.destroyQueue);
        in.destroyQueue.clear();
        std::vector<Entity*> roots;
        for (EntityRef& ref : queue) {
            Entity* e = ref.get();
            if (!e) continue;
            bool insideAnother = false;
            // Climbs through all ancestors: with A and its grandchild C both queued, only A
            // becomes a root.
            for (Transform* t = e->transform_.parent_; t && !insideAnother; t = t->parent_)
                insideAnother = t->entity_->destroyQueued_;
            if (!insideAnother) roots.push_back(e);
        }
        destroyNow(roots);
    }
    purgeFreed();
    if (!pendingScene_.empty()) {
        // Taken out first, so that a scene requested while this one is built is kept for the end
        // of the next frame.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(name);
    }
}

}  // namespace engine
