#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

constexpr int kEnemy = 11, kEnemyBullet = 13;

class Queries : public ::testing::Test {
protected:
    // A column of enemies straight up from the origin, made farthest first (so creation order
    // and distance order differ), a pair side by side at equal distance, and enemy bullets.
    void SetUp() override {
        box("far", {0, 15}, {1, 1}, kEnemy);
        box("near", {0, 5}, {1, 1}, kEnemy);
        box("mid", {0.3f, 10}, {1, 1}, kEnemy);
        box("twinRight", {1.8f, 8}, {1, 1}, kEnemy);
        box("twinLeft", {-1.8f, 8}, {1, 1}, kEnemy);
        circle("bullet1", {0, 1}, 0.1f, kEnemyBullet);
        circle("bullet2", {0.5f, 1}, 0.1f, kEnemyBullet);
        world.runPhysicsStep();
    }
    Entity& box(const std::string& name, Vec2 at, Vec2 size, int layer, float degrees = 0) {
        Entity& e = world.createEntity(name);
        e.setLayer(layer);
        e.transform().setPosition(at);
        e.transform().setRotation(degrees);
        e.addComponent<BoxCollider>().setSize(size);
        return e;
    }
    Entity& circle(const std::string& name, Vec2 at, float radius, int layer) {
        Entity& e = world.createEntity(name);
        e.setLayer(layer);
        e.transform().setPosition(at);
        e.addComponent<CircleCollider>().setRadius(radius);
        return e;
    }
    static std::vector<std::string> names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->entity().name());
        return out;
    }
    static std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.collider->entity().name());
        return out;
    }

    World world;
    PhysicsWorld& physics = addPhysics(world);
};

TEST_F(Queries, CastsReturnHitsInOrderOfDistance) {
    // Lock-on corridor: a circle of radius 1.5 straight up over 40 units; the game keeps the
    // last qualifying hit, so the farthest enemy. The twins touch the corridor at equal
    // distance and keep their creation order.
    auto corridor = physics.circleCastAll({0, 0}, 1.5f, {0, 1}, 40, layerMask(kEnemy));
    EXPECT_EQ(names(corridor), (std::vector<std::string>{"near", "twinRight", "twinLeft", "mid", "far"}));
    EXPECT_NEAR(corridor[0].distance, 3, 1e-4);  // the cast circle's top touches y = 4.5
    EXPECT_NEAR(corridor[0].point.y, 4.5f, 1e-4);
    EXPECT_NEAR(corridor[0].centroid.y, 3, 1e-4);
    EXPECT_NEAR(corridor[1].distance, corridor[2].distance, 1e-6);
    // Lightning: a thinner cast takes the last hit as well.
    auto lightning = physics.circleCastAll({0, 0}, 0.6f, {0, 1}, 40, layerMask(kEnemy));
    EXPECT_EQ(lightning.back().collider->entity().name(), "far");
    // Laser: the nearest hit of a ray, ending on the enemy's edge.
    auto laser = physics.raycast({0, 0}, {0, 1}, 50, layerMask(kEnemy));
    ASSERT_TRUE(laser);
    EXPECT_EQ(laser->collider->entity().name(), "near");
    EXPECT_NEAR(laser->point.y, 4.5f, 1e-5);
    EXPECT_NEAR(laser->normal.y, -1, 1e-5);
    EXPECT_EQ(names(physics.raycastAll({0, 0}, {0, 1}, 50, layerMask(kEnemy))),
              (std::vector<std::string>{"near", "mid", "far"}));
    // Beyond the ray's length, nothing; on all layers the bullet comes first.
    EXPECT_FALSE(physics.raycast({0, 0}, {0, 1}, 4.4f, layerMask(kEnemy)));
    EXPECT_EQ(physics.raycast({0, 0}, {0, 1}, 50)->collider->entity().name(), "bullet1");
}

