/*
 * Checks the world placement a transform reports against one worked out afresh from local values,
 * after changes at different levels of a parent chain. walk climbs to the root and combines local
 * values on the way back, and expectPlacedAsWalked compares that result with the transform's own
 * answers. One test runs a list of changes on a single world, each building on the last; the other
 * clones a small template under a moved holder.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/scene.h"

namespace engine::test {

namespace {

// The world placement summed up the chain by hand, as a reference for the shortcuts a
// transform takes (local values under holders at the origin, the cached axis).
struct Walked {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
};

Walked walk(const Transform& t) {
    if (!t.parent()) return {t.localPosition().xy(), t.localRotation(), t.localScale().xy()};
    Walked p = walk(*t.parent());
    // The parent's scale stretches the offset before the parent's rotation turns it. With the
    // holder turned 90 and scaled by 2, the bullet's local (1, 2) becomes (2, 4) and then (-4, 2).
    Vec2 local{t.localPosition().x * p.scale.x, t.localPosition().y * p.scale.y};
    return {p.position + rotate(local, p.rotation),
            p.rotation + t.localRotation(),
            {p.scale.x * t.localScale().x, p.scale.y * t.localScale().y}};
}

void expectPlacedAsWalked(const Transform& t, const std::string& when) {
    Walked w = walk(t);
    EXPECT_NEAR(t.position().x, w.position.x, 1e-4f) << when;
    EXPECT_NEAR(t.position().y, w.position.y, 1e-4f) << when;
    // Rotations are compared as plain sums of degrees, so being a full turn apart counts as a
    // difference, though the axis would be the same.
    EXPECT_NEAR(t.rotation(), w.rotation, 1e-4f) << when;
    EXPECT_NEAR(t.lossyScale().x, w.scale.x, 1e-5f) << when;
    Vec2 axis = t.axis();
    EXPECT_NEAR(axis.x, std::cos(w.rotation * kDegToRad), 1e-5f) << when;
    EXPECT_NEAR(axis.y, std::sin(w.rotation * kDegToRad), 1e-5f) << when;
    Vec2 up = t.up();
    EXPECT_NEAR(up.x, -axis.y, 1e-6f) << when;
    EXPECT_NEAR(up.y, axis.x, 1e-6f) << when;
}

}  // namespace

// A bullet parked under the pool's holders (both at the origin), and its sprite on it: every
// change up the chain must reach the child's world placement, whichever shortcut it took.
TEST(TransformTest, ChildrenFollowEveryChangeUpTheChain) {
    World world;
    Entity& pool = world.createEntity("pool");
    Entity& holder = world.createEntity("holder", &pool.transform());
    Entity& bullet = world.createEntity("bullet", &holder.transform());
    Entity& sprite = world.createEntity("sprite", &bullet.transform());
    bullet.transform().setLocalPosition({1, 2, 0});
    bullet.transform().setLocalRotation(30);

    // The order matters: nothing is reset between entries, so each starts from the placement the
    // previous one left.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"as built", [] {}},
        {"pool moved",
         [&] {
             pool.transform().setLocalPosition({3, -1, 0});
         }},
        {"pool back at the origin",
         [&] {
             pool.transform().setPosition(Vec2{0, 0});
         }},
        {"holder turned", [&] { holder.transform().setLocalRotation(90); }},
        {"holder scaled",
         [&] {
             holder.transform().setLocalScale({2, 2, 1});
         }},
        {"holder plain again",
         [&] {
             holder.transform().setLocalRotation(0);
             holder.transform().setLocalScale({1, 1, 1});
         }},
        {"bullet turned in world terms", [&] { bullet.transform().setRotation(-45); }},
        {"bullet spun", [&] { bullet.transform().rotate(400); }},
        {"sprite turned apart", [&] { sprite.transform().setRotation(10); }},
        {"sprite offset",
         [&] {
             sprite.transform().setLocalPosition({0, 0.5f, 0});
         }},
        {"bullet taken out as a root", [&] { bullet.transform().setParent(nullptr); }},
        {"pool moved while the bullet is out",
         [&] {
             // The bullet is a root here, so this must not move it or its sprite. Parking it again
             // brings the moved pool back into its chain.
             pool.transform().setLocalPosition({-2, 0, 0});
         }},
        {"bullet parked again", [&] { bullet.transform().setParent(&holder.transform()); }},
        {"world position set under a moved pool",
         [&] {
             bullet.transform().setPosition(Vec2{4, 4});
         }},
    };
    for (const auto& [when, change] : changes) {
        change();
        // Reading all three after every change means a value cached at one step would show as
        // stale at the next.
        for (const Transform* t : {&holder.transform(), &bullet.transform(), &sprite.transform()})
            expectPlacedAsWalked(*t, when + ", " + t->entity().name());
    }
    // The pool is at x -2 and the holder at its origin, so the bullet needs a local x of 6 to land
    // on 4.
    EXPECT_NEAR(bullet.transform().position().x, 4, 1e-5f);
}

// Clones take their template's placement with them, and come out right under a moved parent.
TEST(TransformTest, ClonesArePlacedLikeTheirTemplates) {
    World world;
    Entity& proto = world.createPrototype("proto");
    Entity& child = world.createEntity("child", &proto.transform());
    child.transform().setLocalPosition({0, 1, 0});
    proto.transform().setLocalRotation(90);
    Entity& holder = world.createEntity("holder");
    holder.transform().setLocalPosition({5, 0, 0});
    Entity& copy = world.clone(proto, {.parent = &holder.transform()});
    expectPlacedAsWalked(copy.transform(), "clone");
    expectPlacedAsWalked(*copy.transform().child(0), "clone's child");
    // The child's (0, 1) turned by the template's 90 degrees is (-1, 0); the holder's 5 brings x
    // to 4.
    EXPECT_NEAR(copy.transform().child(0)->position().x, 4, 1e-5f);
}

}  // namespace engine::test
