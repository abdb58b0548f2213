#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/physics.h"

using namespace engine;

namespace {

std::vector<std::string> journal;
using Strings = std::vector<std::string>;

// Writes "self+other" on begin and "self-other" on end; runs `onBegin` after writing.
struct Recorder : Component {
    std::function<void(const Contact&)> onBegin;
    void onContactBegin(const Contact& c) override {
        journal.push_back(entity().name() + "+" + c.otherEntity->name());
        if (onBegin) onBegin(c);
    }
    void onContactEnd(const Contact& c) override {
        journal.push_back(entity().name() + "-" + c.otherEntity->name());
    }
};

Strings take() {
    Strings out;
    out.swap(journal);
    return out;
}

struct Scene {
    World world;
    PhysicsWorld& physics = addPhysics(world);

    // A recording entity with a circle and, when `kind` is given, a body of that kind.
    Entity& make(const std::string& name, Vec2 at, std::optional<BodyKind> kind, float radius = 0.5f,
                 int layer = 0, Transform* parent = nullptr) {
        Entity& e = world.createEntity(name, parent);
        e.setLayer(layer);
        e.transform().setPosition(at);
        if (kind) e.addComponent<Body>().setKind(*kind);
        e.addComponent<CircleCollider>().setRadius(radius);
        e.addComponent<Recorder>();
        return e;
    }
};

class Contacts : public ::testing::Test, public Scene {
protected:
    void SetUp() override { journal.clear(); }
};

const char* kindName(std::optional<BodyKind> k) {
    return !k ? "no body" : *k == BodyKind::Dynamic ? "dynamic" : "kinematic";
}

TEST_F(Contacts, BeginAndEndForEveryPairOfBodyKinds) {
    const std::optional<BodyKind> kinds[] = {BodyKind::Dynamic, BodyKind::Kinematic, std::nullopt};
    for (auto moverKind : kinds)
        for (auto standKind : kinds) {
            SCOPED_TRACE(std::string("mover ") + kindName(moverKind) + ", stander " + kindName(standKind));
            journal.clear();
            Scene s;
            Entity& mover = s.make("mover", {-2, 0}, moverKind);
            s.make("stander", {0, 0}, standKind);
            // 0.25 units a step: by velocity, by a move to a position, or by the transform.
            if (moverKind == BodyKind::Dynamic) mover.getComponent<Body>()->setVelocity({12.5f, 0});
            std::vector<Strings> perStep;
            for (int step = 0; step < 16; ++step) {
                if (moverKind == BodyKind::Kinematic)
                    mover.getComponent<Body>()->movePosition(mover.transform().position().xy() +
                                                             Vec2{0.25f, 0});
                if (!moverKind) mover.transform().translate({0.25f, 0});
                s.world.runPhysicsStep();
                perStep.push_back(take());
            }
            // Touching from x = -1 (step 4) to x = 1 (step 12), both counted as touching.
            for (int step = 0; step < 16; ++step) {
                Strings expected;
                if (step == 3) expected = {"mover+stander", "stander+mover"};
                if (step == 12) expected = {"mover-stander", "stander-mover"};
                EXPECT_EQ(perStep[step], expected) << "step " << step;
            }
        }
}

TEST_F(Contacts, FastBodyCrossingATriggerWithinOneStep) {
    Entity& enemy = world.createEntity("enemy");
    enemy.addComponent<BoxCollider>().setSize({0.5f, 0.5f});
    enemy.addComponent<Recorder>();
    // A laser at 180 units a second covers 3.6 units a step: from y = -2 to 1.6, past the enemy.
    Entity& laser = make("laser", {0, -2}, BodyKind::Dynamic, 0.05f);
    laser.getComponent<Body>()->setVelocity({0, 180});
    // A kinematic move to a position goes through the enemy too.
    Entity& ship = make("ship", {0.2f, -3}, BodyKind::Kinematic, 0.1f);
    ship.getComponent<Body>()->movePosition({0.2f, 3});
    // A transform set by hand is a jump, not a path: no contact.
    Entity& jumper = make("jumper", {-0.2f, -3}, std::nullopt, 0.1f);
    jumper.transform().setPosition(Vec2{-0.2f, 0});
    jumper.transform().setPosition(Vec2{-0.2f, 3});

    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"enemy+laser", "laser+enemy", "enemy+ship", "ship+enemy"}));
    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"enemy-laser", "laser-enemy", "enemy-ship", "ship-enemy"}));
    EXPECT_NEAR(laser.transform().position().y, 5.2f, 1e-4);
    EXPECT_NEAR(ship.transform().position().y, 3, 1e-6);
}