TEST_F(Queries, OverlapsFilterByLayerAndComeInCreationOrder) {
    EXPECT_EQ(names(physics.overlapCircle({0, 3}, 2.1f)),
              (std::vector<std::string>{"near", "bullet1", "bullet2"}));
    EXPECT_EQ(names(physics.overlapCircle({0, 3}, 2.1f, layerMask(kEnemyBullet))),
              (std::vector<std::string>{"bullet1", "bullet2"}));
    // The circle reaches the near enemy's edge (y = 4.5) only from 1.5 units.
    EXPECT_TRUE(physics.overlapCircle({0, 3}, 1.49f, layerMask(kEnemy)).empty());
    // The camera's view on the enemy layer; corners in either order.
    EXPECT_EQ(names(physics.overlapRect({5.625f, 10}, {-5.625f, -10}, layerMask(kEnemy))),
              (std::vector<std::string>{"near", "mid", "twinRight", "twinLeft"}));
    EXPECT_EQ(names(physics.overlapRect({-5, 14.5f}, {5, 20}, layerMask(kEnemy))),
              (std::vector<std::string>{"far"}));
}

TEST_F(Queries, RotatedBoxAndScaledCircleHitExactlyAtTheirEdges) {
    Entity& bar = box("bar", {20, 0}, {2, 1}, 0, 90);  // 1 wide, 2 tall once turned
    Entity& ball = circle("ball", {30, 0}, 0.5f, 0);
    ball.transform().setLocalScale({2, 3, 1});  // radius 1.5: the larger scale
    Entity& pill = world.createEntity("pill");
    pill.transform().setPosition(Vec2{40, 0});
    pill.addComponent<CapsuleCollider>().setSize({1, 3});
    world.runPhysicsStep();
    const float e = 1e-3f;
    struct Case {
        Vec2 at;
        bool hit;
    };
    const Case barCases[] = {{{20.5f - e, 0.99f}, true}, {{20.5f + e, 0}, false}, {{20, 1 + e}, false}};
    for (const Case& c : barCases)
        EXPECT_EQ(physics.overlapCircle(c.at, 0).size(), c.hit ? 1u : 0u) << c.at.x << "," << c.at.y;
    const Case ballCases[] = {{{30, 1.5f - e}, true}, {{30, 1.5f + e}, false}, {{31.5f - e, 0}, true}};
    for (const Case& c : ballCases)
        EXPECT_EQ(physics.overlapCircle(c.at, 0).size(), c.hit ? 1u : 0u) << c.at.x << "," << c.at.y;
    const Case pillCases[] = {{{40, 1.5f - e}, true}, {{40.45f, 1.45f}, false}, {{40.5f - e, 0.9f}, true}};
    for (const Case& c : pillCases)
        EXPECT_EQ(physics.overlapCircle(c.at, 0).size(), c.hit ? 1u : 0u) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(physics.raycast({25, 0.9f}, {-1, 0}, 10)->point.x, 20.5f, 1e-4);
    EXPECT_NEAR(physics.raycast({30, 5}, {0, -1}, 10)->point.y, 1.5f, 1e-4);
    EXPECT_NEAR(physics.raycast({40, 5}, {0, -1}, 10)->point.y, 1.5f, 1e-4);
    (void)bar;
}

TEST_F(Queries, SeeTheLastStepUntilSynced) {
    Entity& late = circle("late", {0, 3}, 0.5f, kEnemy);
    Collider* nearEnemy = physics.overlapCircle({0, 5}, 0.1f, layerMask(kEnemy)).at(0);
    nearEnemy->setEnabled(false);
    // Switched off since the step: never returned. Enabled since: found from the next step.
    EXPECT_TRUE(physics.overlapCircle({0, 3}, 2, layerMask(kEnemy)).empty());
    physics.syncTransforms();
    EXPECT_EQ(names(physics.overlapCircle({0, 3}, 2, layerMask(kEnemy))), (std::vector<std::string>{"late"}));
    late.transform().setPosition(Vec2{0, -30});
    world.runPhysicsStep();
    EXPECT_TRUE(physics.overlapCircle({0, 3}, 2, layerMask(kEnemy)).empty());
}

