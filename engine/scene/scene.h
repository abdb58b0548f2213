#pragma once
// Scenes of entities and components: the world that owns them, the transform hierarchy,
// handles that read empty once their target is gone, the clock, scheduled calls by name,
// notifications by name, cloning, and the frame order every module plugs into.
//
// Lifecycle of a component (mirrors what the game relies on):
//   onCreated   once, when its entity first exists while active in the hierarchy
//   onEnabled   after onCreated, and each time it is switched on while its entity is active
//   onDisabled  when the component or its entity's activity goes off
//   onStarted   once, before its first physics step or frame update, once it is active and enabled
//   onDestroyed when its entity is destroyed (only if onCreated ran)
// A disabled component gets no updates, but notifications and contacts still reach it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/io/log.h"
#include "engine/scene/math.h"
#include "engine/scene/random.h"
#include "engine/scene/sequence.h"

namespace engine {

class World;
class Entity;
class Component;
class Collider;  // engine/physics
class StateHash;
struct ArenaBlock;
struct ComponentType;
struct CloneMap;

// Identifies an entity slot in its world; the generation tells a reused slot apart.
struct EntityId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool operator==(const EntityId&) const = default;
};

// A handle to an entity or to one of its components. It reads empty (false, get() null)
// once the entity is destroyed, so "no longer exists" is a test, never a dangling pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);  // defined below, once Entity and Component are complete
    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    // The raw target even when destroyed; only for identity (never dereference).
    const void* identity() const { return target_; }
    void reset() { *this = Ref(); }

private:
    World* world_ = nullptr;
    EntityId id_;
    T* target_ = nullptr;
};
using EntityRef = Ref<Entity>;

// Position x, y, z in world units; rotation about z in degrees; scale x, y, z.
// Local values are relative to the parent; world values go through every ancestor.
class Transform {
public:
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        const bool passed = passesLocal();
        localPosition_ = p;
        if (passesLocal() != passed) refreshChildren();
    }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) { turnTo(degrees); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        const bool passed = passesLocal();
        localScale_ = s;
        if (passesLocal() != passed) refreshChildren();
    }

    // Roots, and children whose every ancestor sits at the origin unturned and unscaled (the
    // pool's holders of parked bullets), answer from their local values without a walk.
    Vec3 position() const { return local_ ? localPosition_ : positionThroughParents(); }
    void setPosition(Vec3 world) {
        if (local_)
            setLocalPosition(world);
        else
            setPositionThroughParents(world);
    }
    void setPosition(Vec2 world) { setPosition(Vec3(world, position().z)); }
    float rotation() const { return local_ ? localRotation_ : localRotation_ + parent_->rotation(); }
    void setRotation(float worldDegrees) {
        turnTo(local_ ? worldDegrees : worldDegrees - parent_->rotation());
    }
    // The cosine and sine of the world rotation: this transform's x axis in world space. Kept
    // with the local rotation whenever it changes, so a root, a child of unturned holders (a
    // parked bullet's pool) or a child that does not turn apart from its parent answers
    // without trigonometry.
    Vec2 axis() const {
        if (local_) return axis_;
        if (localRotation_ == 0) return parent_->axis();
        return parent_->rotation() == 0 ? axis_ : axisThroughParents();
    }
    Vec3 lossyScale() const {  // product of the scales up the chain (no skew)
        return local_ ? localScale_ : scaleThroughParents();
    }
    Vec2 up() const { return upFromAxis(axis()); }
    void setUp(Vec2 direction) { setRotation(rotationFromUp(direction)); }
    void translate(Vec2 worldDelta) { setPosition(position() + Vec3(worldDelta, 0)); }
    void rotate(float degrees) { turnTo(localRotation_ + degrees); }

    // A point or direction given in this transform's local space, in world space, and back.
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;

    Transform* parent() const { return parent_; }
    // Re-parents; with keepWorld the world placement stays, otherwise the local values do.
    void setParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t i) const { return children_[i]; }
    Transform* find(std::string_view path) const;  // "Child/Grandchild"
    int siblingIndex() const;

    Entity& entity() const { return *entity_; }

