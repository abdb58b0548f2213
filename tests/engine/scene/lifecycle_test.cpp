/*
 * Drives a World through step and endFrame and checks when callbacks run, when destruction and
 * scene loads take effect, and what cloning and transforms give back. Probe appends its label and
 * the callback's name to one file-wide journal, so a test compares a whole ordered log rather than
 * counts. The fixture empties the journal before each test and supplies a new World. Destruction
 * and loadScene wait for the end of the frame, so handles are checked on both sides of it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

// The label is read when a callback runs, not when the probe is added, so a log line shows
// whatever the label was at that moment.
struct Probe : Component {
    std::string label = "probe";
    static void describe(Fields<Probe>& f) { f.field("label", &Probe::label); }
    void onCreated() override { journal.push_back(label + ".created"); }
    void onEnabled() override { journal.push_back(label + ".enabled"); }
    void onDisabled() override { journal.push_back(label + ".disabled"); }
    void onStarted() override { journal.push_back(label + ".started"); }
    void onUpdate() override { journal.push_back(label + ".update"); }
    void onLateUpdate() override { journal.push_back(label + ".late"); }
    void onPhysicsStep() override { journal.push_back(label + ".step"); }
    void onDestroyed() override { journal.push_back(label + ".destroyed"); }
};

// Creates another probe from its first frame update.
struct Spawner : Component {
    // Keeps the spawn to the first update; without it each frame would add another late entity and
    // the second frame's log would not settle.
    bool spawned = false;
    void onUpdate() override {
        if (spawned) return;
        spawned = true;
        world().createEntity("late").addComponent<Probe>().label = "late";
        // Logged after addComponent returns, so its place behind the probe's created and enabled
        // lines shows that those two run inside the call.
        journal.push_back("spawned");
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    World world;
};

TEST_F(SceneTest, CallbackOrderOverFramesWithAComponentCreatedMidFrame) {
    Entity& e = world.createEntity("a");
    e.addComponent<Probe>().label = "a";  // created/enabled ran with the default label
    e.addComponent<Spawner>();
    // Drops the created and enabled lines of the first probe, leaving only what the frames
    // themselves produce.
    journal.clear();
    world.step(0.02f);
    // The late probe's label is set after addComponent returns, so its created/enabled log "probe".
    std::vector<std::string> expected{"a.started",     "a.step",  "a.update",     "probe.created", "probe.enabled",
                                      "spawned",       "late.started", "a.late", "late.late"};
    EXPECT_EQ(journal, expected);
    journal.clear();
    world.step(0.02f);
    // In its first frame the late probe got started and late update, but no step or update, as it
    // was made during the update pass. From the second frame it takes part in each pass, behind
    // "a", and started is not repeated.
    expected = {"a.step", "late.step", "a.update", "late.update", "a.late", "late.late"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneTest, InactiveEntityCreatesAndStartsOnFirstActivation) {
    Entity& e = world.createEntity("ship");
    // Must come before addComponent: on an active entity the probe would be created at once, under
    // its default label. Here the callbacks wait until activation, by which time the label reads
    // "ship".
    e.setActive(false);
    e.addComponent<Probe>().label = "ship";
    world.step(0.02f);
    EXPECT_TRUE(journal.empty());
    e.setActive(true);
    world.step(0.02f);
    std::vector<std::string> expected{"ship.created", "ship.enabled", "ship.started", "ship.step", "ship.update",
                                      "ship.late"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneTest, DisabledComponentGetsNoUpdatesButStillNotifications) {
    struct Listener : Component {
        int messages = 0, updates = 0;
        void onUpdate() override { ++updates; }
        void onMessage(std::string_view name) override {
            if (name == "OnDamaged") ++messages;
        }
    };
    Entity& e = world.createEntity();
    auto& l = e.addComponent<Listener>();
    world.step(1 / 60.f);
    // The second step must leave updates at 1, while notify still reaches the disabled listener;
    // only the "OnDamaged" message is counted.
    l.setEnabled(false);
    world.step(1 / 60.f);
    e.notify("OnDamaged");
    e.notify("OnSomethingElse");
    EXPECT_EQ(l.updates, 1);
    EXPECT_EQ(l.messages, 1);
}

TEST_F(SceneTest, DestructionHappensAtEndOfFrameAndHandlesReadEmpty) {
    Entity& parent = world.createEntity("parent");
    Entity& child = world.createEntity("child", &parent.transform());
    child.addComponent<Probe>().label = "child";
    EntityRef parentRef(&parent), childRef(&child);
    Ref<Probe> probeRef(child.getComponent<Probe>());
    // Only the parent is destroyed; the child, its probe and the handles to both must go with it.
    world.destroy(parent);
    EXPECT_TRUE(parentRef);  // still answers until the end of the frame
    EXPECT_EQ(parentRef->name(), "parent");
    world.endFrame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(journal.back(), "child.destroyed");
    // A new entity reusing the slot is not mistaken for the old one.
    world.createEntity("reuse");
    EXPECT_FALSE(parentRef);
}

TEST_F(SceneTest, DelayedDestructionUsesScaledTime) {
    Entity& e = world.createEntity();
    EntityRef ref(&e);
    world.destroy(e, 0.5f);
    // 20 steps of 0.02 make 0.4 s, short of the 0.5 s delay. The 100 steps at time scale 0 add
    // nothing, and the last 11 bring the scaled total to 0.62 s.
    for (int i = 0; i < 20; ++i) world.step(0.02f);
    EXPECT_TRUE(ref);
    world.clock().timeScale = 0;
    for (int i = 0; i < 100; ++i) world.step(0.02f);
    EXPECT_TRUE(ref);
    world.clock().timeScale = 1;
    for (int i = 0; i < 11; ++i) world.step(0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, CloneRemapsInternalReferencesAndKeepsExternalOnes) {
    // Both kinds of handle are listed in describe, so the test covers an EntityRef and a component
    // Ref pointing into the cloned tree.
    struct Link : Component {
        EntityRef target;
        Ref<Probe> probe;
        static void describe(Fields<Link>& f) {
            f.field("target", &Link::target);
            f.field("probe", &Link::probe);
        }
    };
    Entity& outside = world.createEntity("outside");
    Entity& proto = world.createPrototype("enemy");
    Entity& gun = world.createEntity("gun", &proto.transform());
    gun.addComponent<Probe>().label = "gun";
    auto& link = proto.addComponent<Link>();
    link.target = EntityRef(&gun);
    link.probe = Ref<Probe>(gun.getComponent<Probe>());
    // The same component type now points out of the prototype's tree. There is no counterpart in
    // the copy to switch to, so the clone must keep the original target.
    auto& external = gun.addComponent<Link>();
    external.target = EntityRef(&outside);

    EXPECT_TRUE(journal.empty());  // prototypes never run callbacks
    Entity& copy = world.clone(proto, Vec3(1, 2, 0));
    Link* copyLink = copy.getComponent<Link>();
    ASSERT_NE(copyLink, nullptr);
    // The null test comes before the dereference, so a missing child fails at the assertion below
    // instead of crashing here.
    Entity* copyGun = copy.transform().find("gun") ? &copy.transform().find("gun")->entity() : nullptr;
    ASSERT_NE(copyGun, nullptr);
    EXPECT_EQ(copyLink->target.get(), copyGun);
    EXPECT_EQ(copyLink->probe.get(), copyGun->getComponent<Probe>());
    EXPECT_EQ(copyGun->getComponent<Link>()->target.get(), &outside);
    EXPECT_EQ(copyGun->getComponent<Probe>()->label, "gun");
    EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 0));
    EXPECT_TRUE(copy.activeInHierarchy());
    // "gun.created" rather than "probe.created" shows that the label is copied before the clone's
    // first callback runs.
    std::vector<std::string> expected{"gun.created", "gun.enabled"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneTest, EntityKeptAcrossSceneLoadSurvives) {
    int built = 0;
    world.setSceneBuilder([&](World& w, const std::string& name) {
        ++built;
        w.createEntity("from " + name);
    });
    Entity& kept = world.createEntity("music");
    world.keepAcrossScenes(kept);
    Entity& gone = world.createEntity("enemy");
    EntityRef keptRef(&kept), goneRef(&gone);
    world.loadScene("Main");
    EXPECT_TRUE(goneRef);  // the load waits for the end of the frame
    // One step ends the frame and carries out the load: the enemy is freed, the kept entity stays,
    // and the builder runs exactly once.
    world.step(1 / 60.f);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(world.sceneName(), "Main");
}

// Reads another root entity while it is being switched off, as a bullet asks the run
// controller for its pool when the camera's area lets it go.
struct Neighbour : Component {
    EntityRef other;
    // Points at a flag outside the World, because the component itself is gone by the time the
    // result is checked.
    bool* sawOther = nullptr;
    // A freed neighbour makes the handle read empty and stores false. The flag also starts false,
    // so a callback that never runs fails the test too.
    void onDisabled() override { *sawOther = other && other->name() == "controller"; }
};

TEST_F(SceneTest, UnloadingASceneSwitchesEveryEntityOffBeforeAnyIsFreed) {
    enum class Ending { SceneLoad, WorldEnd, DestroyedTogether };
    for (Ending ending : {Ending::SceneLoad, Ending::WorldEnd, Ending::DestroyedTogether}) {
        SCOPED_TRACE(static_cast<int>(ending));
        bool saw = false;
        {
            // The inner scope ends the World before the flag is checked; for WorldEnd this
            // destruction is the only thing that switches the bullet off.
            World w;
            Entity& controller = w.createEntity("controller");
            Entity& bulletEntity = w.createEntity("bullet");
            auto& bullet = bulletEntity.addComponent<Neighbour>();
            bullet.other = &controller;
            bullet.sawOther = &saw;
            if (ending == Ending::SceneLoad) w.loadSceneNow("Next");
            if (ending == Ending::DestroyedTogether) {
                w.destroy(controller);  // queued first, freed in the same batch as the bullet
                w.destroy(bulletEntity);
                w.endFrame();
                EXPECT_EQ(w.entityCount(), 0u);
            }
        }
        EXPECT_TRUE(saw);
    }
}

TEST_F(SceneTest, TransformHierarchyWorldAndLocalForms) {
    Entity& parent = world.createEntity("p");
    parent.transform().setLocalPosition({1, 1, 0});
    parent.transform().setLocalRotation(90);
    parent.transform().setLocalScale({2, 2, 1});
    Entity& child = world.createEntity("c", &parent.transform());
    child.transform().setLocalPosition({1, 0, 0});
    Vec3 p = child.transform().position();
    // The child's local (1, 0) is scaled by 2 to (2, 0), turned 90 degrees counter-clockwise to
    // (0, 2), then moved by the parent's (1, 1) to (1, 3). Its up vector (0, 1) turns to (-1, 0)
    // the same way.
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_NEAR(child.transform().rotation(), 90, 1e-5);
    Vec2 up = child.transform().up();
    EXPECT_NEAR(up.x, -1, 1e-5);
    EXPECT_NEAR(up.y, 0, 1e-5);
    // Re-parenting to the root keeps the world placement.
    child.transform().setParent(nullptr);
    // With no parent, local values equal world values, so the local position and scale have to
    // absorb what the parent contributed: y becomes 3 and the scale 2.
    EXPECT_NEAR(child.transform().localPosition().y, 3, 1e-5);
    EXPECT_NEAR(child.transform().localScale().x, 2, 1e-5);
    EXPECT_NEAR(rotationFromTo({1, 0}, {0, 1}), 90, 1e-4);
    EXPECT_NEAR(rotationFromTo({0, 1}, {1, 0}), -90, 1e-4);
}

TEST_F(SceneTest, FindByTagAndComponentsInHierarchyOrder) {
    Entity& root = world.createEntity("root");
    root.setTag("GameController");
    Entity& a = world.createEntity("a", &root.transform());
    Entity& a1 = world.createEntity("a1", &a.transform());
    Entity& b = world.createEntity("b", &root.transform());
    // Added in the order b, a1, a on purpose, so the expected a, a1, b can only come from walking
    // the tree, each parent before its children.
    for (Entity* e : {&b, &a1, &a}) e->addComponent<Probe>().label = e->name();
    EXPECT_EQ(world.findWithTag("GameController"), &root);
    std::vector<std::string> order;
    for (Probe* p : root.getComponentsInChildren<Probe>()) order.push_back(p->label);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a1", "b"}));
    // Deactivating the root hides its whole subtree from the searches; passing true makes the
    // component search include inactive entities.
    root.setActive(false);
    EXPECT_EQ(world.findWithTag("GameController"), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(root.getComponentInChildren<Probe>(true), nullptr);
}

}  // namespace