TEST_F(Contacts, LayersThatDoNotMeetReportNothing) {
    LayerMatrix layers = LayerMatrix::none();
    layers.setMeets(12, 11, true);
    physics.setLayerMatrix(layers);
    make("enemy", {0, 0}, std::nullopt, 0.5f, 11);
    Entity& bullet = make("bullet", {0, 0.2f}, BodyKind::Dynamic, 0.1f, 13);
    make("other", {0, -0.2f}, BodyKind::Dynamic, 0.1f, 13);
    world.runPhysicsStep();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(physics.contactCount(), 0u);
    // The layer is read at every step: a bullet that changes sides meets the enemy.
    bullet.setLayer(12);
    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"enemy+bullet", "bullet+enemy"}));
}

TEST_F(Contacts, SwitchingOffDeliversEndAtOnceAndOnBackBeginsAgain) {
    struct Case {
        const char* what;
        std::function<void(Entity&, Entity&parent)> off, on;
    };
    const Case cases[] = {
        {"collider disabled", [](Entity& e, Entity&) { e.getComponent<CircleCollider>()->setEnabled(false); },
         [](Entity& e, Entity&) { e.getComponent<CircleCollider>()->setEnabled(true); }},
        {"simulation off", [](Entity& e, Entity&) { e.getComponent<Body>()->setSimulated(false); },
         [](Entity& e, Entity&) { e.getComponent<Body>()->setSimulated(true); }},
        {"body disabled", [](Entity& e, Entity&) { e.getComponent<Body>()->setEnabled(false); },
         [](Entity& e, Entity&) { e.getComponent<Body>()->setEnabled(true); }},
        {"entity deactivated", [](Entity& e, Entity&) { e.setActive(false); },
         [](Entity& e, Entity&) { e.setActive(true); }},
        {"parent deactivated", [](Entity&, Entity& p) { p.setActive(false); },
         [](Entity&, Entity& p) { p.setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        Scene s;
        Entity& parent = s.world.createEntity("parent");
        Entity& bullet = s.make("bullet", {0, 0}, BodyKind::Dynamic, 0.1f, 0, &parent.transform());
        s.make("enemy", {0, 0}, std::nullopt);
        s.world.runPhysicsStep();
        EXPECT_EQ(take(), (Strings{"bullet+enemy", "enemy+bullet"}));
        c.off(bullet, parent);
        // Delivered inside the call; an inactive entity's components still hear it.
        EXPECT_EQ(take(), (Strings{"bullet-enemy", "enemy-bullet"}));
        s.world.runPhysicsStep();
        EXPECT_TRUE(take().empty());
        EXPECT_TRUE(s.physics.overlapCircle({0, 0}, 0.01f).size() == 1);  // only the enemy
        c.on(bullet, parent);
        s.world.runPhysicsStep();
        EXPECT_EQ(take(), (Strings{"bullet+enemy", "enemy+bullet"}));
    }
}

TEST_F(Contacts, DestroyingDeliversEndBeforeTheEntityGoes) {
    Entity& bullet = make("bullet", {0, 0}, BodyKind::Dynamic, 0.1f);
    make("enemy", {0, 0}, std::nullopt);
    world.runPhysicsStep();
    take();
    world.destroy(bullet);
    EXPECT_TRUE(take().empty());  // destruction waits for the end of the frame
    world.endFrame();
    EXPECT_EQ(take(), (Strings{"bullet-enemy", "enemy-bullet"}));
    world.runPhysicsStep();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(physics.colliderCount(), 1u);
}

TEST_F(Contacts, CallbacksMayDestroyAndDeactivateOthers) {
    // The bullet touches a shield and an enemy in the same step. The shield's begin (first:
    // it was created first) deactivates the enemy and destroys the bullet.
    Entity& shield = make("shield", {0, 0}, std::nullopt);
    Entity& bullet = make("bullet", {0, 0}, BodyKind::Dynamic, 0.1f);
    Entity& enemy = make("enemy", {0.3f, 0}, std::nullopt, 0.3f);
    shield.getComponent<Recorder>()->onBegin = [&](const Contact& c) {
        if (c.otherEntity != &bullet) return;
        enemy.setActive(false);
        world.destroy(bullet);
    };
    world.runPhysicsStep();
    // The enemy went before its begins were told: it hears nothing, and nobody hears of it
    // ending. The shield and the bullet did begin with each other.
    EXPECT_EQ(take(), (Strings{"shield+bullet", "bullet+shield"}));
    world.endFrame();
    EXPECT_EQ(take(), (Strings{"shield-bullet", "bullet-shield"}));
    enemy.setActive(true);
    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"shield+enemy", "enemy+shield"}));
}