private:
    friend class Entity;
    friend class World;
    Vec3 positionThroughParents() const;
    void setPositionThroughParents(Vec3 world);
    Vec2 axisThroughParents() const;
    bool isPlainOffset() const;
    Vec3 scaleThroughParents() const;
    // Every write of the local rotation comes here, to keep axis_ with it.
    void turnTo(float degrees) {
        if (degrees == localRotation_) {
            if (!sameBits(degrees, localRotation_)) localRotation_ = degrees;  // 0 for -0: no turn
            return;
        }
        const bool passed = passesLocal();
        axis_ = axisFromRotation(degrees);
        localRotation_ = degrees;
        if (passesLocal() != passed) refreshChildren();
    }
    // Whether children below read their local values as world values.
    bool passesLocal() const {
        return local_ && localPosition_ == Vec3{} && localRotation_ == 0 && localScale_ == Vec3{1, 1, 1};
    }
    void refreshLocal();      // after the parent changed
    void refreshChildren();   // after passesLocal() changed
    void refreshLocalTree();  // the whole subtree, after local values were written directly
    // What every placement read needs comes first: with the entity's layer and flags ahead
    // of it, one cache line holds them all (thousands of bullets are read several times a frame).
    Transform* parent_ = nullptr;
    Vec3 localPosition_;
    float localRotation_ = 0;
    Vec2 axis_{1, 0};    // cosine and sine of localRotation_
    bool local_ = true;  // a root, or every ancestor passesLocal()
    Vec3 localScale_{1, 1, 1};
    Entity* entity_ = nullptr;
    std::vector<Transform*> children_;
};

// What a contact callback is told. Transient: do not store the pointers, store Refs.
struct Contact {
    Collider* self = nullptr;
    Collider* other = nullptr;
    Entity* otherEntity = nullptr;
};

// Which callbacks a component type overrides, so that the world calls only those.
enum CallbackBits : uint32_t {
    kCallsUpdate = 1,
    kCallsLateUpdate = 2,
    kCallsPhysicsStep = 4,
    kCallsVisibility = 8,  // onBecameVisible or onBecameInvisible
    kCallsPrefetch = 16,
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onStarted() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onPhysicsStep() {}
    virtual void onDestroyed() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    // Called a few items ahead of this component's update and physics step, for a component
    // whose callbacks reach other objects (a bullet's sprite and body): it may ask for them
    // with prefetch() so that their loads overlap the work in hand. Must change nothing.
    virtual void onPrefetch() const {}
    // A notification by name ("OnDamaged", "OnDied"); ignore names you do not handle.
    virtual void onMessage(std::string_view) {}
    // Adds what changes in play and decides how it goes on (hit points, counters, timers) to
    // the state hash, in a fixed order. The entity's placement is hashed by the world.
    virtual void hashState(StateHash&) const {}
    // What the state hash makes of this component. Most decide play. Presentation (the camera's
    // look, an after-image) never does: the hash leaves the component out, with its sequences
    // and scheduled calls, and an entity with nothing but presentation. Scenery leaves out its
    // whole entity and everything under it, drawing and sound included (scrolling backgrounds,
    // the music and its sources): keep a scenery component on an entity of its own.
    enum class HashRole { Play, Presentation, Scenery };
    virtual HashRole hashRole() const { return HashRole::Play; }

    Entity& entity() const { return *entity_; }
    Transform& transform() const;
    World& world() const { return *world_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool prefetches() const { return callbacks_ & kCallsPrefetch; }  // overrides onPrefetch

    // Timed sequences owned by this component. They end when the entity is deactivated or
    // destroyed; disabling only the component leaves them running. A sequence cannot be
    // started on an inactive entity (the call returns an empty handle).
    SequenceHandle startSequence(Sequence sequence);
    SequenceHandle startSequence(std::string name, Sequence sequence);
    void stopSequence(std::string_view name);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();
    bool isSequenceRunning(std::string_view name) const;

    // Calls by name after a delay of scaled seconds. They fire even while the entity is
    // inactive, and end with its destruction or when cancelled by name.
    void invoke(std::string name, float delaySeconds, std::function<void()> call);
    void invokeRepeating(std::string name, float delaySeconds, float intervalSeconds,
                         std::function<void()> call);
    void cancelInvoke(std::string_view name);
    void cancelAllInvokes();
    bool isInvoking(std::string_view name) const;

    const ComponentType& type() const { return *type_; }

private:
    friend class World;
    friend class Entity;
    friend struct ComponentDelete;
    Entity* entity_ = nullptr;
    World* world_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint8_t callbacks_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;     // onEnabled ran and onDisabled has not
    bool inBlock_ = false;  // carved from its entity's block (a cloned tree), not allocated alone
    // Entries of the world's sequence and scheduled-call lists that name this component, so
    // that stopping or cancelling them all (as every deactivation does) walks those lists only
    // when there is something to find.
    uint32_t ownedTimers_ = 0;
    // The header ends here, 44 bytes in: a derived component's first fields share its line.
};

// Ends a component an entity owns: one carved from a cloned tree's block is destroyed in place
// (the block goes when its entities have), one allocated alone is deleted.
struct ComponentDelete {
    void operator()(Component* component) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;

class alignas(64) Entity {
public:
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    EntityId id() const { return id_; }
    bool destroyed() const { return destroyQueued_; }

