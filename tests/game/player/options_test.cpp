// Options following the ship's trail, one physics step a frame.
#include "game/player/option.h"
#include "tests/game/player/ship_fixture.h"

namespace {

using engine::Vec2;

class OptionTest : public ShipTest {
protected:
    void SetUp() override {
        ShipTest::SetUp();
        ship->movementRange = {{-20, -20}, {20, 20}};  // the view, not the ship's range, holds options in
        Place({0, -7});
        Frame();
        optionTemplate = &world.createPrototype("Option");
        optionTemplate->addComponent<engine::Body>().setKind(engine::BodyKind::Kinematic);
        optionTemplate->addComponent<game::Option>();
    }
    game::Option& Add() { return *ship->AddOption(*optionTemplate->getComponent<game::Option>()); }
    Vec2 At(const game::Option& o) const { return o.transform().position().xy(); }
    // The ship flies `steps` physics steps of `step` each.
    void Fly(Vec2 step, int steps) {
        for (int i = 0; i < steps; ++i) {
            Place(Position() + step);
            Frame();
        }
    }
    engine::Entity* optionTemplate = nullptr;
};

TEST_F(OptionTest, AStepOfTheShipAddsTrailPointsAboutEveryTenthOfAUnit) {
    game::Option& option = Add();
    Frame();
    struct Case {
        float move;
        size_t points;
    };
    for (Case c : {Case{0.26f, 3}, Case{0.05f, 1}, Case{0.005f, 0}, Case{0.25f, 2}}) {
        const size_t before = option.GetPositionData().size();
        const float counted = option.GetPDDistance();
        Fly({c.move, 0}, 1);
        auto trail = option.GetPositionData();
        ASSERT_EQ(trail.size() - before, c.points) << c.move;
        EXPECT_NEAR(option.GetPDDistance() - counted, c.points ? c.move : 0, 1e-5) << c.move;
        if (c.points) {
            EXPECT_NEAR(trail.back().x, Position().x, 1e-5) << "the trail ends at the ship";
        }
    }
    // Along the points from the first one, a third of the first step out; the unrecorded
    // 0.005 is still part of the path to the next point.
    EXPECT_NEAR(option.GetTrailLength(), 0.26f * 2 / 3 + 0.05f + 0.005f + 0.25f, 1e-4);
}

TEST_F(OptionTest, OptionsWaitUntilTheShipHasFlownTheirIntervalThenFollowThatFarBehind) {
    game::Option& first = Add();
    game::Option& second = Add();
    EXPECT_FLOAT_EQ(first.GetInterval(), 3.5f);
    EXPECT_FLOAT_EQ(second.GetInterval(), 7);
    Frame();
    const Vec2 start = Position();
    Frames(20);  // a ship standing still leaves them where they are
    EXPECT_EQ(At(first), start);
    Fly({0, 0.1f}, 34);  // 3.4 units: not yet
    EXPECT_EQ(At(first), start);
    Fly({0, 0.1f}, 26);  // 6 units flown
    EXPECT_NEAR(At(first).y, Position().y - 3.5f, 0.15f);
    EXPECT_NEAR(At(first).x, 0, 1e-5);
    EXPECT_EQ(At(second), start);
    Fly({0.1f, 0}, 20);  // 2 units round a corner: the first is 1.5 units below it
    EXPECT_NEAR(At(first).x, 0, 1e-5);
    EXPECT_NEAR(At(first).y, Position().y - 1.5f, 0.15f);
    EXPECT_NEAR(At(second).y, start.y + 6 - (7 - 2), 0.15f);
    const Vec2 held = At(first);
    Frames(10);
    EXPECT_EQ(At(first), held) << "it stands while the ship does";
}

TEST_F(OptionTest, AnOptionStaysInsideTheView) {
    game::Option& option = Add();
    Frame();
    // Down below the view's bottom (-10), then far out to the right (5.625).
    Fly({0, -0.2f}, 30);
    Fly({0.25f, 0}, 60);
    for (int i = 0; i < 40; ++i) {
        Fly({0, -0.05f}, 1);
        Vec2 p = At(option);
        ASSERT_LE(p.x, 5.625f + 1e-4);
        ASSERT_GE(p.y, -10 - 1e-4);
    }
}

TEST_F(OptionTest, OptionsGoWithTheShipAndComeBackOnItWithAnEmptyTrail) {
    game::Option& option = Add();
    Frame();
    Fly({0, 0.2f}, 40);
    ASSERT_NE(At(option), (Vec2{0, -7}));
    hull->Damage(1, false);
    EXPECT_FALSE(option.entity().activeSelf());
    Frames(80);  // revived at (0, -7)
    ASSERT_TRUE(shipEntity->activeSelf());
    EXPECT_TRUE(option.entity().activeSelf());
    EXPECT_TRUE(option.GetPositionData().empty());
    EXPECT_EQ(At(option), (Vec2{0, -7}));
}

}  // namespace
