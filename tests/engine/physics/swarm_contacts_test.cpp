// A swarm against the world's colliders, checked against the world itself: the same scene is
// played twice, once with every element an entity of its own (a body flown by its velocity, a
// collider), once as a swarm, and both must see the same contacts in the same steps and
// order, and fly the same way to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <tuple>
#include <vector>

#include "engine/physics/physics.h"

namespace engine {
namespace {

constexpr int kElements = 1, kTargets = 2, kView = 3;
constexpr float kStep = 0.02f;

// Begins with no layers meeting and opens three pairs, so elements pass through each other and
// targets through targets. Targets do meet the view, but those contacts reach no Flier and so are
// never logged.
PhysicsSettings settings() {
    PhysicsSettings s;
    s.layers = LayerMatrix::none();
    s.layers.setMeets(kElements, kTargets, true);
    s.layers.setMeets(kElements, kView, true);
    s.layers.setMeets(kTargets, kView, true);
    return s;
}

struct Heard {
    int step, element, other;  // other: a target's index, or -1 for leaving the view
    // Compares all three fields, so comparing two lists of these checks step, element, partner and
    // the order in which they were heard.
    bool operator==(const Heard&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Heard;
// without it a failed comparison would print raw bytes.
void PrintTo(const Heard& h, std::ostream* out) {
    *out << "step " << h.step << " element " << h.element << " with " << h.other;
}

// What one element is: where it starts, how it flies.
struct Flight {
    Vec2 from;
    // Rotation is in degrees and turn in degrees per second: a turn of 200 is 4 degrees a step.
    float rotation, speed, turn;
};

// An entity that flies as a bullet does: its turn, then its body's velocity, each step.
class Flier : public Component {
public:
    static constexpr const char* kTypeName = "Flier";
    static void describe(Fields<Flier>&) {}
    float speed = 0, turn = 0;
    int index = 0;
    // None of these pointers is owned or checked for null. They must be set before the first step,
    // and the event list has to live until the world is gone, since ending contacts are still told
    // then.
    std::vector<Heard>* events = nullptr;
    const std::vector<const Entity*>* targets = nullptr;
    const Entity* view = nullptr;
    void onPhysicsStep() override {
        // The turn comes first so that the velocity follows the new heading in the same step. With
        // the two swapped, a turning flier would lag one step behind its rotation.
        if (turn != 0) transform().rotate(turn * kStep);
        body()->setVelocity(transform().up() * speed);
    }
    void onContactBegin(const Contact& c) override {
        // Logs the target's place in the list rather than its address, so that two separate worlds
        // can be compared. Entering the view matches no target and leaves no entry.
        for (size_t t = 0; t < targets->size(); ++t)
            if ((*targets)[t] == c.otherEntity) events->push_back({step(), index, int(t)});
    }
    void onContactEnd(const Contact& c) override {
        // Only leaving the view counts; the end of a contact with a target is dropped, and the
        // swarm side reports just the same.
        if (c.otherEntity == view) events->push_back({step(), index, -1});
    }

private:
    // The result is used unchecked, so an entity with a Flier must also be given a Body.
    Body* body() const { return entity().getComponent<Body>(); }
    int step() const { return int(world().clock().physicsStepCount); }
};

// The world's targets: circles, boxes and capsules, some of them moving.
struct Scene {
    World world;
    // Initialised after the world because members are built in declaration order; moving it above
    // the world would hand addPhysics an object not yet constructed.
    PhysicsWorld& physics = addPhysics(world, settings());
    std::vector<const Entity*> targets;
    Entity* view = nullptr;

    // Draws everything from the generator in a fixed order, so equal seeds give equal scenes. The
    // braces around paired draws matter: they are evaluated left to right, which plain function
    // arguments would not guarantee.
    explicit Scene(std::mt19937& rng) {
        std::uniform_real_distribution<float> across(-5, 5), size(0.05f, 0.6f), turn(0, 360), drift(-1, 1);
        // Twelve targets make four of each shape. Bodies go to 0, 4 and 8, which are a circle, a
        // box and a capsule, so one of each shape moves.
        for (int t = 0; t < 12; ++t) {
            Entity& e = world.createEntity("target");
            e.setLayer(kTargets);
            e.transform().setPosition(Vec2{across(rng), across(rng)});
            e.transform().setRotation(turn(rng));
            if (t % 3 == 0) e.addComponent<CircleCollider>().setRadius(size(rng));
            if (t % 3 == 1) e.addComponent<BoxCollider>().setSize({size(rng), 4 * size(rng)});
            if (t % 3 == 2) e.addComponent<CapsuleCollider>().setSize({size(rng), 3 * size(rng)});
            if (t % 4 == 0) e.addComponent<Body>().setVelocity({drift(rng), drift(rng)});
            targets.push_back(&e);
        }
        view = &world.createEntity("view");
        view->setLayer(kView);
        // The view is 8 units wide while starts are drawn from a range of 10, so elements can
        // begin outside it as well as inside.
        view->addComponent<BoxCollider>().setSize({8, 8});
    }
};

// Every fifth flight is fast, covering 0.8 to 2.4 units a step, enough to jump clean over a small
// target between two steps; the others cover at most 0.08. Every seventh also spins, so multiples
// of 35 are both fast and turning.
std::vector<Flight> flights(std::mt19937& rng) {
    std::uniform_real_distribution<float> across(-5, 5), turn(0, 360), slow(0, 4), fast(40, 120),
        spin(-200, 200);
    std::vector<Flight> out;
    for (int i = 0; i < 400; ++i)
        out.push_back({{across(rng), across(rng)},
                       turn(rng),
                       i % 5 == 0 ? fast(rng) : slow(rng),
                       i % 7 == 0 ? spin(rng) : 0.0f});
    return out;
}

class SwarmContactsTest : public testing::TestWithParam<SwarmShape> {};

TEST_P(SwarmContactsTest, SeesWhatEntitiesSeeInTheSameStepsAndOrderAndFliesTheSame) {
    const SwarmShape shape = GetParam();
    std::mt19937 rng(5);
    // One number seeds both scene generators, which makes the two scenes equal, while the flights
    // come from the generator that is left and are shared as a single plan.
    const uint32_t seed = rng();
    std::mt19937 sceneA(seed), sceneB(seed);
    const std::vector<Flight> plan = flights(rng);

    // As entities. What they hear outlives their world, which tells them of contacts ending as
    // it is torn down.
    std::vector<Heard> seen;
    Scene a(sceneA);
    std::vector<Entity*> fliers;
    for (size_t i = 0; i < plan.size(); ++i) {
        Entity& e = a.world.createEntity("flier");
        e.setLayer(kElements);
        e.transform().setPosition(plan[i].from);
        e.transform().setRotation(plan[i].rotation);
        e.addComponent<Body>();
        if (shape.shape == ColliderShape::Circle)
            e.addComponent<CircleCollider>().setRadius(shape.radius);
        else
            e.addComponent<CapsuleCollider>().setSize(shape.size);
        auto& f = e.addComponent<Flier>();
        f.speed = plan[i].speed;
        f.turn = plan[i].turn;
        // The flight's number identifies it in the log; the swarm carries the same number as its
        // element's extra value.
        f.index = int(i);
        f.events = &seen;
        f.targets = &a.targets;
        f.view = a.view;
        fliers.push_back(&e);
    }

    // As a swarm, its elements numbered among the colliders as the entities' are.
    Scene b(sceneB);
    Swarm<int> swarm;
    // Runs after the scene has been built and in flight order, so the reserved serials follow
    // those of the targets and the view, just as the fliers' colliders do in the first world.
    // Reserving them in another order would change the order of contacts.
    for (size_t i = 0; i < plan.size(); ++i)
        swarm.add({.position = plan[i].from,
                   .rotation = plan[i].rotation,
                   .speed = plan[i].speed,
                   .turn = plan[i].turn,
                   .layer = uint8_t(kElements),
                   .serial = b.physics.reserveSerial()},
                  int(i));
    // Keeps a log of its own, since a local struct cannot reach the test's local variables; the
    // pointers and the shape are filled in before the first step.
    struct Stepper : System {
        SwarmContacts contacts;
        std::vector<SwarmContact> left, begins;
        std::vector<Heard> seen;
        Scene* scene = nullptr;
        Swarm<int>* swarm = nullptr;
        SwarmShape shape;
        void physicsStep(World& w) override {
            const auto* view = scene->view->getComponent<Collider>();
            // This call also flies the swarm: nothing else in the test moves it, yet its positions
            // are compared at the end.
            contacts.step(scene->physics, *swarm, shape, kStep, false, view, left, begins);
            const int step = int(w.clock().physicsStepCount);
            // Leavings are logged ahead of beginnings, and as order is compared, the entity world
            // has to tell each step's contacts the same way round.
            for (const SwarmContact& c : left) seen.push_back({step, swarm->extra(c.element), -1});
            for (const SwarmContact& c : begins)
                for (size_t t = 0; t < scene->targets.size(); ++t)
                    if (&c.collider->entity() == scene->targets[t])
                        seen.push_back({step, swarm->extra(c.element), int(t)});
        }
    };
    Stepper& stepper = b.world.emplaceSystem<Stepper>();
    stepper.scene = &b;
    stepper.swarm = &swarm;
    stepper.shape = shape;

    a.world.runPendingStarts();
    // Both worlds advance one step per turn, so their step counts agree. The bodies move by the
    // world's own step and the swarm by kStep, so the two lengths must be equal for the flights to
    // match.
    for (int s = 0; s < 60; ++s) {
        a.world.runPhysicsStep();
        b.world.runPhysicsStep();
    }
    // Two empty lists would also be equal, so this makes sure enough was heard for the comparison
    // to mean something.
    ASSERT_GT(seen.size(), 50u);
    EXPECT_EQ(stepper.seen, seen);
    for (size_t i = 0; i < plan.size(); ++i) {
        // Exact equality without a tolerance is intended. Index i is still flight i because
        // nothing is removed from the swarm during the run.
        EXPECT_EQ(swarm.position(uint32_t(i)), fliers[i]->transform().position().xy()) << i;
        EXPECT_EQ(swarm.rotation[i], fliers[i]->transform().rotation()) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SwarmContactsTest,
                         testing::Values(SwarmShape{ColliderShape::Circle, 0.1f, {}, {}},
                                         SwarmShape{ColliderShape::Capsule, 0, {0.1f, 0.4f}, {}}),
                         [](const testing::TestParamInfo<SwarmShape>& info) {
                             return info.param.shape == ColliderShape::Circle ? "Circles" : "Capsules";
                         });

// Entities and swarm elements in one world: the world tells the swarm's contacts (through
// its owner, a ContactTaker) among its own in one order of serials, so a scene of half
// entities and half elements hears every contact as the same scene of entities alone does.
TEST(ContactTakers, AreToldAmongTheWorldsOwnContactsInOneOrder) {
    std::mt19937 rng(9);
    const uint32_t seed = rng();
    const std::vector<Flight> plan = flights(rng);
    // Plays the seeded scene once and returns what was heard. With mixed set, odd flights become
    // swarm elements and even ones stay entities, 200 of each; otherwise all 400 are entities.
    auto play = [&](bool mixed) {
        std::vector<Heard> heard;  // outlives the scene, whose end tells the entities more
        std::mt19937 sceneRng(seed);
        Scene scene(sceneRng);
        Swarm<int> swarm;
        // Works in two phases: findContacts fills left and begins and hands out positions in them,
        // then tellContact looks those positions up. The two lists must therefore stay untouched
        // until the step's contacts have been told.
        struct Owner : ContactTaker {
            Swarm<int>* swarm = nullptr;
            Scene* scene = nullptr;
            std::vector<Heard>* heard = nullptr;
            SwarmContacts contacts;
            std::vector<SwarmContact> left, begins;
            void findContacts(const PhysicsWorld& physics, std::vector<ContactTaker::Event>& ends,
                              std::vector<ContactTaker::Event>& starts) override {
                contacts.step(physics, *swarm, {ColliderShape::Circle, 0.1f, {}, {}}, kStep, false,
                              scene->view->getComponent<Collider>(), left, begins);
                // Each event pairs the contact's order, by which it can be sorted among the
                // world's own, with its place in the list it came from.
                for (uint32_t k = 0; k < left.size(); ++k) ends.push_back({left[k].order, k});
                for (uint32_t k = 0; k < begins.size(); ++k) starts.push_back({begins[k].order, k});
            }
            void tellContact(const ContactTaker::Event& e, bool begin) override {
                const int step = int(scene->world.clock().physicsStepCount);
                // The same index means a different contact in each list, so the flag has to pick
                // the list before anything is looked up.
                const SwarmContact& c = begin ? begins[e.index] : left[e.index];
                if (!begin) {
                    heard->push_back({step, swarm->extra(c.element), -1});
                    return;
                }
                for (size_t t = 0; t < scene->targets.size(); ++t)
                    if (&c.collider->entity() == scene->targets[t])
                        heard->push_back({step, swarm->extra(c.element), int(t)});
            }
        } owner;
        owner.swarm = &swarm;
        owner.scene = &scene;
        owner.heard = &heard;
        scene.physics.addContactTaker(&owner);
        for (size_t i = 0; i < plan.size(); ++i) {
            // The element reserves its serial at the very turn where an entity would have made its
            // collider, so element 1 falls between fliers 0 and 2.
            if (mixed && i % 2 == 1) {
                swarm.add({.position = plan[i].from,
                           .rotation = plan[i].rotation,
                           .speed = plan[i].speed,
                           .turn = plan[i].turn,
                           .layer = uint8_t(kElements),
                           .serial = scene.physics.reserveSerial()},
                          int(i));
                continue;
            }
            Entity& e = scene.world.createEntity("flier");
            e.setLayer(kElements);
            e.transform().setPosition(plan[i].from);
            e.transform().setRotation(plan[i].rotation);
            e.addComponent<Body>();
            e.addComponent<CircleCollider>().setRadius(0.1f);
            auto& f = e.addComponent<Flier>();
            f.speed = plan[i].speed;
            f.turn = plan[i].turn;
            f.index = int(i);
            f.events = &heard;
            f.targets = &scene.targets;
            f.view = scene.view;
        }
        scene.world.runPendingStarts();
        for (int s = 0; s < 60; ++s) scene.world.runPhysicsStep();
        // The owner is declared after the scene and so is destroyed before it; unregistering here
        // keeps the physics from holding a pointer to a dead object.
        scene.physics.removeContactTaker(&owner);
        // Copied while the scene still stands, because its teardown makes the fliers append more
        // to the original list, entries that are no part of the comparison.
        const std::vector<Heard> played = heard;
        return played;
    };
    const std::vector<Heard> alone = play(false), mixed = play(true);
    ASSERT_GT(alone.size(), 50u);
    // Fatal, since the loop below indexes both lists by the length of one.
    ASSERT_EQ(mixed.size(), alone.size());
    for (size_t k = 0; k < alone.size(); ++k) ASSERT_EQ(mixed[k], alone[k]) << k;
}

// The circle-against-many query finds exactly the elements a plain test of each finds, and
// none that has not been through a step.
TEST(OverlapSwarm, FindsWhatATestOfEachFindsAndOnlyPosedOnes) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-3, 3), turn(0, 360);
    Swarm<int> swarm;
    const SwarmShape capsule{ColliderShape::Capsule, 0, {0.2f, 0.8f}, CapsuleDirection::Vertical};
    for (int i = 0; i < 500; ++i)
        swarm.add(
            {.position = {across(rng), across(rng)}, .rotation = turn(rng), .layer = uint8_t(i % 2 ? 1 : 2)},
            i);
    swarm.move(0.02f);
    // Lies about 0.71 from the query's centre and on the queried layer, so only its missing step
    // can keep it out of the result.
    swarm.add({.position = {0, 0}, .layer = 1}, 500);  // not yet through a step
    std::vector<uint32_t> found;
    overlapSwarm(swarm, capsule, {0.5f, -0.5f}, 1.2f, layerMask(1), found);
    std::vector<uint32_t> expected;
    // Walks the indices upwards, so the query must also return its finds in ascending order.
    // Stopping at 500 leaves out the late element.
    for (uint32_t i = 0; i < 500; ++i) {
        if (swarm.layer[i] != 1) continue;
        // The capsule's segment, against a circle grown by its radius.
        const Vec2 up = swarm.up(i), c = swarm.position(i);
        const Vec2 a = c - up * 0.3f, b = c + up * 0.3f, p{0.5f, -0.5f};
        // Finds the nearest point of the segment, clamped to its ends. For an upright capsule at
        // the origin, a is (0, -0.3) and the ratio is -0.12 / 0.36, clamped to 0, so a itself is
        // nearest at about 0.54. The segment is 0.6 long, so the divisor is not zero.
        const float t = std::clamp(dot(p - a, b - a) / (b - a).lengthSquared(), 0.0f, 1.0f);
        if ((a + (b - a) * t - p).length() <= 1.2f + 0.1f) expected.push_back(i);
    }
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(found, expected);
}

// A watched circle answers every query within it as the whole swarm would, scaled elements,
// removals and elements that came after the step included, and refuses the rest.
TEST(OverlapSwarm, AWatchedCircleAnswersQueriesWithinItAsTheWholeSwarmDoes) {
    World world;
    PhysicsWorld& physics = addPhysics(world, settings());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> across(-4, 4), turn(0, 360), speed(0, 3);
    Swarm<int> swarm;
    const SwarmShape circle{ColliderShape::Circle, 0.15f, {}, CapsuleDirection::Vertical};
    for (int i = 0; i < 3000; ++i) {
        // Every seventh element is 2.5 times larger, so a query that used the plain 0.15 radius
        // would miss some at the rim.
        const float grow = i % 7 == 0 ? 2.5f : 1.0f;
        swarm.add({.position = {across(rng), across(rng)},
                   .rotation = turn(rng),
                   .speed = speed(rng),
                   .turn = i % 5 == 0 ? 90.0f : 0.0f,
                   .scale = {grow, grow},
                   .layer = uint8_t(i % 3 ? kElements : kTargets)},
                  i);
    }
    SwarmContacts contacts;
    std::vector<SwarmContact> left, begins;
    std::vector<uint32_t> watched, whole;
    EXPECT_FALSE(contacts.overlapWatched(swarm, circle, {0, 0}, 0.5f, kAllLayers, watched));  // nothing kept yet
    // The circle has to be named before the step, as it is during the step that its elements are
    // gathered.
    contacts.watch({0.3f, -0.2f}, 1.5f);
    contacts.step(physics, swarm, circle, kStep, false, nullptr, left, begins);
    // Removing and compacting after the step changes which index belongs to which element, so the
    // answers must follow the swarm as it is now.
    for (uint32_t i = 0; i < swarm.size(); i += 11) swarm.remove(i);
    swarm.add({.position = {0.3f, -0.2f}, .layer = kElements}, -1);  // not yet through a step
    swarm.compact();

    struct Query {
        Vec2 center;
        float radius;
        bool answered;
    };
    // A query is answered if its distance from the watched centre plus its radius stays within
    // 1.5. From (1.0, 0.3) the distance is about 0.86: radius 0.6 gives 1.46 and fits, 1.0 gives
    // 1.86 and does not. The first query fills the circle exactly.
    for (const Query& q : {Query{{0.3f, -0.2f}, 1.5f, true}, Query{{0.3f, -0.2f}, 0.6f, true},
                           Query{{1.0f, 0.3f}, 0.6f, true}, Query{{-0.59f, -0.2f}, 0.6f, true},
                           Query{{1.0f, 0.3f}, 1.0f, false}, Query{{3, 3}, 0.2f, false}}) {
        for (uint32_t mask : {kAllLayers, layerMask(kElements)}) {
            overlapSwarm(swarm, circle, q.center, q.radius, mask, whole);
            ASSERT_EQ(contacts.overlapWatched(swarm, circle, q.center, q.radius, mask, watched), q.answered)
                << q.center.x << ", " << q.center.y << " r " << q.radius;
            // After a refusal there is no answer to compare, only the refusal itself, checked just
            // above.
            if (!q.answered) continue;
            EXPECT_GT(whole.size(), 5u);
            EXPECT_EQ(watched, whole) << q.center.x << ", " << q.center.y << " r " << q.radius;
        }
    }
    contacts.forgetWatched();
    // This query would fit the circle watched before, so its refusal shows that the circle is
    // really gone.
    EXPECT_FALSE(contacts.overlapWatched(swarm, circle, {0.3f, -0.2f}, 0.5f, kAllLayers, watched));
}

}  // namespace
}  // namespace engine
