/*
 * Loads the game's real content and checks what the projectile code relies on: bullet and effect
 * templates, the pool's tables, coins, the camera's area and the walls. Two tables tie content ids
 * to enum values, and the tests walk them with the id in the failure text. Templates are mostly
 * inspected in place, but the pool is cloned and its pending start run, because that is when it
 * fills its lists. The test of bad tables writes small documents of its own and compares the
 * loader's error messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/audio.h"
#include "engine/content/content.h"
#include "engine/physics/physics.h"
#include "engine/render/content_section.h"
#include "game/core/tag_names.h"
#include "game/enemies/coin.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/shooter.h"
#include "game/registry.h"
#include "tests/game/game_content.h"

namespace {

// The game's own content folder, loaded as the program loads it.
class ProjectileContent : public ::testing::Test, protected GameContent {
protected:
    // Runs before each test body, so templates can be looked up at once; a pool or other object
    // still has to be cloned from its template by the test that needs it.
    void SetUp() override { loadContent(world); }
    engine::World world;
};

using BT = game::ObjectPool::BulletType;
using ET = game::ObjectPool::EffectType;

// Each kind's template, by the id content gives it.
constexpr struct {
    const char* id;
    BT kind;
} kBulletKinds[] = {
    {"bullet_needle", BT::Type1},       {"bullet_small_orb", BT::Type2},
    {"bullet_medium_orb", BT::Type3},   {"bullet_arrowhead", BT::Type4},
    {"bullet_missile", BT::Type5},      {"bullet_beam_segment", BT::Type6},
    {"bullet_rail_bolt", BT::Type7},    {"bullet_homing_laser", BT::Type8},
    {"bullet_rice", BT::Type9},         {"bullet_enemy_homing_laser", BT::Type10},
    {"bullet_homing_dart", BT::Type11}, {"bullet_burst_orb", BT::Type12},
};
constexpr struct {
    const char* id;
    ET kind;
} kEffectKinds[] = {
    {"effect_hit_spark", ET::Type1},       {"effect_small_explosion", ET::Type2},
    {"effect_large_explosion", ET::Type3}, {"effect_boss_explosion", ET::Type4},
    {"effect_cancel_spark", ET::Type5},    {"effect_missile_blast", ET::Type6},
    {"effect_laser_muzzle", ET::Type7},    {"effect_fire_muzzle", ET::Type8},
    {"effect_lightning", ET::Type9},       {"effect_high_voltage", ET::Type10},
    {"effect_power_up_flash", ET::Type11}, {"effect_graze_spark", ET::Type12},
};

// Checks whose result is dereferenced later are ASSERTs, which leave the test at the first broken
// kind. The rest are EXPECTs, so one run can report several faults in a template.
TEST_F(ProjectileContent, EveryBulletKindHasASpriteABodyAndAFittedCollider) {
    for (const auto& [id, kind] : kBulletKinds) {
        SCOPED_TRACE(id);
        engine::Entity* t = content->findTemplate(id);
        ASSERT_NE(t, nullptr);
        auto* bullet = t->getComponent<game::Bullet>();
        ASSERT_NE(bullet, nullptr);
        // The kind is stored in the template itself, apart from its slot in the pool's table, so
        // the two could disagree; this pins the template's side.
        EXPECT_EQ(bullet->bulletType, kind);
        ASSERT_TRUE(bullet->spriteRenderer);
        EXPECT_NE(bullet->spriteRenderer->sprite, nullptr);
        EXPECT_NE(t->getComponent<engine::Body>(), nullptr);
        EXPECT_NE(t->getComponent<engine::Collider>(), nullptr);
        EXPECT_NE(bullet->destroyedEffect, ET::None);
    }
    // The chain needs no null checks: the loop has already asserted that this id has a template
    // with a Bullet.
    auto* orb = content->findTemplate("bullet_burst_orb")->getComponent<game::Bullet>();
    ASSERT_TRUE(orb->shooter) << "the large orb bursts";
    EXPECT_EQ(orb->shooter->targetTag, "Player");
}

TEST_F(ProjectileContent, ThePoolTemplateNamesEveryKindAndWarmsUp) {
    engine::Entity* t = content->findTemplate("object_pool");
    ASSERT_NE(t, nullptr);
    // Warm-up clones templates that carry bodies and colliders, so the world gets its physics
    // before the pool is cloned.
    engine::addPhysics(world);
    engine::Entity& e = world.clone(*t);
    auto* pool = e.getComponent<game::ObjectPool>();
    for (const auto& [id, kind] : kBulletKinds) {
        game::Bullet* slot = pool->TemplateOf(kind);
        ASSERT_NE(slot, nullptr) << id;
        // Addresses are compared because the cloned pool must still refer to the very templates
        // content holds, not to copies made along with it.
        EXPECT_EQ(&slot->entity(), content->findTemplate(id)) << id;
    }
    for (const auto& [id, kind] : kEffectKinds) {
        game::Effect* slot = pool->TemplateOf(kind);
        ASSERT_NE(slot, nullptr) << id;
        EXPECT_EQ(&slot->entity(), content->findTemplate(id)) << id;
    }
    // The lists are filled by the pool's start, so their sizes mean nothing before this call.
    world.runPendingStarts();
    // Bullet lists count from Type1 at 0, so index 3 is Type4. Effect lists have None at 0, so
    // index 1 is Type1.
    EXPECT_EQ(pool->objectList_bullet[0].size(), 600u);
    EXPECT_EQ(pool->objectList_bullet[3].size(), 600u);
    EXPECT_EQ(pool->objectList_effect[1].size(), 600u);
    // Every effect ends by itself within its 2 s.
    for (const auto& [id, kind] : kEffectKinds) pool->InstantiateEffect(kind);
    // 125 steps of 1/60 s make about 2.08 s, just past the limit, so an effect that fails to end
    // is still active below.
    for (int i = 0; i < 125; ++i) world.step(1.0f / 60);
    for (engine::Entity* root : world.roots())
        if (root->getComponent<game::Effect>()) {
            EXPECT_FALSE(root->activeSelf()) << root->name();
        }
}

// The brightest pixel of a sprite as it is drawn (premultiplied: colour times coverage), 0..1.
float PeakBrightness(const engine::Atlas& atlas, const engine::Sprite& sprite) {
    const engine::Image& page = atlas.pages()[sprite.texture].image;
    // Texture coordinates are fractions of the page. Adding 0.5 before the cast rounds to the
    // nearest pixel: a left edge that comes out as 36.9999 gives 37, where plain truncation would
    // give 36 and read a neighbour's column.
    const int x0 = static_cast<int>(sprite.u0 * static_cast<float>(page.width) + 0.5f);
    const int y0 = static_cast<int>(sprite.v0 * static_cast<float>(page.height) + 0.5f);
    float peak = 0;
    for (int y = y0; y < y0 + sprite.heightPixels; ++y)
        for (int x = x0; x < x0 + sprite.widthPixels; ++x) {
            const uint8_t* p = page.pixel(x, y);
            // The weights are the Rec. 709 luma ones and add up to 1, so opaque white gives 1 and
            // pure red about 0.21. Alpha is not read because the colour already includes it: white
            // at half coverage is stored as about 128 and gives 0.5.
            peak = std::max(peak, (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255);
        }
    return peak;
}

// Readability: the ship's own shots are drawn under the enemies' bullets and never as bright as
// the dimmest of them, so a screen full of shots never hides what must be dodged.
TEST_F(ProjectileContent, EnemyBulletsAreDrawnOverTheShipsShotsAndOutshineThem) {
    // Each value starts at the far end of its range, so the first bullet of its side replaces it.
    // With no own shots found, brightestOwn stays 0 and the last check fails.
    float dimmestEnemy = 1, brightestOwn = 0;
    int lowestEnemyLayer = 1000, highestOwnLayer = -1000;
    for (const auto& [id, kind] : kBulletKinds) {
        const engine::Entity* t = content->findTemplate(id);
        const auto* sprite = t->getComponent<game::Bullet>()->spriteRenderer.get();
        ASSERT_TRUE(sprite && sprite->sprite) << id;
        const float peak = PeakBrightness(atlas, *sprite->sprite);
        // The side is taken from the template's layer, not from its id; a kind on some other layer
        // counts for neither side.
        if (t->layer() == game::Layers::EnemyBullet) {
            dimmestEnemy = std::min(dimmestEnemy, peak);
            lowestEnemyLayer = std::min(lowestEnemyLayer, sprite->sortingLayer);
        } else if (t->layer() == game::Layers::PlayerBullet) {
            brightestOwn = std::max(brightestOwn, peak);
            highestOwnLayer = std::max(highestOwnLayer, sprite->sortingLayer);
        }
    }
    // The extremes are compared, so one bright shot or one dim enemy bullet is enough to fail,
    // whatever the averages are.
    EXPECT_LT(brightestOwn, dimmestEnemy);
    EXPECT_LT(highestOwnLayer, lowestEnemyLayer);
    // Without this floor, black shots would satisfy both checks above.
    EXPECT_GT(brightestOwn, 0.3f) << "yet the shots show against a dark sky";
}

// A pool table as content writes it: a row of each kind in order, kinds numbered from `first`.
template <class Kind>
engine::Json KindRows(size_t first = 0) {
    // Starting from an explicit array keeps the result an array even when `first` leaves no rows;
    // a default value would be null.
    engine::Json rows = engine::Json::array();
    const auto& names = engine::EnumNames<Kind>::names;
    // The inner braces make an object with the single member "kind". Effects pass 1 as `first` to
    // skip None, which has a name but no row in the table.
    for (size_t i = first; i < std::size(names); ++i) rows.push_back({{"kind", names[i]}});
    return rows;
}

// Every case starts from the same valid tables and makes one change. The first case changes
// nothing and must load, which shows that the errors of the others come from their change.
TEST_F(ProjectileContent, APoolTableWithoutEveryKindInOrderIsAContentError) {
    struct Case {
        std::function<void(engine::Json& bullets, engine::Json& effects, engine::Json& coins)> change;
        std::string message;  // empty: it loads
    };
    // The limits are tried one step outside, at -1 and 20001. The swap puts two rows out of place,
    // and the message expected is for the first of them, row 1.
    const Case cases[] = {
        {[](engine::Json&, engine::Json&, engine::Json&) {}, ""},
        {[](engine::Json& b, engine::Json&, engine::Json&) { std::swap(b[1], b[2]); },
         "ObjectPool.bulletTemplates[1].kind: expected SmallOrb, found MediumOrb"},
        {[](engine::Json&, engine::Json& e, engine::Json&) { e.erase(11); },
         "ObjectPool.effectTemplates: 11 rows; expected one for each of the 12 kinds, in order from "
         "HitSpark"},
        {[](engine::Json&, engine::Json& e, engine::Json&) {
             // This makes row 0 the wrong kind as well, yet the error expected is the row count:
             // 12 kinds and None make 13.
             e.insert(e.begin(), engine::Json{{"kind", "None"}});
         },
         "ObjectPool.effectTemplates: 13 rows"},
        {[](engine::Json&, engine::Json&, engine::Json& c) { c[1]["warmUp"] = -1; },
         "ObjectPool.coinTemplates[1].warmUp: -1 is outside 0 to 20000"},
        {[](engine::Json& b, engine::Json&, engine::Json&) { b[3]["warmUp"] = 20001; },
         "ObjectPool.bulletTemplates[3].warmUp: 20001 is outside 0 to 20000"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one case's change can't leak into the next.
        engine::Json bullets = KindRows<BT>(), effects = KindRows<ET>(1),
                     coins = KindRows<game::ObjectPool::CoinType>();
        c.change(bullets, effects, coins);
        // The doubled braces after "templates" and "components" make one-element arrays, each
        // holding an object.
        const engine::Json pool = {{"templates",
                                    {{{"id", "pool"},
                                      {"components",
                                       {{{"type", "ObjectPool"},
                                         {"bulletTemplates", bullets},
                                         {"effectTemplates", effects},
                                         {"coinTemplates", coins}}}}}}}};
        // A new world and loader per case keep a load that failed halfway from affecting the next.
        // The loader is declared after the world it refers to, so it is destroyed first.
        engine::World other;
        engine::Content loader(other, registry, assets);
        // Stays empty when nothing is thrown, which is how a successful load is recognised below.
        std::string message;
        try {
            loader.loadDocuments({{"templates/pool.json", pool.dump()}});
        } catch (const engine::ContentError& e) {
            message = e.what();
        }
        if (c.message.empty()) {
            EXPECT_EQ(message, "");
        } else {
            // A substring match: the text must name the file, the template and the field, but a
            // case may give just the start of the message, as "13 rows" does.
            EXPECT_NE(message.find("content/templates/pool.json: pool: " + c.message), std::string::npos)
                << message << "\nexpected: " << c.message;
        }
    }
}

TEST_F(ProjectileContent, PoolWarmsCoinsOfBothKindsOnThePickupLayer) {
    engine::addPhysics(world);
    auto* pool = world.clone(*content->findTemplate("object_pool")).getComponent<game::ObjectPool>();
    world.runPendingStarts();
    EXPECT_EQ(pool->objectList_coin[0].size(), 600u);
    const int pickup = physics.layers.layerNamed("Pickup");
    // Asserted before use: a negative number is no layer, and comparing coins with it would prove
    // nothing.
    ASSERT_GE(pickup, 0);
    for (auto kind : {game::ObjectPool::CoinType::S, game::ObjectPool::CoinType::M}) {
        game::PooledCoin* coin = pool->TemplateOf(kind);
        // Also makes the static_cast at the end valid: if M's template were another kind of
        // PooledCoin, the test would leave here.
        ASSERT_NE(dynamic_cast<game::Coin*>(coin), nullptr);
        EXPECT_EQ(coin->entity().layer(), pickup);
        EXPECT_NE(coin->entity().getComponent<engine::Collider>(), nullptr);
    }
    EXPECT_EQ(static_cast<game::Coin*>(pool->Row(game::ObjectPool::CoinType::M).prototype.get())->value, 5);
}

TEST_F(ProjectileContent, CameraAreaCoversTheViewAndWallsStandOutsideIt) {
    engine::Entity* camera = content->findTemplate("main_camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->tag(), "MainCamera");
    EXPECT_EQ(camera->layer(), physics.layers.layerNamed("CameraArea"));
    auto* area = camera->getComponent<engine::BoxCollider>();
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->size().x, 11.25f);  // the view, 11.25 x 20 world units, and a margin
    EXPECT_GT(area->size().y, 20.0f);
    engine::Entity* walls = content->findTemplate("walls");
    ASSERT_NE(walls, nullptr);
    ASSERT_EQ(walls->transform().childCount(), 4u);
    for (engine::Transform* wall : walls->transform().children()) {
        SCOPED_TRACE(wall->entity().name());
        EXPECT_EQ(wall->entity().tag(), "Wall");
        EXPECT_EQ(wall->entity().layer(), 0);
        auto* box = wall->entity().getComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        // Its inner edge lies beyond the camera's area.
        engine::Vec2 p = wall->localPosition().xy();
        // A wall with a non-zero x is taken as a side wall, otherwise as top or bottom. Half its
        // thickness is taken off its distance: a wall at x = -8 that is 2 wide has its inner edge
        // at 7.
        float inner =
            std::abs(p.x) > 0 ? std::abs(p.x) - box->size().x / 2 : std::abs(p.y) - box->size().y / 2;
        // Half the camera area on the same axis. With an area 12 wide this is 6, so the wall at 7
        // passes; an edge exactly at 6 would fail.
        float reach = std::abs(p.x) > 0 ? area->size().x / 2 : area->size().y / 2;
        EXPECT_GT(inner, reach);
    }
}

}  // namespace
