/*
 * Drives a StageGenerator one frame at a time over small hand-built areas and sections, and checks
 * when sections appear, which areas are begun and when the generator switches itself off. A test
 * fills the generator's lists, calls StartStage and then lets clonings or areasBegun step the
 * world while they watch its public state for changes. Times are counted from the start of each
 * clonings call, so a second call in the same test begins again at zero.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "game/enemies/stage.h"
#include "game/enemies/stage_area.h"
#include "game/enemies/stage_generator.h"
#include "tests/game/enemies/enemy_world.h"

namespace {

using game::StageArea;
using game::StageGenerator;

class StageGeneratorTest : public EnemyWorld {
protected:
    StageGenerator* generator = nullptr;
    // The generator's lists hold pointers to these. Adding to the end of a deque leaves the
    // existing elements where they are, which a growing vector would not.
    std::deque<StageArea> areas;  // stable addresses

    void SetUp() override {
        EnemyWorld::SetUp();
        generator = &world.createEntity("Stage 1").addComponent<StageGenerator>();
        gm->stageGenerators = {generator};
        frame();  // its first frame switches it off
    }

    // A section template with `enemies` plain ships under it; `detaching` of them are
    // ordinary enemies that leave the section at their start.
    game::Stage& section(const char* name, int enemies, int detaching = 0) {
        engine::Entity& root = world.createPrototype(name);
        auto& stage = root.addComponent<game::Stage>();
        // The ships hang directly on the section's root, so the root is also the enemies' parent.
        stage.enemiesParent = &root;
        for (int i = 0; i < enemies; ++i) {
            engine::Entity& e = world.createEntity("ship", &root.transform());
            e.transform().setLocalPosition(engine::Vec3(static_cast<float>(i), 30, 0));  // out of sight
            // One hit point, so the Damage(10, false) used in the tests kills a ship at once.
            e.addComponent<game::Aircraft>().maxHP = 1;
            if (i < detaching) e.addComponent<game::NormalEnemy>().ai = game::NormalEnemy::AI::Static;
        }
        return stage;
    }
    StageArea& area(std::string name, std::vector<game::Stage*> sections = {}) {
        StageArea& a = areas.emplace_back();
        a.areaName = std::move(name);
        for (game::Stage* s : sections) a.stageTemplates.emplace_back(s);
        // An area built without sections is made mute, which turns it into a plain pause.
        a.mute = sections.empty();
        return a;
    }

    // Runs `seconds` and returns the times (seconds after the start) at which sections were cloned.
    std::vector<float> clonings(float seconds, const std::function<void(float)>& each = {}) {
        std::vector<float> at;
        // Starting from the section that is already out keeps it from being reported as new in a
        // later call.
        const game::Stage* last = generator->instantiatedStage.get();
        // The half rounds to the nearest frame, as a product such as 2.6 x 60 may fall just under
        // the whole number and lose a frame.
        const int n = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 1; i <= n; ++i) {
            frame();
            const float t = static_cast<float>(i) / 60;
            if (generator->instantiatedStage.get() != last) {
                last = generator->instantiatedStage.get();
                at.push_back(t);
            }
            if (each) each(t);
        }
        return at;
    }
    // The names of the areas begun, in order, over `seconds`.
    std::vector<std::string> areasBegun(float seconds) {
        std::vector<std::string> names;
        int begun = 0;
        for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
            // Checked before the frame runs, so the area that StartStage begins is seen too.
            // waveCounter tells two areas apart even if they should share a name.
            if (generator->waveCounter != begun && generator->instantiatedStageArea) {
                begun = generator->waveCounter;
                names.push_back(generator->instantiatedStageArea->areaName);
            }
            frame();
        }
        return names;
    }
};

// Each clock is compared before it counts the frame, so every wait ends a frame or so late;
// they add up over a few clocks.
constexpr float kFewFrames = 7.0f / 60;

// Accepts a time from the expected one up to 7 frames, about 0.117 s, later. Coming early is an
// error.
void ExpectTimes(const std::vector<float>& got, const std::vector<float>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_GE(got[i], expected[i]) << i;
        EXPECT_LT(got[i], expected[i] + kFewFrames) << i;
    }
}

TEST_F(StageGeneratorTest, SectionsComeOnTheAreasClockAndTheStageEndsAfterItsLastArea) {
    game::Stage& s = section("s", 1);
    StageArea& a = area("a", {&s, &s, &s});
    a.cycle = 3;
    a.startDelay = 1;
    a.endDelay = 2;
    generator->waves = 1;
    generator->stageAreas_boss = {&a};
    EXPECT_FALSE(generator->enabled());
    generator->StartStage();
    float ended = 0;
    // The stage's first section comes 2 s later than the area's own start delay.
    ExpectTimes(clonings(15,
                         [&](float t) {
                             // Keeps the first moment the generator is off; 0 means it is still
                             // running.
                             if (!ended && !generator->enabled()) ended = t;
                         }),
                {3, 6, 9});
    // Sections come at 2 + 1 = 3, then 6 and 9. The next tick at 12 finds none left, and the end
    // delay of 2 s brings the end to 14. Centre and tolerance together accept 14 to 14.117.
    EXPECT_NEAR(ended, 14 + kFewFrames / 2, kFewFrames / 2)
        << "the area ends at the tick after its last section, then its end delay";
    EXPECT_TRUE(generator->isBoss);
}

TEST_F(StageGeneratorTest, AWaitingAreaRunsItsClockOnlyOnceItsEnemiesAreGone) {
    game::Stage& s = section("s", 2);
    StageArea& a = area("a", {&s, &s});
    a.cycle = 3;
    a.startDelay = 1;
    a.waitEnemies = true;
    generator->waves = 1;
    generator->stageAreas_boss = {&a};
    generator->StartStage();
    // On a free-running clock the second section would come at 6. In 11 s there is just the first,
    // because its two ships are still alive.
    ExpectTimes(clonings(11.0f), {3});
    EXPECT_EQ(generator->GetAllEnemies().size(), 2u);
    for (game::Aircraft* e : generator->GetAllEnemies()) e->Damage(10, false);
    ExpectTimes(clonings(4), {3});  // a full cycle after the last enemy went
}

TEST_F(StageGeneratorTest, AreasComeInSeededOrderWithTheItemAreaInTheMiddleAndTheBossLast) {
    std::vector<const StageArea*> ordinary;
    for (int i = 0; i < 12; ++i) ordinary.push_back(&area("area " + std::to_string(i)));
    // Mute areas last no longer than their end delay, so ten of these fit into the 2 s that play()
    // watches.
    for (StageArea& a : areas) a.endDelay = 0.05f;
    StageArea& item = area("item");
    StageArea& boss = area("boss");
    item.endDelay = boss.endDelay = 0.05f;
    generator->stageAreas = ordinary;
    generator->stageArea_item = &item;
    generator->stageAreas_boss = {&boss};

    auto play = [&](int seed) {
        // The dice are made afresh from the seed before each start, so a repeated seed draws from
        // the same beginning.
        session.dice_stage = game::Dice(world.random(), seed);
        generator->StartStage();
        return areasBegun(2);
    };
    const std::vector<std::string> first = play(99);
    ASSERT_EQ(first.size(), 10u);
    // The item area is fifth of ten waves. With two waves it comes first, and with one wave the
    // boss area is all there is.
    EXPECT_EQ(first[4], "item");
    EXPECT_EQ(first[9], "boss");
    std::set<std::string> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), 10u) << "eight different ordinary areas";
    EXPECT_FALSE(generator->enabled());
    EXPECT_EQ(play(99), first) << "the same seed, the same areas";
    EXPECT_NE(play(100), first);

    generator->waves = 2;
    EXPECT_EQ(play(99), (std::vector<std::string>{"item", "boss"}));
    generator->waves = 1;
    EXPECT_EQ(play(99), (std::vector<std::string>{"boss"}));
}

TEST_F(StageGeneratorTest, AMuteAreaIsAPauseOfItsEndDelay) {
    StageArea& pause = area("pause");
    pause.endDelay = 4;
    game::Stage& s = section("s", 1);
    StageArea& boss = area("boss", {&s});
    boss.startDelay = 1;
    boss.cycle = 10;
    generator->waves = 2;
    generator->stageArea_item = &pause;
    generator->stageAreas_boss = {&boss};
    generator->StartStage();
    // 4 s of pause and the boss area's start delay of 1 s. The extra 2 s apply to the stage's
    // first area, so they are not added here.
    ExpectTimes(clonings(6), {5});
}

TEST_F(StageGeneratorTest, ANewSectionTakesTheLastOneAwayButNotTheEnemiesThatLeftIt) {
    game::Stage& s = section("s", 2, 1);
    StageArea& a = area("a", {&s, &s});
    a.cycle = 1;
    a.startDelay = 0.5f;
    generator->waves = 1;
    generator->stageAreas_boss = {&a};
    generator->StartStage();
    // The first section is due at 2 + 0.5 = 2.5 s. The next follows a cycle of 1 s later, within
    // the 1.1 s run below.
    ExpectTimes(clonings(2.6f), {2.5f});
    game::Stage* first = generator->instantiatedStage.get();
    std::vector<engine::Ref<game::Aircraft>> ships;
    for (game::Aircraft* e : generator->GetAllEnemies()) ships.emplace_back(e);
    ASSERT_EQ(ships.size(), 2u);
    engine::Ref<game::Stage> firstRef(first);
    clonings(1.1f);
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(ships[0]) << "it left the section at its start";
    EXPECT_FALSE(ships[1]) << "it stayed on the section";
    // The ship that left the first section and the two of the new one.
    EXPECT_EQ(generator->GetAllEnemies().size(), 3u);
}

TEST_F(StageGeneratorTest, FrozenTimeStopsEveryClockButTheListIsStillPruned) {
    game::Stage& s = section("s", 2);
    StageArea& a = area("a", {&s, &s});
    a.cycle = 2;
    generator->waves = 1;
    generator->stageAreas_boss = {&a};
    generator->StartStage();
    clonings(2.1f);
    ASSERT_EQ(generator->GetAllEnemies().size(), 2u);
    gm->stopTime = true;
    const float c2 = generator->counter_2, c3 = generator->counter_3;
    // A ship dies while time is frozen, and the list must still drop from 2 to 1 although no
    // counter moves.
    generator->GetAllEnemies().front()->Damage(10, false);
    EXPECT_TRUE(clonings(5).empty());
    EXPECT_EQ(generator->counter_2, c2);
    EXPECT_EQ(generator->counter_3, c3);
    EXPECT_EQ(generator->GetAllEnemies().size(), 1u);
    gm->stopTime = false;
    world.clock().timeScale = 0;
    EXPECT_TRUE(clonings(3).empty());
    world.clock().timeScale = 1;
    // The first section came at about 2 s of the 2.1 s run, so 0.1 s of the next cycle had passed
    // before the freeze and 1.9 s remain.
    ExpectTimes(clonings(2.1f), {2 - 0.1f});
}

}  // namespace
