// The catalogue's promise, played: 10,000 seeded runs take offers through the real filters and
// the real draw, choosing at random, until nothing more can be offered. As long as enough
// levels remain, every offer holds three different power-ups; no power-up is ever left
// stranded but those the final shot type bars. A catalogue change that breaks this fails here,
// naming the seed of the run that shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/content/content.h"
#include "engine/physics/physics.h"
#include "engine/render/content_section.h"
#include "game/core/dice.h"
#include "game/player/player_status_manager.h"
#include "game/powerups/power_up_selector.h"
#include "game/registry.h"
#include "tests/game/game_content.h"

namespace {

using game::PowerUp;

// The most levels that can wait while fewer than three power-ups are offered: everything else
// taken, two candidates left with what needs them (Homing Shot 3 with Double and Explosive
// Homing; Parallel Option 2 with Lock-On and Clone Option) and the shot in use holding back
// its own last levels and Guided (Laser: 2 and 1). Above this, three choices must stand open.
constexpr int kLevelsThatMayWait = 12;
constexpr int kRuns = 10000;

class Catalogue : public ::testing::Test, protected GameContent {
protected:
    void SetUp() override {
        loadContent(world);
        catalogue = assets.all<PowerUp>();
    }

    struct Run {
        std::vector<std::vector<const PowerUp*>> offers;
        std::vector<const PowerUp*> collected;
        game::ShotType shot = game::ShotType::Normal;
        std::string failure;  // empty while the promise holds
    };

    int LevelsLeft(const Run& run) const {
        int left = 0;
        for (const PowerUp* p : catalogue)
            left += p->maxLevel - static_cast<int>(std::count(run.collected.begin(), run.collected.end(), p));
        return left;
    }

    std::string Describe(const Run& run) const {
        std::ostringstream out;
        out << "shot " << engine::EnumNames<game::ShotType>::names[static_cast<int>(run.shot)] << ", taken:";
        for (const PowerUp* p : run.collected) out << ' ' << p->id;
        return out.str();
    }

    // One run of offers and random choices, the item dice seeded as a run's are.
    Run Play(int32_t seed) {
        Run run;
        game::Dice dice(global, seed);
        engine::Random chooser(static_cast<uint32_t>(seed) * 2654435761u + 1);
        game::PlayerStatusManager::PlayerStatus status;
        for (;;) {
            auto candidates = game::PowerUpSelector::Candidates(catalogue, run.collected, status.shotType);
            auto offer = game::PowerUpSelector::Draw(candidates, 3, dice);
            const int left = LevelsLeft(run);
            if (run.failure.empty() && left > kLevelsThatMayWait && offer.size() < 3)
                run.failure = std::to_string(offer.size()) + " offered with " + std::to_string(left) +
                              " levels left; " + Describe(run);
            if (run.failure.empty() &&
                std::set<const PowerUp*>(offer.begin(), offer.end()).size() != offer.size())
                run.failure = "the same power-up twice in one offer; " + Describe(run);
            if (offer.empty()) break;
            run.offers.push_back(offer);
            const PowerUp* taken =
                offer[static_cast<size_t>(chooser.range(0, static_cast<int>(offer.size())))];
            run.collected.push_back(taken);
            status.PowerUp(taken->powerUpType);
        }
        run.shot = status.shotType;
        return run;
    }

    engine::World world;
    engine::Random global{7};
    std::vector<const PowerUp*> catalogue;
};

TEST_F(Catalogue, HasTheTwentyNinePowerUpsEachWithAnIconAndTextsInBothLanguages) {
    ASSERT_EQ(catalogue.size(), 29u);
    std::set<int> types;
    for (const PowerUp* p : catalogue) {
        SCOPED_TRACE(p->id);
        types.insert(static_cast<int>(p->powerUpType));
        ASSERT_NE(p->icon, nullptr);
        EXPECT_EQ(p->icon->widthPixels, 16);
        EXPECT_EQ(p->icon->heightPixels, 16);
        EXPECT_GE(p->maxLevel, 1);
        for (const auto* text : {&p->info.text_english, &p->info.text_japanese}) {
            EXPECT_FALSE(text->name.empty());
            EXPECT_FALSE(text->info.empty());
        }
    }
    EXPECT_EQ(types.size(), 29u) << "one power-up of each type";
}

TEST_F(Catalogue, KeepsThreeChoicesOpenInTenThousandRunsAndStrandsNothing) {
    for (int32_t seed = 1; seed <= kRuns; ++seed) {
        Run run = Play(seed);
        ASSERT_TRUE(run.failure.empty()) << "seed " << seed << ": " << run.failure;
        // What is left at the end is only what the final shot type bars.
        for (const PowerUp* p : catalogue) {
            const auto count = std::count(run.collected.begin(), run.collected.end(), p);
            if (count >= p->maxLevel) continue;
            const auto& barred = p->conflictingShotTypes;
            ASSERT_NE(std::find(barred.begin(), barred.end(), run.shot), barred.end())
                << "seed " << seed << ": " << p->id << " can never be offered again; " << Describe(run);
        }
    }
}

TEST_F(Catalogue, TheSameSeedAndChoicesGiveTheSameOffers) {
    for (int32_t seed : {1, 42, 123456}) {
        Run first = Play(seed), second = Play(seed);
        EXPECT_EQ(first.offers, second.offers) << seed;
        EXPECT_FALSE(first.offers.empty());
    }
    EXPECT_NE(Play(1).offers, Play(2).offers);
}

}  // namespace
