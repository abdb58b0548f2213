// The seven ships' data, and the ship of the run taking its sprite and special weapon.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/render/sprites.h"
#include "game/powerups/player_data.h"
#include "game/powerups/player_select_manager.h"
#include "tests/game/content_world.h"

namespace {

using game::SPType;

// Compares the ships' loaded data with a table, then checks that picking a ship passes its sprite
// and special weapon on to the ship in play. A ship is known by its position in the list of
// PlayerData assets: the same index goes to Load and SetPlayer and is kept in the run as
// playerType. The last test leaves the game's own content aside and loads a small template of its
// own to see which slow-down values the loader refuses.
class Ships : public ContentWorld {};

TEST_F(Ships, SevenShipsInOrderEachWithItsOwnLookSpecialAndTexts) {
    struct Ship {
        const char* name;
        SPType special;
        int32_t maxStock;
        float capacity;
    };
    // The order of the rows is part of the check, because the rest of the game picks a ship by
    // index. Swapping two ships' assets would fail here even with all their values right.
    const Ship expected[] = {{"Type-A", SPType::Bomb, 3, 15},      {"Type-B", SPType::HomingLaser, 3, 15},
                             {"Type-C", SPType::Shield, 1, 20},    {"Type-D", SPType::Blade, 4, 10},
                             {"Type-E", SPType::Overdrive, 3, 15}, {"Type-F", SPType::Hyper, 2, 20},
                             {"Unknown", SPType::Decoy, 3, 15}};
    auto ships = assets.all<game::PlayerData>();
    ASSERT_EQ(ships.size(), 7u);
    // A set keeps one entry per address, so ending with seven means no two ships share a sprite.
    std::set<const engine::Sprite*> sprites;
    for (size_t i = 0; i < 7; ++i) {
        const game::PlayerData& d = *ships[i];
        SCOPED_TRACE(d.playerName);
        EXPECT_EQ(d.playerName, expected[i].name);
        EXPECT_EQ(d.specialWeapon.type, expected[i].special);
        EXPECT_EQ(d.specialWeapon.maxStock, expected[i].maxStock);
        EXPECT_EQ(d.specialWeapon.gaugeCapacity, expected[i].capacity);
        EXPECT_EQ(d.specialWeapon.itemRecovaryRate, 1);
        ASSERT_NE(d.sprite, nullptr);
        sprites.insert(d.sprite);
        for (const game::Tips* tips : {&d.info, &d.info_locked})
            for (const auto* text : {&tips->text_english, &tips->text_japanese})
                EXPECT_FALSE(text->info.empty());
    }
    EXPECT_EQ(sprites.size(), 7u);
}

TEST_F(Ships, TheRunsShipTakesItsSpriteAndAFullStockOfItsSpecialWeapon) {
    Load("Main", 4);
    // Index 4 is the fifth row of the table above, Type-E: Overdrive with a maximum stock of 3,
    // which is what the started ship must hold.
    const game::PlayerData& e = *assets.all<game::PlayerData>()[4];
    EXPECT_EQ(Ship().entity().getComponent<engine::SpriteRenderer>()->sprite, e.sprite);
    Start();
    EXPECT_EQ(Ship().sp.type, SPType::Overdrive);
    EXPECT_EQ(Ship().sp.stock, 3);
    EXPECT_EQ(session.activeRunData->playerType, 4);

    // The sandbox switches ships in play.
    Controller().playerSelectManager->SetPlayer(2);
    // Index 2 is Type-C, whose maximum stock is 1. The stock drops from 3 to 1, so a switch sets
    // it from the new ship's data and doesn't keep the old count.
    EXPECT_EQ(Ship().sp.type, SPType::Shield);
    EXPECT_EQ(Ship().sp.stock, 1);
    EXPECT_EQ(session.activeRunData->playerType, 2);
    EXPECT_EQ(Ship().entity().getComponent<engine::SpriteRenderer>()->sprite,
              assets.all<game::PlayerData>()[2]->sprite);
}

}  // namespace

namespace {

// A loss's slow-down of no speed at all would be a pause that never ends: refused at load.
TEST_F(Ships, ALossSlowDownOutOfItsRangeIsAContentError) {
    struct Case {
        double timeScale, seconds;
        const char* message;  // empty: it loads
    } cases[] = {{0.3, 0.8, ""},
                 {0, 0.8, "PlayerController.lossSlowDown.timeScale: expected 0.05 to 1"},
                 {1.5, 0.8, "PlayerController.lossSlowDown.timeScale: expected 0.05 to 1"},
                 {0.3, -1, "PlayerController.lossSlowDown.seconds: expected 0 to 10"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The smallest document that reaches the check: one template with id "ship" holding one
        // PlayerController. The two numbers come from the row, so nothing else varies between
        // cases.
        const engine::Json ship = {
            {"templates",
             {{{"id", "ship"},
               {"components",
                {{{"type", "PlayerController"},
                  {"lossSlowDown", {{"timeScale", c.timeScale}, {"seconds", c.seconds}}}}}}}}}};
        // A separate world keeps these templates out of the fixture's, while the component
        // registry and assets are shared with it.
        engine::World other;
        engine::Content loader(other, registry, assets);
        std::string message;
        try {
            loader.loadDocuments({{"templates/ship.json", ship.dump()}});
        } catch (const engine::ContentError& e) {
            message = e.what();
        }
        // An empty expected text means that loading must not throw. Otherwise the message must
        // contain the document's path, the template's id and the field with its allowed range, in
        // that order.
        if (*c.message == 0)
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find(std::string("content/templates/ship.json: ship: ") + c.message),
                      std::string::npos)
                << message;
    }
}

}  // namespace
