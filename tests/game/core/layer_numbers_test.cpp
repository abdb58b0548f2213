// The layer numbers game code writes (game::Layers) are the ones the physics content names;
// a layer renumbered in content alone would quietly stop bullets meeting the ship.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/content.h"
#include "engine/io/files.h"
#include "game/core/tag_names.h"

TEST(LayerNumbers, GameCodeAndThePhysicsContentAgree) {
    const std::string file = std::string(QV_SOURCE_DIR) + "/content/physics.json";
    const std::optional<std::string> text = engine::readWholeFile(file);
    ASSERT_TRUE(text) << file;
    const nlohmann::json layers = engine::parseContentJson(*text, file).at("layers");
    const struct {
        const char* name;
        int32_t number;
    } cases[] = {{"Player", game::Layers::Player},
                 {"Enemy", game::Layers::Enemy},
                 {"PlayerBullet", game::Layers::PlayerBullet},
                 {"EnemyBullet", game::Layers::EnemyBullet},
                 {"Pickup", game::Layers::Pickup},
                 {"CameraArea", game::Layers::CameraArea}};
    for (const auto& c : cases) {
        ASSERT_TRUE(layers.contains(c.name)) << c.name;
        EXPECT_EQ(layers.at(c.name).get<int32_t>(), c.number) << c.name;
    }
}
