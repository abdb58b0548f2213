/*
 * Checks content loading from both sides: bad values are refused with a message that names their
 * place, and the game's first stage, read from the source folder, keeps to its limits. The error
 * cases feed texts held in memory to a new world and compare the message; formations need no world
 * and are expanded straight from JSON to JSON. Loading goes through one helper, which registers
 * the content types before it builds the content on top of them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/audio.h"
#include "engine/content/content.h"
#include "engine/physics/physics.h"
#include "engine/render/content_section.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/formation.h"
#include "game/enemies/normal_enemy.h"
#include "game/enemies/stage.h"
#include "game/enemies/stage_area.h"
#include "game/enemies/stage_generator.h"
#include "game/registry.h"

namespace {

using engine::Json;

// The game's content types, loaded as the program loads them, into a world of their own.
struct Loader {
    // Reads the layer matrix from the real content folder even for texts held in memory, so that
    // folder must exist. The physics, game, audio and render types go into the registry first, and
    // the content object is built last, over the filled registry.
    Loader() {
        std::ifstream matrix(std::string(QV_SOURCE_CONTENT_DIR) + "/physics.json");
        engine::registerPhysicsContent(registry, engine::readLayerMatrix(Json::parse(matrix)));
        game::registerContentTypes(registry);
        engine::registerAudioContent(registry, clips, assets);
        engine::registerRenderContent(registry, atlas, assets);
        content = std::make_unique<engine::Content>(world, registry, assets);
    }
    engine::World world;
    engine::AudioLibrary clips;
    engine::Atlas atlas;
    engine::Assets assets;
    engine::ContentRegistry registry;
    // Declared last and so destroyed first, before the world, registry and assets it was built
    // from.
    std::unique_ptr<engine::Content> content;
};

class StageContent : public ::testing::Test {
protected:
    // The message of the content error these files raise, or "" when they load.
    static std::string errorOf(const std::map<std::string, std::string>& files) {
        // A new loader for each call, so ids and entities of one case cannot meet those of the
        // next.
        Loader loader;
        try {
            loader.content->loadDocuments(files);
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "";
    }
};

// Areas a, b, c (one section each), an item area and a boss area, for the generators below.
const char* kAreas = R"({"assets": [
    {"type": "StageArea", "id": "a", "stageTemplates": ["@section"], "cycle": 2},
    {"type": "StageArea", "id": "b", "stageTemplates": ["@section"], "cycle": 2},
    {"type": "StageArea", "id": "item", "stageTemplates": ["@section"], "cycle": 2},
    {"type": "StageArea", "id": "boss", "stageTemplates": ["@section"], "cycle": 2},
    {"type": "StageArea", "id": "empty", "mute": true, "endDelay": 2}]})";
// The areas refer to this template as "@section", so a test that loads kAreas has to load kSection
// too.
const char* kSection = R"({"templates": [
    {"id": "section", "components": [{"type": "Stage", "enemiesParent": "."}]}]})";

// Puts the fields into a scene with one entity, "Stage 1", the name the expected messages carry.
// fields is the inside of a JSON object, without braces; it follows a comma, so an empty string
// would give a trailing comma and text that does not parse.
std::string Generator(const std::string& fields) {
    return R"({"entities": [{"name": "Stage 1", "components": [{"type": "StageGenerator", )" + fields +
           "}]}]}";
}

// A message is looked for as a part of the real one, so a case may leave out the path in front. An
// empty result, meaning the files loaded, fails as well.
TEST_F(StageContent, EveryLimitIsAContentErrorNamingTheFileTheEntryAndTheField) {
    struct Case {
        std::string file, text, message;
    };
    // waves includes the item area and the boss area: 5 waves leave 5 - 2 = 3 ordinary ones, more
    // than the 2 listed. A shotPower of 0 would make the wait 1 / 0. The count 4294967297 is 2^32
    // + 1: cut to 32 bits it would be 1 and pass the check for 1 to 64. 1e300 is beyond the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {"scenes/Main.json",
         Generator(
             R"("waves": 5, "stageAreas": ["a", "b"], "stageAreas_boss": ["boss"], "stageArea_item": "item")"),
         "content/scenes/Main.json: Stage 1: StageGenerator.stageAreas: 5 waves use 3 ordinary areas, and "
         "only 2 are listed"},
        {"scenes/Main.json", Generator(R"("waves": 3, "stageAreas": ["a"], "stageArea_item": "item")"),
         "content/scenes/Main.json: Stage 1: StageGenerator.stageAreas_boss: a stage needs at least one boss "
         "area"},
        {"scenes/Main.json",
         Generator(
             R"("waves": 3, "stageAreas": ["a"], "stageAreas_boss": ["empty"], "stageArea_item": "item")"),
         "StageGenerator.stageAreas_boss[0]: a boss area needs a section to bring its boss"},
        {"scenes/Main.json", Generator(R"("waves": 3, "stageAreas": ["a"], "stageAreas_boss": ["boss"])"),
         "StageGenerator.stageArea_item: a stage of 2 or more waves needs its item area"},
        {"scenes/Main.json", Generator(R"("waves": 0, "stageAreas_boss": ["boss"])"),
         "StageGenerator.waves: a stage needs at least 1 area, its boss area"},
        {"templates/t.json",
         R"({"templates": [{"id": "spinner", "components": [{"type": "RotateManager", "cycle": 0}]}]})",
         "content/templates/t.json: spinner: RotateManager.cycle: expected a number of seconds above 0"},
        {"templates/t.json",
         R"({"templates": [{"id": "gun", "components": [{"type": "Shooter", "nagoyaAttack": true, "shotPower": 0}]}]})",
         "content/templates/t.json: gun: Shooter.shotPower: a nagoyaAttack gun's bullets wait 1 / (shotPower "
         "x 2.66) s"},
        {"templates/t.json", R"({"templates": [{"id": "boss", "components": [{"type": "BossController"}]}]})",
         "content/templates/t.json: boss: BossController.waves: a boss needs at least one wave"},
        {"assets/more.json",
         R"({"assets": [{"type": "StageArea", "id": "gap", "stageTemplates": ["@section", null]}]})",
         "content/assets/more.json: gap: StageArea.stageTemplates[1]: expected a section template"},
        {"templates/t.json",
         R"({"templates": [{"id": "s", "formation": {"shape": "ring", "enemy": "e", "count": 2}}]})",
         "content/templates/t.json: s: formation: shape: unknown shape \"ring\""},
        {"templates/t.json",
         R"({"templates": [{"id": "s", "formation": [{"shape": "line", "enemy": "e", "count": 0}]}]})",
         "content/templates/t.json: s: formation: [0]: count: expected a whole number from 1 to 64"},
        {"templates/t.json",
         R"({"templates": [{"id": "s", "formation": {"shape": "sweep", "enemy": "e", "count": 2}}]})",
         "formation: side: expected \"left\" or \"right\""},
        // Numbers past their type's range are refused, not wrapped or cast out of range.
        {"templates/t.json",
         R"({"templates": [{"id": "s", "formation": {"shape": "line", "enemy": "e", "count": 4294967297}}]})",
         "formation: count: expected a whole number from 1 to 64"},
        {"templates/t.json",
         R"({"templates": [{"id": "s", "formation": {"shape": "line", "enemy": "e", "count": 2, "spacing": 1e300}}]})",
         "formation: spacing: 1e+300 is out of range"},
    };
    for (const Case& c : cases) {
        // The case's file joins the two shared ones in a map, which holds one text per name, so a
        // case must not reuse their names.
        const std::string message =
            errorOf({{"assets/areas.json", kAreas}, {"templates/section.json", kSection}, {c.file, c.text}});
        EXPECT_NE(message.find(c.message), std::string::npos) << message << "\nexpected: " << c.message;
    }
    // The counterpart that loads: 4 waves leave 4 - 2 = 2 ordinary areas, exactly as many as are
    // listed.
    EXPECT_EQ(
        errorOf(
            {{"assets/areas.json", kAreas},
             {"templates/section.json", kSection},
             {"scenes/Main.json",
              Generator(
                  R"("waves": 4, "stageAreas": ["a", "b"], "stageAreas_boss": ["boss"], "stageArea_item": "item")")}}),
        "");
}

// Where a formation gives no rotation its enemies get 180, except in a sweep: -90 from the left,
// 90 from the right.
TEST_F(StageContent, FormationsPlaceTheirEnemiesByShape) {
    struct Case {
        std::string formation;
        std::vector<std::array<float, 3>> placed;  // x, y, rotation
    };
    // at is the middle of a line (1 - 2, 1, 1 + 2) and the lower end of a column (11, 12.5, 14). A
    // v puts its first enemy there, then adds left and right, one step out and up per pair. A
    // circle starts at the top and goes clockwise. An arc's spacing runs along the curve: pi /
    // radius 4 is 45 degrees, so the outer two sit 4 x sin 45 = 2.828 to the side and 4 x (1 - cos
    // 45) = 1.172 up. A sweep queues outwards from at.
    const Case cases[] = {
        {R"({"shape": "line", "enemy": "e", "count": 3, "spacing": 2, "at": [1, 11]})",
         {{-1, 11, 180}, {1, 11, 180}, {3, 11, 180}}},
        {R"({"shape": "column", "enemy": "e", "count": 3, "spacing": 1.5, "at": [-2, 11], "rotation": 170})",
         {{-2, 11, 170}, {-2, 12.5f, 170}, {-2, 14, 170}}},
        {R"({"shape": "v", "enemy": "e", "count": 4, "spacing": 1, "at": [0, 11]})",
         {{0, 11, 180}, {-1, 12, 180}, {1, 12, 180}, {-2, 13, 180}}},
        {R"({"shape": "circle", "enemy": "e", "count": 4, "radius": 2, "at": [0, 12]})",
         {{0, 14, 180}, {2, 12, 180}, {0, 10, 180}, {-2, 12, 180}}},
        {R"({"shape": "arc", "enemy": "e", "count": 3, "radius": 4, "spacing": 3.14159265, "at": [0, 10]})",
         {{-2.828427f, 11.171573f, 180}, {0, 10, 180}, {2.828427f, 11.171573f, 180}}},
        {R"({"shape": "sweep", "side": "left", "enemy": "e", "count": 2, "spacing": 1.5, "at": [-6, 5]})",
         {{-6, 5, -90}, {-7.5f, 5, -90}}},
        {R"({"shape": "sweep", "side": "right", "enemy": "e", "count": 1, "at": [6.5, 3]})", {{6.5f, 3, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formation);
        const Json out =
            game::ExpandFormation(Json::parse(R"({"id": "s", "formation": )" + c.formation + "}"));
        EXPECT_FALSE(out.contains("formation"));
        ASSERT_EQ(out["children"].size(), c.placed.size());
        for (size_t i = 0; i < c.placed.size(); ++i) {
            const Json& child = out["children"][i];
            EXPECT_EQ(child["template"], "e");
            EXPECT_EQ(child["name"], "e " + std::to_string(i));
            EXPECT_NEAR(child["position"][0].get<float>(), c.placed[i][0], 1e-4f) << i;
            EXPECT_NEAR(child["position"][1].get<float>(), c.placed[i][1], 1e-4f) << i;
            EXPECT_NEAR(child["rotation"].get<float>(), c.placed[i][2], 1e-4f) << i;
        }
    }
    // Scattered: inside its box, apart, and the same at every load.
    const Json scattered = Json::parse(R"({"formation": {"shape": "scattered", "enemy": "e", "count": 6,
        "spacing": 1.2, "area": [8, 3], "at": [0, 12], "seed": 5, "components": [{"type": "NormalEnemy", "speed": 3}]}})");
    const Json a = game::ExpandFormation(scattered), b = game::ExpandFormation(scattered);
    EXPECT_EQ(a, b);
    ASSERT_EQ(a["children"].size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const engine::Vec2 p{a["children"][i]["position"][0].get<float>(),
                             a["children"][i]["position"][1].get<float>()};
        // The box of 8 by 3 is centred on at, so x stays within 4 of 0 and y within 1.5 of 12.
        EXPECT_LE(std::fabs(p.x), 4);
        EXPECT_LE(std::fabs(p.y - 12), 1.5f);
        EXPECT_EQ(a["children"][i]["components"][0]["speed"], 3);
        // j stays below i, so each of the 15 pairs is compared once. spacing is here the least
        // distance between two enemies, not a step.
        for (size_t j = 0; j < i; ++j) {
            const engine::Vec2 q{a["children"][j]["position"][0].get<float>(),
                                 a["children"][j]["position"][1].get<float>()};
            EXPECT_GE(engine::distance(p, q), 1.2f);
        }
    }
}

// Stage 1 as authored: what the stage's design asks of it.
TEST_F(StageContent, StageOneHasTwelveAreasAnItemAreaAndTheFrigate) {
    // Everything looked up below belongs to this loader's content, so it has to live to the end of
    // the test.
    Loader loader;
    loader.content->loadFolder(QV_SOURCE_CONTENT_DIR);
    engine::Entity* root = loader.content->findTemplate("stage_generator_1");
    ASSERT_NE(root, nullptr);
    auto* generator = root->getComponent<game::StageGenerator>();
    ASSERT_NE(generator, nullptr);
    // By the rule in the error cases, 10 waves take 10 - 2 = 8 ordinary areas, so the 12 listed
    // leave 4 to spare.
    EXPECT_EQ(generator->waves, 10);
    EXPECT_EQ(generator->stageAreas.size(), 12u);
    ASSERT_NE(generator->stageArea_item, nullptr);
    ASSERT_EQ(generator->stageAreas_boss.size(), 1u);
    for (const game::StageArea* area : generator->stageAreas) {
        if (area->waitEnemies) continue;  // its length is the enemies'
        // The planned length: 1 s of start delay, 3 sections with a cycle of 4 s and 2 s of end
        // delay would make 1 + 12 + 2 = 15 s, inside the 8 to 25 asked for.
        const float seconds =
            area->startDelay + area->cycle * static_cast<float>(area->stageTemplates.size()) + area->endDelay;
        EXPECT_GE(seconds, 8) << area->areaName;
        EXPECT_LE(seconds, 25) << area->areaName;
    }
    const auto* item = generator->stageArea_item->stageTemplates.front().get();
    bool carrier = false;
    // The carrier is known by its drop of 20 coins or more, not by a name, and is looked for in
    // the item area's first section.
    for (auto* enemy : item->entity().getComponentsInChildren<game::NormalEnemy>(true))
        carrier = carrier || enemy->dropCoins >= 20;
    EXPECT_TRUE(carrier) << "the item area brings the carrier";
    // The one boss area exists by the size check above, and a boss area without a section is
    // refused at load, so both front() calls have an element.
    const auto* section = generator->stageAreas_boss.front()->stageTemplates.front().get();
    auto* frigate = section->entity().getComponentInChildren<game::BossController>(true);
    ASSERT_NE(frigate, nullptr);
    EXPECT_EQ(frigate->waveType, game::BossController::WaveType::RemainingHP);
    EXPECT_EQ(frigate->waves.size(), 3u);
    EXPECT_EQ(frigate->moveType, game::BossController::MoveType::Normal);
}

}  // namespace