TEST_F(Queries, DebugOutlinesTraceEveryCollider) {
    World w;
    PhysicsWorld& p = addPhysics(w);
    Entity& b = w.createEntity("box");
    b.transform().setPosition(Vec2{1, 1});
    b.addComponent<BoxCollider>().setSize({2, 4});
    Entity& c = w.createEntity("circle");
    c.setLayer(3);
    c.addComponent<CircleCollider>().setRadius(2);
    w.runPhysicsStep();
    auto lines = p.debugOutlines();
    int boxLines = 0;
    for (const DebugLine& l : lines) {
        if (l.layer == 0) {
            ++boxLines;
            EXPECT_NEAR(std::abs(l.a.x - 1), 1, 1e-6);  // corners only
            EXPECT_NEAR(std::abs(l.a.y - 1), 2, 1e-6);
        } else {
            EXPECT_NEAR(l.a.length(), 2, 1e-5);
        }
    }
    EXPECT_EQ(boxLines, 4);
    EXPECT_GE(lines.size() - 4, 16u);
}

TEST(LayerMatrixContent, TheGamesLayersMeetAsDesigned) {
    std::ifstream file(std::string(QV_SOURCE_CONTENT_DIR) + "/physics.json");
    ASSERT_TRUE(file);
    LayerMatrix m = readLayerMatrix(Json::parse(file));
    const int player = m.layerNamed("Player"), enemy = m.layerNamed("Enemy"),
              playerBullet = m.layerNamed("PlayerBullet"), enemyBullet = m.layerNamed("EnemyBullet"),
              pickup = m.layerNamed("Pickup"), camera = m.layerNamed("CameraArea"),
              walls = m.layerNamed("Default");
    EXPECT_EQ(player, 10);
    EXPECT_EQ(enemy, 11);
    EXPECT_EQ(playerBullet, 12);
    EXPECT_EQ(enemyBullet, 13);
    EXPECT_EQ(pickup, 14);
    EXPECT_EQ(camera, 15);
    EXPECT_TRUE(m.meets(playerBullet, enemy) && m.meets(enemy, playerBullet));
    EXPECT_TRUE(m.meets(playerBullet, walls));
    EXPECT_TRUE(m.meets(enemyBullet, player) && m.meets(enemyBullet, camera));
    // A bullet that leaves the view is removed, whichever side fired it.
    EXPECT_TRUE(m.meets(playerBullet, camera));
    EXPECT_TRUE(m.meets(pickup, player));
    EXPECT_FALSE(m.meets(playerBullet, enemyBullet));
    EXPECT_FALSE(m.meets(enemyBullet, enemyBullet));
    EXPECT_FALSE(m.meets(pickup, enemy));
}

TEST(LayerMatrixContent, BadEntriesAreNamed) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"layers": {"A": 32}})", "layers.A"},
        {R"({"layers": {"A": 1, "B": 1}})", "already"},
        {R"({"layers": {"A": 1}, "meets": [["A", "C"]]})", "unknown layer \"C\""},
        {R"({"layers": {"A": 1}, "meets": [["A"]]})", "meets[0]"},
        {R"({"layer": {}})", "unknown member"},
        {R"({"layers": [], "meets": []})", "layers: expected an object"},
        {R"({"layers": {"A": 1}, "meets": {"A": "A"}})", "meets: expected a list"},
        {R"({"layers": {"A": "one"}})", "layers.A"},
    };
    // A deep member is read where it lies, never copied (a copy recursed as deep).
    Json deep = Json::array();
    for (int i = 0; i < 100000; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    Json file = {{"layers", {{"A", 1}}}};
    file["meets"] = std::move(deep);
    try {
        readLayerMatrix(file);
        ADD_FAILURE() << "a deep meets entry was accepted";
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), "meets[0]: expected two layer names");
    }
    // Through the content parser a file that deep is refused before it is read.
    try {
        parseContentJson(
            R"({"layers": {"A": 1}, "meets": )" + std::string(10000, '[') + std::string(10000, ']') + "}",
            "content/physics.json");
        ADD_FAILURE() << "a deep physics.json was parsed";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "content/physics.json: nested deeper than 64 levels at line 1");
    }
    for (const Case& c : cases) {
        try {
            readLayerMatrix(Json::parse(c.json));
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
