// A cloned tree's entities and components are made side by side in one block, in clone order,
// each on a cache line of its own; the block is given back once the whole tree is gone and
// the next clone of the same template takes it, while handles and callbacks behave as for
// any entity.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

struct Piece : Component {
    std::string label = "piece";
    float payload[20] = {};  // a component of more than one line
    static void describe(Fields<Piece>& f) { f.field("label", &Piece::label); }
    void onEnabled() override { journal.push_back(label + ".enabled"); }
    void onDisabled() override { journal.push_back(label + ".disabled"); }
    void onDestroyed() override { journal.push_back(label + ".destroyed"); }
};

static_assert(sizeof(Piece) > 128 && sizeof(Piece) <= 192, "three lines");

struct Tag : Component {};

uintptr_t address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

class CloneBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        Entity& child = world.createEntity("sprite", &proto.transform());
        proto.addComponent<Piece>().label = "root";
        proto.addComponent<Tag>();
        child.addComponent<Piece>().label = "child";
    }
    // Every object of a clone of `proto`, in clone order: entity, its components, then the child's.
    std::vector<const void*> objects(const Entity& root) {
        const Entity& child = root.transform().child(0)->entity();
        return {&root, root.components()[0].get(), root.components()[1].get(), &child,
                child.components()[0].get()};
    }
    World world;
    Entity& proto = world.createPrototype("bullet");
};

TEST_F(CloneBlockTest, ATreeIsLaidOutInCloneOrderOnCacheLines) {
    Entity& a = world.clone(proto);
    Entity& b = world.clone(proto);
    const auto piecesA = objects(a), piecesB = objects(b);
    for (size_t i = 0; i < piecesA.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(address(piecesA[i]) % 64, 0u);
        if (i > 0) {
            EXPECT_GT(address(piecesA[i]), address(piecesA[i - 1]));
        }
    }
    // The whole tree within a few lines of its entity, and the next clone right after it: past
    // the last piece's three lines, the next block's header line and at most one spare line,
    // which makes the stride from tree to tree an odd number of lines.
    EXPECT_LT(address(piecesA.back()) - address(piecesA.front()), 1024u);
    const size_t gap = address(piecesB.front()) - address(piecesA.back());
    EXPECT_TRUE(gap == 4 * 64u || gap == 5 * 64u) << gap;
    EXPECT_EQ((address(piecesB.front()) - address(piecesA.front())) / 64 % 2, 1u);
}

TEST_F(CloneBlockTest, ABlockComesBackOnlyWhenItsWholeTreeIsGone) {
    Entity& first = world.clone(proto);
    const std::vector<const void*> firstPieces = objects(first);
    Entity& child = first.transform().child(0)->entity();
    EntityRef childRef(&child), rootRef(&first);
    journal.clear();

    world.destroy(child);  // the child alone: the root lives on in the block
    world.endFrame();
    EXPECT_FALSE(childRef);
    ASSERT_TRUE(rootRef);
    EXPECT_EQ(first.getComponent<Piece>()->label, "root");
    EXPECT_EQ(journal, (std::vector<std::string>{"child.disabled", "child.destroyed"}));
    Entity& second = world.clone(proto);
    EXPECT_NE(objects(second).front(), firstPieces.front());  // a block of its own

    world.destroy(first);
    world.endFrame();
    EXPECT_FALSE(rootRef);
    journal.clear();
    Entity& third = world.clone(proto);  // takes the first block back, piece for piece
    EXPECT_EQ(objects(third), firstPieces);
    EXPECT_EQ(third.getComponent<Piece>()->label, "root");
    EXPECT_EQ(third.transform().child(0)->entity().getComponent<Piece>()->label, "child");
    EXPECT_EQ(journal, (std::vector<std::string>{"root.enabled", "child.enabled"}));
    EXPECT_EQ(world.entityCount(), 6u);  // the prototype, second and third, each with its child
}

TEST_F(CloneBlockTest, AComponentAddedToACloneLaterLivesAndGoesWithIt) {
    Entity& copy = world.clone(proto);
    Piece& added = copy.addComponent<Piece>();
    added.label = "added";
    EntityRef ref(&copy);
    journal.clear();
    world.destroy(copy);
    world.endFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal, (std::vector<std::string>{"root.disabled", "added.disabled", "child.disabled",
                                                 "root.destroyed", "added.destroyed", "child.destroyed"}));
}

}  // namespace
