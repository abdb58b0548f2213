#include <gtest/gtest.h>

#include "tests/play/run_game.h"

TEST(Headless, RunsFramesAndPrintsTheSummaryLine) {
    auto run = runGame({"--headless", "--frames", "120"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["frames"], 120);
    EXPECT_EQ(run.summary["scene"], "Title");
    EXPECT_NEAR(run.summary["time"].get<double>(), 2.0, 1e-3);
}

TEST(Headless, BadCommandLinesExitWithTwo) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--frames", "ten"}, {"--warp"}, {"--scene", "Nope", "--headless"}}) {
        auto run = runGame(args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("quorvane: "), std::string::npos);
    }
}