    // Adds a component; on an active entity its onCreated and onEnabled run at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    // Adds a default-made component of a type known only at run time (the content loader).
    Component& addComponent(const ComponentType& type);
    template <class T>
    T* getComponent() const;
    // Self first, then the descendants in hierarchy order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    // Owned by the entity, in the order added; they go with it.
    const std::vector<ComponentPtr>& components() const { return components_; }

    // Runs onMessage(name) on every component of this entity, enabled or not.
    void notify(std::string_view message);
    // Visibility events, sent by the drawing module.
    void sendVisibility(bool visible);
    // True when a component here has a visibility handler (an event can run code).
    bool handlesVisibility() const;
    void sendContact(const Contact& contact, bool begin);

private:
    friend class World;
    friend class Transform;
    explicit Entity(World& world) : world_(&world) { transform_.entity_ = this; }
    Component& attach(std::unique_ptr<Component> component, const ComponentType& type);
    // Recomputes activity through the parents for this subtree and runs the callbacks.
    void refreshActivity();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    // The layer, the flags and the transform's placement share the first cache line.
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool keptAcrossScenes_ = false;
    Transform transform_;
    bool prototype_ = false;  // a template or stored scene: never updated, never found
    World* world_;
    EntityId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    size_t tagSlot_ = SIZE_MAX;  // place in the world's tag index, SIZE_MAX when not indexed
    std::vector<ComponentPtr> components_;
    ArenaBlock* block_ = nullptr;  // the block of the cloned tree it was made in, or none (allocated alone)
};

// Durations in seconds. Scaled time stops while timeScale is 0; unscaled time never does.
struct Clock {
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // one physics step, scaled seconds
    float maxDeltaTime = 0.1f;     // a slower frame slows the game instead of spiralling
    int targetFrameRate = 60;
    // How fast play goes against real time (a practice speed: 0.5 is half the pace). A windowed
    // frame stands for its real length times `speed`, and the loop waits 1 / speed times as
    // long between frames, so a frame carries about the game time it does at full speed: the
    // game plays the same frames, only slower. Headless frames keep 1/60 s, so a run at any
    // speed goes exactly as at full speed. Within 0.1 .. 1; time scale, pauses and slow-downs
    // work on top of it.
    float speed = 1;
    double time = 0;  // scaled seconds since the world began
    double unscaledTime = 0;
    double fixedTime = 0;      // scaled seconds of completed physics steps
    float frameDeltaTime = 0;  // scaled seconds of this frame
    float unscaledDeltaTime = 0;
    uint64_t frameCount = 0;
    uint64_t physicsStepCount = 0;
    bool inPhysicsStep = false;
    // The step of the current callback: the physics step inside one, else the frame's.
    float deltaTime() const { return inPhysicsStep ? fixedDeltaTime : frameDeltaTime; }
};

// A module that takes part in the frame (collision, drawing, sound). Hooks run in the
// order the world's frame gives; each is optional.
class System {
public:
    virtual ~System() = default;
    virtual void physicsStep(World&) {}      // after components' physics steps
    virtual void afterLateUpdate(World&) {}  // visibility, drawing
    virtual void endOfFrame(World&) {}
    // A scene load has destroyed the old scene and is about to build the new one.
    virtual void sceneUnloaded(World&) {}
};

// The description of a clone: where it goes and how it starts.
struct CloneDef {
    Transform* parent = nullptr;
    bool hasPosition = false;
    Vec3 position;  // world position, when hasPosition
    bool hasRotation = false;
    float rotation = 0;              // world degrees, when hasRotation
    bool keepWorldOfSource = false;  // else local values of the source apply under the parent
    bool asPrototype = false;        // store the clone as a template: inactive, never updated
};

// Turns a scene name into entities, called by the world at the end of the frame in which
// loadScene was asked for; the content module provides it.
using SceneBuilder = std::function<void(World&, const std::string& scene)>;

class World {
public:
    World();                   // with a log of its own
    explicit World(Log& log);  // writing to `log`, which outlives the world
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    // The generator of every unseeded draw of play (the program's one: a program has one world).
    Random& random() { return random_; }
    const Random& random() const { return random_; }
    // Where the engine and the game write what happened (a failed sequence, a file that could
    // not be kept): the program's log, or the world's own.
    Log& log() const { return *log_; }

