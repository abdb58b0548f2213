/*
 * Checks how elements keep their index order while handles follow them. An add gives a handle,
 * find turns it into the element's present index, and that index reads the field arrays and the
 * Extra. A removal leaves a hole that size() still counts until tidy() finds enough of them to
 * close up, so an index taken earlier can go stale where a handle does not. The motion tests step
 * elements with move() and read back position, rotation and flags.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/swarm.h"

namespace engine {
namespace {

struct Extra {
    int id = 0;
};

// Holes lie within size() until they are closed up, so live() is asked before an element is read.
std::vector<int> idsInOrder(const Swarm<Extra>& swarm) {
    std::vector<int> ids;
    for (uint32_t i = 0; i < swarm.size(); ++i)
        if (swarm.live(i)) ids.push_back(swarm.extra(i).id);
    return ids;
}

TEST(Swarm, AHandleReadsEmptyOnceItsElementIsRemovedEvenWhenItsSlotServesAnother) {
    Swarm<Extra> swarm;
    const SwarmHandle a = swarm.add({}, {1});
    const SwarmHandle b = swarm.add({}, {2});
    EXPECT_FALSE(SwarmHandle{});
    EXPECT_EQ(swarm.find(SwarmHandle{}), SwarmCore::npos);
    swarm.remove(swarm.find(a));
    EXPECT_EQ(swarm.find(a), SwarmCore::npos);
    const SwarmHandle c = swarm.add({}, {3});  // takes a's slot
    // Same slot, yet a still finds nothing below: a handle must hold more than its slot number, or
    // a would now read c's element.
    EXPECT_EQ(c.slot, a.slot);
    EXPECT_EQ(swarm.find(a), SwarmCore::npos);
    ASSERT_NE(swarm.find(c), SwarmCore::npos);
    EXPECT_EQ(swarm.extra(swarm.find(c)).id, 3);
    EXPECT_EQ(swarm.extra(swarm.find(b)).id, 2);
    swarm.remove(swarm.find(b));
    swarm.remove(swarm.find(b));  // a second removal finds nothing to remove
    EXPECT_EQ(swarm.count(), 1u);
}

TEST(Swarm, ElementsKeepTheOrderTheyCameInThroughHolesAndCompaction) {
    Swarm<Extra> swarm;
    std::vector<SwarmHandle> handles;
    for (int id = 0; id < 300; ++id) handles.push_back(swarm.add({.position = {float(id), 0}}, {id}));
    for (int id = 0; id < 300; id += 5) swarm.remove(swarm.find(handles[size_t(id)]));
    swarm.tidy();  // a fifth gone: the holes stay
    EXPECT_EQ(swarm.size(), 300u);
    // With ids 1, 6, 11 and so on gone too, 120 of 300 are removed.
    for (int id = 1; id < 300; id += 5) swarm.remove(swarm.find(handles[size_t(id)]));
    swarm.tidy();  // two fifths gone: closed up
    EXPECT_EQ(swarm.size(), 180u);
    std::vector<int> expected;
    for (int id = 0; id < 300; ++id)
        if (id % 5 > 1) expected.push_back(id);
    EXPECT_EQ(idsInOrder(swarm), expected);
    for (int id : expected) {
        const uint32_t i = swarm.find(handles[size_t(id)]);
        ASSERT_NE(i, SwarmCore::npos) << id;
        EXPECT_EQ(swarm.extra(i).id, id);
        EXPECT_EQ(swarm.x[i], float(id)) << "every field moves with its element";
    }
}

TEST(Swarm, AnElementFliesAlongItsUpAxisAndTurnsFirstUnlessHeld) {
    Swarm<Extra> swarm;
    const uint32_t i = swarm.find(swarm.add({.rotation = 90, .speed = 2, .turn = 90}, {}));
    // Up at 135 degrees is (-0.7071, -0.7071), and speed 2 for half a second covers one unit.
    // Flying before turning would end at (-1, 0).
    swarm.move(0.5f);  // turns to 135 degrees, then flies half a second
    EXPECT_FLOAT_EQ(swarm.rotation[i], 135);
    EXPECT_NEAR(swarm.x[i], -0.7071f, 1e-4f);
    EXPECT_NEAR(swarm.y[i], -0.7071f, 1e-4f);
    EXPECT_TRUE(swarm.flags[i] & SwarmCore::kMoved);
    // The step before raised kMoved, so a held step has to clear it.
    swarm.move(0.5f, true);
    EXPECT_FLOAT_EQ(swarm.rotation[i], 135);
    EXPECT_NEAR(swarm.x[i], -0.7071f, 1e-4f);
    EXPECT_FALSE(swarm.flags[i] & SwarmCore::kMoved);
    EXPECT_EQ(swarm.bodyVelocity(i, {9, 9}), Vec2{}) << "held, its body stands";
}

// The first step of one that joins with a drift moves it by the drift, unturned; one that
// joins late waits a step, unposed.
TEST(Swarm, TheFirstStepOfADriftingOrLateElement) {
    Swarm<Extra> swarm;
    const SwarmHandle drifting =
        swarm.add({.speed = 5, .turn = 90, .flags = SwarmCore::kDrift, .drift = {1, 0}}, {});
    const SwarmHandle late = swarm.add({.speed = 5, .flags = SwarmCore::kLate}, {});
    // An ordinary step would turn the drifting one to 90 degrees and fly it to (-5, 0).
    swarm.move(1);
    const uint32_t d = swarm.find(drifting), l = swarm.find(late);
    EXPECT_EQ(swarm.position(d), (Vec2{1, 0}));
    EXPECT_FLOAT_EQ(swarm.rotation[d], 0);
    EXPECT_EQ(swarm.bodyVelocity(d, {1, 0}), (Vec2{1, 0})) << "its body keeps what it came with";
    EXPECT_EQ(swarm.position(l), Vec2{});
    EXPECT_FALSE(swarm.flags[l] & SwarmCore::kPosed);
    swarm.move(1);
    EXPECT_FLOAT_EQ(swarm.rotation[d], 90);
    EXPECT_NEAR(swarm.y[l], 5, 1e-5f);
    EXPECT_TRUE(swarm.flags[l] & SwarmCore::kPosed);
}

}  // namespace
}  // namespace engine
