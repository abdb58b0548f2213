// What a power-up choice offers: the filters, the draw, a choice with too few power-ups left,
// and taking a pickup in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/core/dice.h"
#include "game/core/score_manager.h"
#include "game/powerups/power_up_item.h"
#include "game/powerups/power_up_selector.h"
#include "tests/game/content_world.h"

namespace {

using game::PowerUp;
using game::PowerUpSelector;
using game::ShotType;

// Checks the filter and the draw on bare power-ups made in the test, then follows a choice through
// play on the real ship. The first two tests call Candidates and Draw directly with pointers to
// local objects, so a power-up is known by its address. The fixture's tests set the run's pool
// first, because Drop clones the choice and steps the frame in which its pickups are drawn. Items
// then reads those pickups, and further frames let the ship's contact reach the run's collected
// list, the score count and the saved collection.
TEST(Offers, FiltersByLevelShotTypeConflictAndPrerequisite) {
    PowerUp twice, notWithLaser, a, b, needsAOrB, barredByA;
    twice.maxLevel = 2;
    notWithLaser.conflictingShotTypes = {ShotType::Laser};
    needsAOrB.necessaryPowerUps = {&a, &b};
    barredByA.conflictingPowerUps = {&a};
    const std::vector<const PowerUp*> pool{&twice, &notWithLaser, &a, &b, &needsAOrB, &barredByA};
    // The collected list may name a power-up more than once, and the number of times it appears is
    // the level already reached. That is how {&twice, &twice} uses up a maxLevel of 2.
    auto offered = [&](const PowerUp& p, std::vector<const PowerUp*> collected, ShotType shot) {
        auto c = PowerUpSelector::Candidates(pool, collected, shot);
        return std::find(c.begin(), c.end(), &p) != c.end();
    };
    struct Case {
        const char* what;
        const PowerUp* p;
        std::vector<const PowerUp*> collected;
        ShotType shot;
        bool offered;
    };
    // A prerequisite list is met by one of its members: needsAOrB lists a and b, and having b
    // alone is enough. The rows for a rely on the default maxLevel allowing a single take.
    const Case cases[] = {
        {"level 2, none taken", &twice, {}, ShotType::Normal, true},
        {"level 2, taken once", &twice, {&twice}, ShotType::Normal, true},
        {"level 2, taken twice", &twice, {&twice, &twice}, ShotType::Normal, false},
        {"level 1, taken", &a, {&a}, ShotType::Normal, false},
        {"barred shot type in use", &notWithLaser, {}, ShotType::Laser, false},
        {"another shot type", &notWithLaser, {}, ShotType::Sharp, true},
        {"needs A or B, neither", &needsAOrB, {}, ShotType::Normal, false},
        {"needs A or B, A", &needsAOrB, {&a}, ShotType::Normal, true},
        {"needs A or B, B", &needsAOrB, {&b}, ShotType::Normal, true},
        {"conflicts with A, A taken", &barredByA, {&a}, ShotType::Normal, false},
        {"conflicts with A, B taken", &barredByA, {&b}, ShotType::Normal, true},
    };
    for (const Case& c : cases) EXPECT_EQ(offered(*c.p, c.collected, c.shot), c.offered) << c.what;
    // The pool's order is kept.
    EXPECT_EQ(PowerUpSelector::Candidates(pool, {}, ShotType::Normal),
              (std::vector<const PowerUp*>{&twice, &notWithLaser, &a, &b, &barredByA}));
}

TEST(Offers, EachPickupIsADifferentPowerUpAndTakesOneDrawOfTheItemDice) {
    engine::Random global(1);
    // Sized once and not grown afterwards, so the pointers gathered in the pool stay valid.
    std::vector<PowerUp> five(5);
    std::vector<const PowerUp*> pool;
    for (const PowerUp& p : five) pool.push_back(&p);
    for (int32_t seed : {1, 2, 3, 123456}) {
        // Both dice start from the same seed and so the same state. The reference then replays the
        // draws that are expected, and comparing states shows whether Draw used more or fewer.
        game::Dice dice(global, seed), reference(global, seed);
        auto drawn = PowerUpSelector::Draw(pool, 3, dice);
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(std::set<const PowerUp*>(drawn.begin(), drawn.end()).size(), 3u);
        // Drawing three of five without putting any back takes Range(0, 5), Range(0, 4) and
        // Range(0, 3): the range shrinks by one with each pickup.
        for (int k = 5; k > 2; --k) reference.Range(0, k);
        EXPECT_EQ(dice.state, reference.state) << "one draw per pickup";
        // A fresh dice is needed here, as the first has already moved on by three draws.
        game::Dice again(global, seed);
        EXPECT_EQ(PowerUpSelector::Draw(pool, 3, again), drawn) << "the same seed, the same offer";
    }
    game::Dice dice(global, 9);
    // Asking for three out of two gives both, and out of an empty pool gives an empty list, so
    // callers can't count on getting the number they asked for.
    EXPECT_EQ(PowerUpSelector::Draw({pool[0], pool[1]}, 3, dice).size(), 2u);
    EXPECT_TRUE(PowerUpSelector::Draw({}, 3, dice).empty());
}

class ChoiceInPlay : public ContentWorld {
protected:
    void SetUp() override {
        ContentWorld::SetUp();
        Load("Main");
        Start();
        Frames(130);  // the revival's protection is over: the ship can touch pickups
    }
    // A choice dropped `above` units over the ship (its first pickup, the left one, over the
    // ship when `above` is 0), its pickups drawn.
    engine::EntityRef Drop(float above) {
        // The left pickup sits 1.3 units left of the choice's centre, so moving the choice 1.3 to
        // the right puts that pickup on the ship. With any other height the choice is centred
        // above the ship.
        engine::Vec3 at = Ship().transform().position() + engine::Vec3{above == 0 ? 1.3f : 0, above, 0};
        // Held as an EntityRef because the choice may be destroyed during the next frame or later.
        // The reference then tests false, where a plain C++ reference would dangle.
        engine::EntityRef choice(&world.clone(*content->findTemplate("power_up_choice"), at));
        Frame();
        return choice;
    }
    // The choice must still exist when this is called. Empty slots are left out, so the size is
    // the number of pickups still there, and the pointers are borrowed from the choice.
    std::vector<game::PowerUpItem*> Items(const engine::EntityRef& choice) {
        std::vector<game::PowerUpItem*> items;
        for (const auto& item : choice->getComponent<game::PowerUpSelector>()->powerUpItems)
            if (item) items.push_back(item.get());
        return items;
    }
    game::RunData& Run() { return *session.activeRunData; }
};

TEST_F(ChoiceInPlay, ThreePickupsShowThreeDifferentPowerUpsWithTheirIcons) {
    auto items = Items(Drop(6));
    ASSERT_EQ(items.size(), 3u);
    std::set<const PowerUp*> shown;
    for (game::PowerUpItem* item : items) {
        ASSERT_NE(item->powerUp, nullptr);
        shown.insert(item->powerUp);
        EXPECT_EQ(item->powerUpIcon->sprite, item->powerUp->icon);
        EXPECT_EQ(item->baseIcon->sprite, item->powerUp->advancedPowerUp ? item->sprite_advanced : item->sprite_normal);
    }
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(ChoiceInPlay, FewerPowerUpsLeftThanPickupsShowAsManyAsThereAreAndNoneLeavesNothing) {
    // The pool is replaced after the run has started and before the drop, since the draw reads it
    // in the frame inside Drop.
    Run().powerUpPool = {&PowerUpNamed("barrier"), &PowerUpNamed("satellite")};
    engine::EntityRef two = Drop(6);
    ASSERT_EQ(Items(two).size(), 2u);
    Frames(5);
    ASSERT_TRUE(two) << "a choice of two stays until one is taken";
    EXPECT_EQ(Items(two).size(), 2u);

    Run().powerUpPool.clear();
    // Drop has already stepped a frame by the time it returns, so the reference it hands back is
    // false if the choice removed itself in that frame.
    EXPECT_FALSE(Drop(6)) << "a choice of nothing goes at once";
}

TEST_F(ChoiceInPlay, TakingAPickupAppliesItCountsItAndRemembersItOnce) {
    // A pool of one makes the offer certain, whatever the dice give.
    Run().powerUpPool = {&PowerUpNamed("satellite")};
    engine::EntityRef dropped = Drop(0);
    Frames(3);
    ASSERT_EQ(Run().collectedPowerUpList, (std::vector<const PowerUp*>{&PowerUpNamed("satellite")}));
    EXPECT_EQ(Status().playerStatus.satellite, 1);
    EXPECT_EQ(Controller().scoreManager->PowerUp, 1);
    EXPECT_FALSE(dropped) << "the choice goes with its pickup";
    // Counts matching flags rather than looking for one, so a second entry for the same key would
    // show up as 2.
    auto flags = [&] {
        return std::count_if(session.activeData.collectionList.begin(), session.activeData.collectionList.end(),
                             [](const game::Flag& f) { return f.key == "satellite"; });
    };
    EXPECT_EQ(flags(), 1);
    EXPECT_TRUE(session.activeData.HasPowerUp("satellite"));

    Drop(0);
    Frames(3);
    EXPECT_EQ(Status().playerStatus.satellite, 2);
    EXPECT_EQ(flags(), 1) << "the collection remembers a power-up once";
}

// Each pickup used to take its own power-up, so a ship touching two in the same step (their
// contacts come before the selector's next frame) took both.
TEST_F(ChoiceInPlay, TwoPickupsTouchedInTheSameStepGiveOnlyTheFirst) {
    engine::EntityRef choice = Drop(6);
    auto items = Items(choice);
    ASSERT_EQ(items.size(), 3u);
    // The second pickup is laid exactly on the first while the choice is still out of reach. The
    // choice is then moved onto the ship with no frame in between, so both contacts fall in the
    // same physics step.
    items[1]->transform().setLocalPosition(items[0]->transform().localPosition());
    choice->transform().setPosition(Ship().transform().position() + engine::Vec3{1.3f, 0, 0});
    Frames(3);
    EXPECT_FALSE(choice);
    EXPECT_EQ(Run().collectedPowerUpList.size(), 1u);
    EXPECT_EQ(Controller().scoreManager->PowerUp, 1);
}

// A choice the ship let pass used to fall on below the view for the rest of the stage.
TEST_F(ChoiceInPlay, AChoiceNeverTouchedGoesOnceItIsOutOfSightBelowTheView) {
    engine::EntityRef choice = Drop(6);
    choice->transform().setPosition(engine::Vec3{3.5f, -8, 0});  // beside the ship, falling past it
    Frames(60);
    ASSERT_TRUE(choice) << "still in sight";
    Frames(60 * 3);
    EXPECT_FALSE(choice);
    // The empty list shows that the choice went because it left the view, not because the ship
    // took something from it.
    EXPECT_TRUE(Run().collectedPowerUpList.empty());
}

}  // namespace