    // A new entity, active, at the root or under a parent.
    Entity& createEntity(std::string name = "Entity", Transform* parent = nullptr);
    // Clones an entity tree whole: references inside it point into the clone, references
    // outside stay. An active clone's onCreated and onEnabled run inside this call.
    Entity& clone(const Entity& source, const CloneDef& def = {});
    Entity& clone(const Entity& source, Vec3 position, float rotation = 0, Transform* parent = nullptr);
    // Destroyed at the end of this frame (or after delaySeconds of scaled time); until then
    // the entity still answers.
    void destroy(Entity& entity, float delaySeconds = 0);
    void keepAcrossScenes(Entity& root);
    // A stored tree (templates, scenes): inactive, never updated, never found by tag.
    Entity& createPrototype(std::string name);

    Entity* find(EntityId id) const;
    Entity* findWithTag(std::string_view tag) const;  // active entities only
    std::vector<Entity*> findAllWithTag(std::string_view tag) const;
    std::vector<Entity*> roots() const;
    size_t entityCount() const { return liveCount_; }

    // Scenes: the load happens at the end of the frame and destroys every entity that is
    // not kept across scenes. The new scene's entities then take the lowest free slots, so
    // a scene plays the same whatever came before it.
    void setSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    void loadScene(std::string name) { pendingScene_ = std::move(name); }
    const std::string& sceneName() const { return sceneName_; }
    // Loads at once (start-up, tests).
    void loadSceneNow(const std::string& name);

    // Systems run in the order added. An owned system outlives every entity of the world,
    // so components may call into it from onDisabled and onDestroyed.
    void addSystem(System* system) { systems_.push_back(system); }
    template <class S, class... Args>
    S& emplaceSystem(Args&&... args) {
        auto owned = std::make_unique<S>(std::forward<Args>(args)...);
        S& s = *owned;
        ownedSystems_.push_back(std::move(owned));
        addSystem(&s);
        return s;
    }
    void removeSystem(System* system);

    // One frame of `deltaSeconds` of real time, in the frame order:
    // physics steps owed, starts, updates, sequences, scheduled calls, late updates,
    // systems' drawing, end of frame (destruction, then a requested scene load).
    void step(float deltaSeconds);
    // Parts of a frame, for tests that need to stop between them.
    void runPhysicsStep();
    void endFrame();

    // Components whose onStarted is due run it now (called at each phase of the frame).
    void runPendingStarts();

    // What a frame carries over besides the entities: the clock, the physics time owed and
    // the generator. A replay starts from the one saved before its scene was built.
    struct FrameState {
        Clock clock;
        double physicsAccumulator = 0;  // scaled seconds not yet stepped
        Random::State random{};
    };
    FrameState frameState() const { return {clock_, physicsAccumulator_, random_.state()}; }
    void restoreFrameState(const FrameState& state);

    // Where data assets and other shared services are reached by type.
    template <class T>
    void setService(T* service) {
        setServiceRaw(typeid(T), const_cast<void*>(static_cast<const void*>(service)));
    }
    template <class T>
    T* service() const {
        return static_cast<T*>(serviceRaw(typeid(T)));
    }

    struct Internals;  // private bookkeeping, defined in the implementation
    Internals& internals() { return *internals_; }

private:
    friend class Entity;
    friend class Component;
    template <class T>
    friend class Ref;
    // Every handle asks this, so it reads one compact list: a slot's generation moves on when
    // its entity is destroyed, and a new entity in the slot takes the new one.
    bool alive(EntityId id) const {
        return id.index < generations_.size() && generations_[id.index] == id.generation;
    }
    // At `at` in `block`, or allocated alone when `block` is null.
    Entity& newEntity(std::string name, ArenaBlock* block = nullptr, char* at = nullptr);
    void freeEntity(Entity* entity);
    Entity& cloneTree(const Entity& source, Transform* parent, bool prototype, CloneMap& map,
                      std::vector<std::pair<const Component*, Component*>>& pairs, ArenaBlock* block,
                      char*& cursor);
    void destroyNow(Entity& root);
    // Several trees at once (none inside another): every callback runs before any is freed.
    void destroyNow(const std::vector<Entity*>& roots);
    void purgeFreed();
    void resumeSequences(bool physicsStep);
    void runScheduledCalls();
    void setServiceRaw(std::type_index type, void* service);
    void* serviceRaw(std::type_index type) const;

    Clock clock_;
    Random random_;
    std::unique_ptr<Internals> internals_;
    std::vector<uint32_t> generations_;  // by entity slot, from 1
    std::vector<System*> systems_;
    std::vector<std::unique_ptr<System>> ownedSystems_;
    SceneBuilder sceneBuilder_;
    std::string pendingScene_;
    std::string sceneName_;
    size_t liveCount_ = 0;
    double physicsAccumulator_ = 0;
    // The destructor's body ends the entities and systems, so the log is still there for them.
    Log ownLog_;  // when none was given
    Log* log_ = &ownLog_;
};

}  // namespace engine

#include "engine/scene/scene_inline.h"