TEST_F(Contacts, ChildColliderMovesWithItsBodyAndTellsTheBodysEntity) {
    Entity& ship = world.createEntity("ship");
    ship.transform().setPosition(Vec2{0, -5});
    Body& body = ship.addComponent<Body>();
    ship.addComponent<Recorder>();
    Entity& hitbox = make("hitbox", {0, -5}, std::nullopt, 0.1f, 0, &ship.transform());
    EXPECT_EQ(hitbox.getComponent<CircleCollider>()->attachedBody(), &body);
    // Colliders of one body never touch each other.
    Entity& barrier = make("barrier", {0, -5}, std::nullopt, 1, 0, &ship.transform());
    world.runPhysicsStep();
    EXPECT_TRUE(take().empty());
    barrier.setActive(false);
    make("bullet", {0, 0}, std::nullopt, 0.1f);
    // 6 units in one step: the hitbox sweeps past the bullet with its body.
    body.setVelocity({0, 300});
    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"hitbox+bullet", "ship+bullet", "bullet+hitbox"}));
    EXPECT_NEAR(hitbox.transform().position().y, 1, 1e-4);
    // Switching the body off takes its child colliders out.
    body.setVelocity({});
    world.runPhysicsStep();
    take();
    body.setSimulated(false);
    EXPECT_TRUE(take().empty());  // the pair had already ended
    EXPECT_EQ(physics.colliderCount(), 1u);
}

TEST_F(Contacts, CollidersFollowRotationScaleAndOffsetOfTheirEntity) {
    Entity& arm = world.createEntity("arm");
    arm.transform().setLocalRotation(90);
    arm.transform().setLocalScale({2, 2, 1});
    Entity& tip = make("tip", {0, 0}, std::nullopt, 0.25f, 0, &arm.transform());
    tip.getComponent<CircleCollider>()->setOffset({1, 0});  // local: 2 units up once turned and scaled
    make("probe", {0, 2.505f}, std::nullopt, 0.01f);        // radius 0.5 after scaling
    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"tip+probe", "probe+tip"}));
    arm.transform().setLocalScale({1, 1, 1});
    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"tip-probe", "probe-tip"}));
}

// The world keeps each collider's local shape and body beside its slot; changes made while
// it takes part must reach the next step.
TEST_F(Contacts, ShapeChangesAndBodiesLeavingReachTheNextStep) {
    Entity& probe = make("probe", {0, 0}, std::nullopt, 0.1f);
    make("ring", {1, 0}, std::nullopt, 0.1f);
    world.runPhysicsStep();
    EXPECT_TRUE(take().empty());
    probe.getComponent<CircleCollider>()->setRadius(0.95f);
    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"probe+ring", "ring+probe"}));
    probe.getComponent<CircleCollider>()->setOffset({-1, 0});
    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"probe-ring", "ring-probe"}));

    // Bodies leaving reorder the rest; a fast one must still be swept along its own path.
    Entity& wall = world.createEntity("wall");
    wall.transform().setPosition(Vec2{5, 0});
    wall.addComponent<BoxCollider>().setSize({0.2f, 0.2f});
    wall.addComponent<Recorder>();
    Entity& first = make("first", {-5, 5}, BodyKind::Dynamic, 0.05f);
    make("second", {-5, -5}, BodyKind::Dynamic, 0.05f);
    Entity& laser = make("laser", {5, -2}, BodyKind::Dynamic, 0.05f);
    world.runPhysicsStep();
    EXPECT_TRUE(take().empty());
    first.getComponent<Body>()->setEnabled(false);
    laser.getComponent<Body>()->setVelocity({0, 200});  // 4 units a step, through the wall
    world.runPhysicsStep();
    EXPECT_EQ(take(), (Strings{"wall+laser", "laser+wall"}));
}

}  // namespace
